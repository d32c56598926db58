// The per-file assembly that tells the truth: every line is encoded with
// the reasons the encoders give, printed back by our disassembler and
// compared with what was written; the program is validated against its
// declarations; the rebuilt container is read back. The batch tool's
// rebuild is the same walk and the same encoder, without the checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/diagnostic.h"
#include "base/types.h"

namespace tpfasm {

// The text as the per-file tool reads it: a UTF-8 byte-order mark at the
// start is skipped and a carriage return that no line feed follows ends a
// line as a line feed does.
ByteBuffer prepareToolText(ByteBuffer text);

// Where the words of a line come from when a text is assembled with the
// compiled shader it was made from.
enum class WordsFrom {
    // A line that stands for an instruction of the container's program
    // untouched (it reads as our disassembler prints that instruction, or
    // it assembles to the instruction's words) keeps the instruction's
    // words; every other line is assembled from its text.
    reference,
    // Every line is assembled from its text.
    text,
};

struct CheckedAssembly {
    // The container with the new program; empty when the input container
    // could not be read (`containerProblem` says why).
    ByteBuffer container;
    std::string containerProblem;
    // Why the rebuilt container does not read back; empty when it does.
    // Such a container must never be written.
    std::string readBackProblem;
    // About the text (prepared as prepareToolText does), in line order.
    std::vector<Diagnostic> diagnostics;
    // The instructions (a block is one) whose words came from the
    // container's program and those assembled from the text.
    std::size_t keptInstructions = 0;
    std::size_t assembledInstructions = 0;
    // How many of the text's lines gave no words (each told among the
    // diagnostics): what the lenient rules leave out of the program.
    std::size_t linesNotAssembled = 0;
    // The container's chunks other than the program that follow the edit
    // (a header table changed, the statistics of a changed program), by
    // their tags, in container order; every other chunk is the reference's.
    std::vector<std::string> rebuiltChunks;

    bool hasErrors() const;
};

// A bound, from above, on the memory that checking or assembling `text`
// takes (the text itself included) with a container of `containerBytes`
// (0 for none). bench_text_check measures it: 2 to 6 bytes per byte of a
// real program's text, up to 12 for a text of nothing but the shortest
// instruction lines, aligned with its own program; what each line keeps
// weighs most there.
std::uint64_t checkMemoryBound(const ByteBuffer& text, std::size_t containerBytes);

// `text` is prepared already (prepareToolText).
CheckedAssembly assembleChecked(const ByteBuffer& text, const ByteBuffer& container,
                                WordsFrom from = WordsFrom::reference);

// The same checks without the rebuild: the lines, the validator and, with
// a container (may be null), the program type and the signatures.
std::vector<Diagnostic> checkText(const ByteBuffer& text, const ByteBuffer* container,
                                  WordsFrom from = WordsFrom::reference);

// The checks and the program they give (its length word set; empty when
// the text has no shader-model line), without a container to put it in.
struct CheckedProgram {
    TokenList program;
    std::vector<Diagnostic> diagnostics;
    std::size_t keptInstructions = 0;
    std::size_t assembledInstructions = 0;
};
CheckedProgram assembleProgramChecked(const ByteBuffer& text, const ByteBuffer* container,
                                      WordsFrom from = WordsFrom::reference);

}  // namespace tpfasm
