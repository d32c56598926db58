// Our disassembler: a compiled-shader container to the assembly text the
// platform's disassembler prints for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tpfasm {

// Status codes as the platform gives them: 0 success, negative failure.
constexpr std::int32_t disassembleOk = 0;
constexpr std::int32_t disassembleFail = std::int32_t(0x80004005u);         // E_FAIL
constexpr std::int32_t disassembleInvalidArg = std::int32_t(0x80070057u);   // E_INVALIDARG

// Flag 2 prints default values of constant-buffer members.
constexpr std::uint32_t disassembleEnableDefaultValuePrints = 2;

namespace disasm {
class InstructionMemo;
}

// What the disassembler finds out about a container on the way to its
// text, for a caller that would otherwise work it out again.
struct ContainerFacts {
    // Its stored checksum is its bytes' checksum.
    bool checksumVerified = false;
    // Its program decoded whole, every instruction known.
    bool programDecoded = false;
};

// The instructions' texts are looked up in and kept in `memo` (none: each
// printed afresh); what was found out goes to `facts` (unless none).
std::int32_t disassembleShader(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                               std::string& text, disasm::InstructionMemo* memo = nullptr,
                               ContainerFacts* facts = nullptr);

}  // namespace tpfasm
