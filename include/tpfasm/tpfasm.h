// tpfasm: assembling, disassembling, verifying and comparing compiled Direct3D 10/11
// shaders (DXBC containers: shader models 4.0, 4.1, 5.0 and 5.1, with the
// register ranges and spaces of 5.1, and the 4_0_level_9_x targets).
//
// The text is the assembly that the platform's disassembler prints. A
// program assembles into a copy of the compiled shader it came from: the
// copy keeps every chunk but the program (signatures, reflection, ...) and
// gets new sizes, offsets and checksum.
//
//     #include <tpfasm/tpfasm.h>
//
//     tpfasm::api::Bytes original = ...;                    // a compiled shader
//     tpfasm::api::DisassembleResult text = tpfasm::api::disassemble(original);
//     // ... edit text.text ...
//     tpfasm::api::AssembleResult built = tpfasm::api::assemble(text.text, original, {"shader.txt"});
//     for (const auto& d : built.diagnostics) std::cerr << tpfasm::api::formatDiagnostic(d) << "\n";
//     if (built.ok) ... built.container ...;
//
// Every function takes and returns plain values; nothing is written to a
// file or a console, and no exception leaves a call but std::bad_alloc.
// Link with tpfasm::tpfasm (CMake: find_package(tpfasm CONFIG)) or
// `pkg-config --cflags --libs tpfasm`.
#pragma once

// The release this header belongs to, for code that must build against
// several: `#if TPFASM_VERSION_NUMBER >= 0x000100`. (The build reads its own
// version from these lines; api::version() tells the library's at run time.)
#define TPFASM_VERSION_MAJOR 0
#define TPFASM_VERSION_MINOR 1
#define TPFASM_VERSION_PATCH 0
#define TPFASM_VERSION_NUMBER ((TPFASM_VERSION_MAJOR << 16) | (TPFASM_VERSION_MINOR << 8) | TPFASM_VERSION_PATCH)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tpfasm::api {

// A compiled shader: the whole container, as read from its file.
using Bytes = std::vector<std::uint8_t>;

enum class Severity { error, warning, note };

// One finding about an input, as compilers report them.
struct Diagnostic {
    std::string file;        // the name the caller gave the input; may be empty
    std::size_t line = 0;    // 1-based; 0 when it is about the input as a whole
    std::size_t column = 0;  // 1-based byte column in the line; 0 when none
    Severity severity = Severity::error;
    std::string message;
};

// "FILE:LINE:COLUMN: error: MESSAGE"; the parts that are 0 or empty are
// left out with their colon.
std::string formatDiagnostic(const Diagnostic& diagnostic);

struct AssembleOptions {
    std::string textName;       // the text's name in diagnostics, as "shader.txt"
    std::string containerName;  // the original's name in diagnostics
    // Errors in the text are told as warnings and the container the lenient
    // rules give is kept; one that does not read back never is.
    bool permissive = false;
    // Every line is assembled from its text: no instruction of the original
    // keeps its words.
    bool fromText = false;
};

struct AssembleResult {
    bool ok = false;   // true when `container` holds the assembled shader
    Bytes container;   // empty when not ok
    // In line order, each note right after the error it belongs to (the
    // other line a finding is about); any error makes ok false.
    std::vector<Diagnostic> diagnostics;
    // The instructions (an immediate constant buffer is one) whose words
    // were kept from the original, and those assembled from the text.
    std::size_t keptInstructions = 0;
    std::size_t assembledInstructions = 0;
};

// Assembles `text` and puts its program in place of the program of a copy
// of `original`. The text is taken as an edit of the original's program:
// its lines are aligned with what our disassembler prints for that program,
// as a line diff aligns two files, and a line that matches (or assembles to
// the words of the instruction at its place) keeps that instruction's words
// exactly, literals printed short included; every other line is assembled,
// and a literal it spells as the listing rounded the value at its place,
// which reads as another value, is warned of. Every line is checked: each
// piece must read, and what the line assembles to, printed back, must be
// what it says; the new container is read back. A UTF-8 byte-order mark and
// lines ending in CR are read.
AssembleResult assemble(std::string_view text, const Bytes& original, const AssembleOptions& options = {});

struct DisassembleOptions {
    std::string containerName;  // the container's name in diagnostics
    bool raw = false;  // the disassembler's text as it gives it; no check, no repair
};

struct DisassembleResult {
    bool ok = false;
    std::string text;   // the assembly text, lines ending in '\n'; empty when not ok
    std::string error;  // when not ok: what is wrong, in words, with the status number
    // Warnings: lines of `text` that do not assemble back to their tokens.
    std::vector<Diagnostic> diagnostics;
};

// The text of a compiled shader. Unless raw, each line is checked against
// the tokens it came from and literals printed with too few digits are
// repaired, so that the text assembles back to the same tokens.
DisassembleResult disassemble(const Bytes& container, const DisassembleOptions& options = {});

enum class Verdict {
    identical,  // disassembled and assembled back, the container is the same byte for byte
    differs,    // it came back different; `line` and `message` say where
    failed,     // it could not be disassembled or assembled back; `message` says why
};

// What the text of a container cannot carry, when that is all it came back
// without.
enum class TextLimit {
    none,
    // "equivalent": the same program, but for operand-modifier extensions
    // that name no modifier (some older compilers write them); the text
    // shows no modifier and assembles without them.
    noOpOperandExtension,
    // The program holds a custom-data block the listing does not show.
    customDataBlock,
};

struct VerifyResult {
    Verdict verdict = Verdict::failed;
    std::size_t line = 0;   // differs: the first line of the text whose tokens differ; 0 when none
    std::string lineText;   // that line
    std::string message;    // differs and failed: in words
    TextLimit limit = TextLimit::none;  // differs: when the whole difference is one the text cannot carry
};

// The round trip to run before trusting an edited shader: disassemble,
// check, assemble back into a copy, compare.
VerifyResult verify(const Bytes& container);

struct DiffOptions {
    std::string nameA;  // the inputs' names, in diagnostics and the diff's header
    std::string nameB;
    // A text's lines are all assembled from their text, not aligned with
    // the other input's program.
    bool fromText = false;
};

struct DiffResult {
    bool ok = false;    // both inputs gave a program; otherwise `diagnostics` say why
    bool same = false;  // the programs agree instruction for instruction, word for word
    std::size_t differingInstructions = 0;
    // The first difference: its line in A's program listing (the
    // shader-model line is line 1), and the instruction there (B's, when
    // the difference adds to A).
    std::size_t line = 0;
    std::string lineText;
    // The difference as `diff -u` shows the two program listings, with the
    // words of each removed or added instruction under it as a comment;
    // empty when the programs are the same.
    std::string unified;
    std::vector<Diagnostic> diagnostics;  // about the inputs; an error makes ok false
};

// The programs of `a` and `b` compared instruction by instruction. Each is
// a compiled shader or an assembly text; a text is assembled with every
// check, aligned (as assemble aligns an edit) with the other input's
// program when that is a compiled shader.
DiffResult diff(const Bytes& a, const Bytes& b, const DiffOptions& options = {});

// The library's version, as "0.1.0".
const char* version();

}  // namespace tpfasm::api
