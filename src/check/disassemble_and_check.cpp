#include "check/disassemble_and_check.h"

#include <string>

#include "check/check_line.h"
#include "check/file_context.h"
#include "check/line_walk.h"
#include "container/find_shader_chunk.h"
#include "base/split_lines.h"
#include "platform/shader_disassembler.h"

namespace tpfasm {

std::int32_t disassembleAndCheck(const ByteBuffer& container, ByteBuffer& out, FileContext& context) {
    context.facts = {};
    const auto chunkCount = readChunkCount(container);
    if (!chunkCount) return disassembleStatusUnreadable;
    if (*chunkCount == 0) return 1;
    std::string text;
    const std::int32_t status =
        platform::disassemble(container.data(), container.size(), disassembleFlags, text, context.instructions,
                              &context.facts);
    if (status < 0) return status;
    out.clear();
    // Room for the text and the longer literals of repaired lines.
    out.reserve(text.size() + text.size() / 8 + 64);
    // Without a shader chunk inside the buffer there are no tokens to
    // check against: the text is given as split and cleaned, unchecked.
    const auto shader = findShaderChunkSpan(container);
    if (!shader) {
        LineViews lines(text);
        for (std::string_view line; lines.next(line);) {
            appendText(out, line);
            out.push_back('\n');
        }
        return 0;
    }
    chunkWords(container.data(), *shader, context.program);
    checkText(text, context.program, &appendCheckedLine, context, out);
    return 0;
}

std::int32_t disassembleAndCheck(const ByteBuffer& container, ByteBuffer& out) {
    FileContext context;
    return disassembleAndCheck(container, out, context);
}

}  // namespace tpfasm
