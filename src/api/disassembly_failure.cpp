/*
 * Finds words for a failed disassembly by examining the container again. The layout is checked
 * from the outside in: size, magic, chunk table, program chunk, then the program's own words. If
 * no fault turns up there, our disassembler is run to tell a refusal by the platform's library
 * from one of our own, and a refusal of our own is checked for an oversized listing.
 */
#include "api/disassembly_failure.h"

#include <cstdio>
#include <vector>

#include "container/container_view.h"
#include "container/find_shader_chunk.h"
#include "disassembler/comment_header.h"
#include "disassembler/disassemble.h"
#include "disassembler/print_program.h"
#include "disassembler/program_fault.h"
#include "format/fields.h"

namespace tpfasm::api {

namespace {

// The cast makes a negative status print as its 32-bit pattern: -2147467259 gives 0x80004005. That
// takes 10 characters and the terminator, which fit in the 16.
std::string statusNumber(std::int32_t status) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", unsigned(status));
    return hex;
}

// What is wrong with the container's layout or its program; empty when
// nothing is found there.
std::string containerFault(const ByteBuffer& container) {
    // Must come first, since the bytes of the magic are read by index right after it.
    if (container.size() < 32)
        return "too short for a container header (" + std::to_string(container.size()) + " bytes of 32)";
    if (container[0] != 'D' || container[1] != 'X' || container[2] != 'B' || container[3] != 'C')
        return "not a compiled shader (no DXBC at its start)";
    const auto chunks = readChunkCount(container);
    if (*chunks == 0) return "not a compiled shader (the container has no chunks)";
    // Stops at the first chunk that cannot be read, so the message names the lowest such index,
    // counted from 0.
    for (std::uint32_t k = 0; k < *chunks; ++k)
        if (!readChunk(container, k))
            return "chunk " + std::to_string(k) + " of " + std::to_string(*chunks) + " lies outside the file";
    if (!chunksInsideBuffer(container)) return "a chunk overlaps the container's chunk table";
    const auto shader = findShaderChunkSpan(container);
    if (!shader) return "the container holds no program chunk (SHDR or SHEX)";
    // The division drops a trailing part of a word: 10 bytes of data give 2 words.
    std::vector<std::uint32_t> words(shader->dataSize / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = format::readLe32(container.data() + shader->dataOffset + 4 * i);
    if (auto fault = disasm::programFault(words.data(), words.size())) return *fault;
    return "";
}

// Why our disassembler refuses a container whose program decodes: a
// listing larger than a listing of the container may be, by its header or
// by the indentation of blocks nested thousands deep.
std::string oversizedListing(const ByteBuffer& container) {
    const auto header = commentHeaderProblem(container.data(), container.size());
    // The header is tried before the program, so its reason wins when both are too large.
    if (header.status == HeaderStatus::oversized) return header.why;
    const auto shader = findShaderChunkSpan(container);
    if (!shader) return "";
    std::vector<std::uint32_t> words(shader->dataSize / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = format::readLe32(container.data() + shader->dataOffset + 4 * i);
    // The indentation is a 64-bit count worked out from the words, so the size is known without
    // building the listing.
    const std::uint64_t blanks = disasm::programIndentation(words.data(), words.size());
    if (blanks <= listingLimit(container.size())) return "";
    return "its blocks nest so deep that their lines' indentation would take " + std::to_string(blanks) +
           " bytes, more than " + std::to_string(listingBytesPerContainerByte) +
           " per byte of the container: it is damaged";
}

}  // namespace

std::string disassemblyFailure(const ByteBuffer& container, std::int32_t status) {
    std::string words = containerFault(container);
    if (words.empty()) {
        // Our own disassembler takes it: the platform's library refused it.
        std::string text;
        // Just the outcome of this run matters; the text it makes is thrown away.
        if (disassembleShader(container.data(), container.size(), 0, text) == disassembleOk) {
            words = "the platform's disassembler refused it";
        } else {
            words = oversizedListing(container);
            if (words.empty()) words = "the disassembler refused it";
        }
    }
    // Status 1 is returned as plain words, without a number; other statuses get theirs appended in
    // hex.
    if (status == 1) return words;
    return words + " (status " + statusNumber(status) + ")";
}

}  // namespace tpfasm::api
