#include "disassembler/disassemble.h"

namespace tpfasm {

std::int32_t disassembleShader(const std::uint8_t*, std::size_t, std::uint32_t, std::string&) {
    return disassembleFail;
}

}  // namespace tpfasm
