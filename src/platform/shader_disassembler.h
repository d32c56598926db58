// The platform's shader disassembler behind a small interface: compiled
// shader in, text or a failure status out. On Windows it may be the
// platform library's; everywhere else it is our own disassembler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "disassembler/disassemble.h"

namespace tpfasm::platform {

using DisassembleFunction =
    std::function<std::int32_t(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                               std::string& text)>;

// Disassembles with the current disassembler; a status below 0 is failure,
// and `text` is then left as it was. Our own disassembler prints through
// `memo` and tells what it found out in `facts`; another learns nothing.
std::int32_t disassemble(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                         std::string& text, disasm::InstructionMemo* memo = nullptr, ContainerFacts* facts = nullptr);

// What a program says once on its errors stream about the disassembler it
// used, after disassembling: on Windows, that the platform library found
// was wine's, whose text is another dialect, and that our own disassembler
// took its place. Empty when there is nothing to say.
std::string disassemblerNote();

// Puts another disassembler in place (tests use a fake); an empty function
// restores the default. Returns the one that was in place.
DisassembleFunction setDisassembler(DisassembleFunction replacement);

}  // namespace tpfasm::platform
