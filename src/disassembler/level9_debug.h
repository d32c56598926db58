// The debug information that a level-9 program compiled with it carries
// in a comment tagged DBUG: the source file and line of each instruction,
// and which components of which variables each instruction writes. The
// listing shows them as `#line` markers and `// name<0,1,2>` notes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "disassembler/reflection_bytes.h"

namespace tpfasm {

struct Level9SourceLine {
    static constexpr std::uint16_t noFile = 0xFFFF;
    std::uint16_t file = noFile;
    std::uint16_t line = 0;
};

struct Level9Variable {
    std::string_view scope;  // function or buffer; empty for none
    bool scoped = false;
    std::string_view name;
};

// Components of a variable written by one instruction; noComponent
// marks a register component that holds none of it.
struct Level9VariableNote {
    static constexpr std::uint16_t noComponent = 0xFFFF;
    std::uint32_t instruction = 0;
    std::uint32_t variable = 0;
    std::uint16_t components[4] = {};
};

struct Level9Debug {
    std::string_view entry;
    std::vector<std::string_view> files;
    std::vector<Level9SourceLine> lines;  // one per instruction, in program order
    std::vector<Level9Variable> variables;
    std::vector<Level9VariableNote> notes;  // by instruction, then variable
};

// `debug` is the comment's data after its tag; offsets in it count from there.
bool readLevel9Debug(const ChunkBytes& debug, Level9Debug& out);

}  // namespace tpfasm
