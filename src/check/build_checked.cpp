/*
 * Assembles the text into program words, reads the header's tables from the same text, and wraps
 * both into container chunks. Faults found by either pass do not stop the build. It returns early
 * when there is no program or the writer throws, with containerProblem set and readBackProblem
 * still empty, so a caller has to look at both.
 */
#include "check/build_checked.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "assembler/header_tables.h"
#include "disassembler/read_back.h"
#include "format/fields.h"
#include "rebuild/build_container.h"

namespace tpfasm {

BuiltAssembly buildChecked(const ByteBuffer& text) {
    BuiltAssembly built;
    CheckedAssembly& result = built.checked;
    CheckedProgram program = assembleProgramChecked(text, nullptr, WordsFrom::text);
    result.diagnostics = std::move(program.diagnostics);
    result.assembledInstructions = program.assembledInstructions;
    const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    const ListingHeader header = readListingHeader(view);
    for (const HeaderNote& note : header.notes) {
        Diagnostic d;
        d.line = note.line;
        d.column = note.column;
        d.length = note.length;
        d.message = note.message;
        result.diagnostics.push_back(std::move(d));
    }
    std::stable_sort(result.diagnostics.begin(), result.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    if (program.program.size() < 2) {
        result.containerProblem = "the text has no program to build a container around";
        return built;
    }
    BuiltChunks chunks = buildChunks(header, program.program);
    for (const ChunkData& c : chunks.chunks) built.chunks.push_back(format::tagText(c.tag));
    built.left = std::move(chunks.left);
    try {
        result.container = writeContainer(chunks.chunks);
    } catch (const std::exception& e) {
        // The chunk tags and left parts are already filled here, so they do not prove that a
        // container exists.
        result.containerProblem = e.what();
        return built;
    }
    result.readBackProblem = containerReadBackProblem(result.container, {.checksumStored = true});
    return built;
}

}  // namespace tpfasm
