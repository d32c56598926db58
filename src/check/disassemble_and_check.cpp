#include "check/disassemble_and_check.h"

#include <string>
#include <utility>

#include "check/check_line.h"
#include "check/line_walk.h"
#include "container/find_shader_chunk.h"
#include "base/split_lines.h"
#include "format/fields.h"
#include "platform/shader_disassembler.h"

namespace tpfasm {

namespace {

// The words of a chunk's data; a trailing part-word is not a token.
TokenList chunkWords(const ByteBuffer& container, const ChunkSpan& chunk) {
    TokenList words(chunk.dataSize / 4);
    const std::uint8_t* data = container.data() + chunk.dataOffset;
    for (std::size_t k = 0; k < words.size(); ++k) words[k] = format::readLe32(data + 4 * k);
    return words;
}

}  // namespace

std::int32_t disassembleAndCheck(const ByteBuffer& container, ByteBuffer& out) {
    const auto chunkCount = readChunkCount(container);
    if (!chunkCount) return disassembleStatusUnreadable;
    if (*chunkCount == 0) return 1;
    std::string text;
    const std::int32_t status =
        platform::disassemble(container.data(), container.size(), disassembleFlags, text);
    if (status < 0) return status;
    LineList lines = splitLines(text);
    // Without a shader chunk inside the buffer there are no tokens to
    // check against: the text is given as split and cleaned, unchecked.
    if (const auto shader = findShaderChunkSpan(container))
        checkLines(lines, chunkWords(container, *shader), [](std::string line, TokenList reference) {
            return checkAndRepairLine(std::move(line), std::move(reference));
        });
    out.clear();
    std::size_t total = 0;
    for (const std::string& line : lines) total += line.size() + 1;
    out.reserve(total);
    for (const std::string& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\n');
    }
    return 0;
}

}  // namespace tpfasm
