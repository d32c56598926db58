#include "platform/shader_disassembler.h"

#include <utility>


#ifdef _WIN32
#include "platform/d3dcompiler_win32.h"
#endif

namespace tpfasm::platform {

namespace {

// The disassembler put in place by setDisassembler; empty for the default.
DisassembleFunction& replacementDisassembler() {
    static DisassembleFunction replacement;
    return replacement;
}

// The platform library where there is one, our own disassembler otherwise.
std::int32_t defaultDisassemble(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                                std::string& text, disasm::InstructionMemo* memo, ContainerFacts* facts) {
#ifdef _WIN32
    std::int32_t status = 0;
    if (win32::disassembleWithLibrary(data, size, flags, status, text)) return status;
#endif
    return disassembleShader(data, size, flags, text, memo, facts);
}

}  // namespace

std::int32_t disassemble(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                         std::string& text, disasm::InstructionMemo* memo, ContainerFacts* facts) {
    // The text only changes on success, whatever the disassembler does with
    // the string it is handed on the way to a failure.
    std::string result;
    if (facts) *facts = ContainerFacts{};
    const DisassembleFunction& replacement = replacementDisassembler();
    const std::int32_t status = replacement ? replacement(data, size, flags, result)
                                            : defaultDisassemble(data, size, flags, result, memo, facts);
    if (status >= 0) text = std::move(result);
    return status;
}

std::string disassemblerNote() {
#ifdef _WIN32
    if (win32::wineLibrarySetAside())
        return "d3dcompiler_47.dll is wine's own, which prints another dialect: the built-in disassembler is used "
               "(TPFASM_DISASSEMBLER=platform uses the library)";
#endif
    return "";
}

DisassembleFunction setDisassembler(DisassembleFunction replacement) {
    return std::exchange(replacementDisassembler(), std::move(replacement));
}

}  // namespace tpfasm::platform
