/*
 * Compares the most memory a check of the text may take with the room the platform reports, and
 * refuses with a message when the bound is larger.
 */
#include "tool/text_memory.h"

#include <cstdio>

#include "check/assemble_checked.h"
#include "platform/memory_room.h"
#include "tool/tool_files.h"

namespace tpfasm::tool {

namespace {

// "1.2 GB", "264 MB", "12 KB".
std::string sizeText(std::uint64_t bytes) {
    char text[32];
    // Units are powers of 1024. KB rounds up, so a single byte shows as 1 KB: (1 + 1023) >> 10 =
    // 1.
    if (bytes >= (1ull << 30)) std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / double(1ull << 30));
    else if (bytes >= (1ull << 20)) std::snprintf(text, sizeof text, "%.0f MB", double(bytes) / double(1ull << 20));
    else std::snprintf(text, sizeof text, "%llu KB", (unsigned long long)((bytes + 1023) >> 10));
    return text;
}

}  // namespace

bool textFitsInMemory(const std::string& path, const ByteBuffer& text, std::size_t containerBytes, std::ostream& err) {
    const auto room = platform::memoryRoom();
    // With no figure to compare against, the text is let through rather than refused.
    if (!room) return true;
    const std::uint64_t need = checkMemoryBound(text, containerBytes);
    if (need <= *room) return true;
    err << "tpfasm-tool: " << inputName(path) << ": checking this text of " << sizeText(text.size())
        << " may take up to " << sizeText(need) << " of memory, more than the " << sizeText(*room)
        << " this process may use; nothing is done\n";
    return false;
}

}  // namespace tpfasm::tool
