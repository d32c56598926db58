// What the work on one file is handed besides its bytes: the caches of
// the run it belongs to (each may be none, and then what it would keep is
// worked out afresh), where the check's records go, and room it reuses
// from line to line. A run makes one for every file (or every thread) and
// shares its caches among them; nothing of it is process-wide.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/types.h"
#include "disassembler/disassemble.h"

namespace tpfasm {

class EncodingCache;
class FloatLiteralMemo;
struct CheckRecords;

struct FileContext {
    EncodingCache* encodings = nullptr;
    FloatLiteralMemo* literals = nullptr;
    disasm::InstructionMemo* instructions = nullptr;
    // The check's log entries and float misfits, in the order it makes
    // them; none: they go to the process-wide encoding log and debug file
    // as they are made.
    CheckRecords* records = nullptr;
    // What is known of the file's container: what its disassembly found
    // out (which sets them), or, for a rebuild, what the run knew of the
    // container it is handed (which the rebuild reads).
    ContainerFacts facts;

    // The words of a line that the cache did not keep.
    TokenList spareWords;
    // The text of a literal that the memo did not keep.
    std::string spareLiteral;
    // A line as its literals are repaired.
    std::string repaired;
    // The program's words, and where each checked line starts in the text.
    TokenList program;
    std::vector<std::size_t> lineStarts;
};

}  // namespace tpfasm
