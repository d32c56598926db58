// The resource definitions of an edited header, with what the listing does
// not print taken from the compiled shader it was made from: the compile
// flags, a binding's "register given" bit, type names the compiler stored
// otherwise than it prints them, default values, texture ranges. The edit
// is a change from what the reference's header prints; applied to the
// reference's own values it changes what the user changed and keeps the
// rest.
#pragma once

#include "disassembler/reflection_rdef.h"
#include "format/rdef_chunk.h"

namespace tpfasm {

// The values of a chunk read back, in the form the chunk writer takes.
format::RdefValues rdefValuesOf(const ResourceDefinitions& read);

// `text`: the values of the edited header; `printed`: those of the header
// our disassembler prints for the reference; `reference`: the reference's
// own. Entries are matched by name (bindings by name and kind, variables
// and members within their matched parent). Each field of a matched entry
// that the text leaves as printed is the reference's; flag words keep
// the reference's bits but those the text changed; a new entry is the
// text's; the text's order is kept.
format::RdefValues mergeResourceDefinitions(const format::RdefValues& text, const format::RdefValues& printed,
                                            const format::RdefValues& reference);

}  // namespace tpfasm
