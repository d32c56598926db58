// A whole container made from a listing alone, with every check of the
// per-file assembly: the program's lines and the validator, the header's
// tables read back (each fault at its line and column), and the built
// container read back before it may be written.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "check/assemble_checked.h"

namespace tpfasm {

struct BuiltAssembly {
    CheckedAssembly checked;
    // The chunks built, in container order (their tags as text).
    std::vector<std::string> chunks;
    // Parts of the header that give no chunk (a level-9 bytecode, class
    // linkage): the container holds the rest of the shader.
    std::vector<std::string> left;
};

// `text` is prepared already (prepareToolText).
BuiltAssembly buildChecked(const ByteBuffer& text);

}  // namespace tpfasm
