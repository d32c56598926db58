#include "disassembler/disassemble.h"

#include <memory>

#include "container/container_view.h"
#include "container/find_shader_chunk.h"
#include "disassembler/comment_header.h"
#include "disassembler/header_style.h"
#include "disassembler/print_program.h"
#include "disassembler/reflection_rdef.h"
#include "disassembler/release_rules.h"
#include "format/fields.h"

namespace tpfasm {

namespace {

// The rounding of exact ties that the container's creator calls for.
disasm::TieRounding tieRoundingOf(const std::uint8_t* data, std::size_t size) {
    const auto rdef = findChunk(data, size, format::tagRdef);
    std::string_view creator;
    const bool named = rdef && readCreator(ChunkBytes::of(data, *rdef), creator);
    return disasm::tieRoundingFor(creator, named);
}

}  // namespace

std::int32_t disassembleShader(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                               std::string& text, disasm::InstructionMemo* memo, ContainerFacts* facts) {
    ContainerFacts found;
    if (data == nullptr) return disassembleInvalidArg;
    // Like the rebuild, refuse a container any part of whose offset table
    // or chunks lies outside it, not only one whose program does.
    if (!readChunkCount(data, size) || !chunksInsideBuffer(data, size)) return disassembleFail;
    const std::optional<ChunkSpan> shader = findShaderChunkSpan(data, size);
    if (!shader) return disassembleFail;

    const std::size_t count = shader->dataSize / 4;
    const auto program = chunkWords(data, *shader);

    // An empty text is written in place, so that a caller reusing its
    // string reuses its memory; other text is kept until success.
    std::string local;
    std::string& out = text.empty() ? text : local;
    // A header that cannot be read is left out; one that would print more
    // than a listing of this container can hold marks it as damaged, as do
    // blocks nested so deep that their indentation would.
    const HeaderStatus header =
        printCommentHeaderChecked(data, size, flags, HeaderStyle{}, out, &found.checksumVerified);
    if (header == HeaderStatus::unreadable) out.clear();
    if (header == HeaderStatus::oversized ||
        out.size() + disasm::programIndentation(program.get(), count) > listingLimit(size) ||
        disasm::appendProgram(program.get(), count, out, memo, tieRoundingOf(data, size)) != disasm::ProgramStatus::ok) {
        out.clear();
        return disassembleFail;
    }
    // The same container rebuilt unchanged needs no second decoding.
    found.programDecoded = true;
    if (facts) *facts = found;
    printCommentFooter(data, size, out);
    if (out.size() > listingLimit(size)) {
        out.clear();
        return disassembleFail;
    }
    if (&out != &text) text = std::move(local);
    return disassembleOk;
}

}  // namespace tpfasm
