// The level-9 part (chunk Aon9: mapping tables, the shader-model-2 program
// and its debug information) on arbitrary bytes: a container's Aon9 chunk,
// or the whole input taken as the chunk's data. Whatever is decoded must
// print as lines that the listing walk passes over: comments, empty lines,
// indented program lines and #line markers, never a line that could be
// taken for the shader-model line or a program line.
#include <string>
#include <string_view>
#include <vector>

#include "container/container_view.h"
#include "disassembler/header_level9.h"
#include "disassembler/reflection_level9.h"
#include "format/fields.h"
#include "fuzz_support.h"

namespace {

bool passedOver(std::string_view line) {
    return line.empty() || line.starts_with("//") || line.starts_with("    ") || line.starts_with("#line ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    tpfasm::ChunkBytes chunk{bytes.data(), bytes.size()};
    if (const auto span = tpfasm::findChunk(bytes.data(), bytes.size(), tpfasm::format::tagAon9))
        chunk = tpfasm::ChunkBytes::of(bytes.data(), *span);
    tpfasm::Level9Part part;
    if (!tpfasm::readLevel9(chunk, part)) return 0;
    std::string text;
    tpfasm::header::printLevel9(part, "Level9", text);
    tpfasm::fuzz::require(!text.empty() && text.back() == '\n', "level-9 part not ended by a line feed");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line(text.data() + start, end - start);
        tpfasm::fuzz::require(passedOver(line), "level-9 line the listing walk would take");
        tpfasm::fuzz::require(line.find('\r') == std::string_view::npos, "carriage return in a level-9 line");
        start = end + 1;
    }
    return 0;
}
