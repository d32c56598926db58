// Class linkage: the function bodies, function tables and interfaces a
// shader declares, and the calls through an interface.
#pragma once

#include "assembler/line_context.h"
#include "base/types.h"

namespace tpfasm {

// "dcl_function_body fb3": the body's number.
void encodeFunctionBody(const LineContext& line, TokenList& tokens);

// "dcl_function_table ft0 = {fb0, fb2}": the table's number, the count of
// bodies, the bodies' numbers.
void encodeFunctionTable(const LineContext& line, TokenList& tokens);

// "dcl_interface fp0[2][1] = {ft0, ft1}": the interface's number, the
// count of call sites (second bracket), the array size (first bracket) in
// the high half of a word whose low half counts the tables, the tables'
// numbers. `dynamicIndexed` for "dcl_interface_dynamicindexed".
void encodeInterface(const LineContext& line, bool dynamicIndexed, TokenList& tokens);

// "fcall fp0[1][2]": the call site (the last bracket) as a plain word, then
// the interface operand fp0[1].
void encodeInterfaceCall(const LineContext& line, TokenList& tokens);

}  // namespace tpfasm
