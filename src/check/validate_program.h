// The validator: a whole program's registers against its declarations,
// its flow control balanced, its declarations against the listing's
// header tables (signatures and resource bindings), and (with its
// container) its inputs and outputs against the signature chunks. Each
// finding is an error at the line the instruction came from (or at the
// table row nothing declares), with a note at the other line it is about.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "check/diagnostic.h"
#include "check/program_lines.h"

namespace tpfasm {

// `program` is the assembled program (version word, length word, the
// instructions); `lines` in program order. A wrong line is judged by its
// own error alone: its meaning is not known, so what it may have been is
// not told again (the registers it may have declared, among the
// declarations; the block it may have opened or closed). `container`, when
// not null, is the compiled shader whose signatures the inputs and outputs
// must match (but for the declarations the header's tables already
// fault). `header` is the listing's text up to and with its shader-model
// line, whose tables the declarations must match.
std::vector<Diagnostic> validateProgram(const TokenList& program, const ProgramLines& lines,
                                        const ByteBuffer* container, std::string_view header = {});

}  // namespace tpfasm
