// consumer SHADER: disassembles the compiled shader, assembles the text
// back into a copy of it and verifies it; exit 0 when the copy is the same.
#include <tpfasm/tpfasm.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#if !defined(TPFASM_VERSION_NUMBER) || TPFASM_VERSION_NUMBER < 0x000100
#error "the installed header names no version"
#endif

// Exit status 2 means a wrong argument count; 1 covers a version mismatch, a failed disassembly,
// or a copy or verdict that is not identical.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string headerVersion = std::to_string(TPFASM_VERSION_MAJOR) + "." +
                                      std::to_string(TPFASM_VERSION_MINOR) + "." + std::to_string(TPFASM_VERSION_PATCH);
    // The macros are joined with dots, so 1, 2 and 3 give "1.2.3", and must equal the library's
    // string exactly.
    if (headerVersion != tpfasm::api::version()) {
        std::cerr << "header " << headerVersion << ", library " << tpfasm::api::version() << "\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // Binary mode keeps line-end bytes untranslated, which the byte-for-byte comparison below
    // relies on.
    const tpfasm::api::Bytes original(std::istreambuf_iterator<char>(in), {});
    const auto text = tpfasm::api::disassemble(original);
    if (!text.ok) {
        std::cerr << argv[1] << ": " << text.error << "\n";
        return 1;
    }
    const auto built = tpfasm::api::assemble(text.text, original, {"text", argv[1]});
    // Printed even when assembly succeeds; diagnostics alone do not change the exit status.
    for (const auto& d : built.diagnostics) std::cerr << tpfasm::api::formatDiagnostic(d) << "\n";
    // Takes the original, not the rebuilt copy, so its verdict is a second check beside the
    // comparison.
    const auto verdict = tpfasm::api::verify(original);
    std::cout << "tpfasm " << tpfasm::api::version() << ": " << text.text.size() << " bytes of text, "
              << (built.ok && built.container == original ? "assembled back identical" : "assembled back DIFFERENT")
              << ", verify: " << (verdict.verdict == tpfasm::api::Verdict::identical ? "identical" : verdict.message)
              << "\n";
    return built.ok && built.container == original && verdict.verdict == tpfasm::api::Verdict::identical ? 0 : 1;
}
