#include "disassembler/comment_header.h"

namespace tpfasm {

bool printCommentHeader(const std::uint8_t*, std::size_t, std::uint32_t, std::string&) { return false; }

void printCommentFooter(const std::uint8_t*, std::size_t, std::string&) {}

}  // namespace tpfasm
