// Access to the corpus of real compiled shaders beside the project.
// Tests that need it skip with a clear message when it is absent.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tpfasm::testing {

struct CorpusEntry {
    std::string name;    // path below the corpus root, without extension
    std::string source;
    std::string model;
    std::string chunks;
    std::string notes;   // foreign-checksum, effect-listing, debug-lines, level9
    bool hasNote(const std::string& note) const { return notes.find(note) != std::string::npos; }
};

// The corpus root: $TPFASM_CORPUS, else the folder beside the project.
inline std::optional<std::filesystem::path> corpusRoot() {
    std::filesystem::path root;
    if (const char* env = std::getenv("TPFASM_CORPUS"); env && *env) root = env;
    else root = TPFASM_CORPUS_DIR;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(root / "MANIFEST.tsv", ec)) return std::nullopt;
    return root;
}

inline std::string corpusMissingMessage() {
    return std::string("corpus not found at ") + TPFASM_CORPUS_DIR +
           " (set TPFASM_CORPUS to its folder); corpus test skipped";
}

inline std::vector<CorpusEntry> readManifest(const std::filesystem::path& root) {
    std::vector<CorpusEntry> entries;
    std::ifstream in(root / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) cols.push_back(col);
        if (cols.size() < 5) continue;
        CorpusEntry e;
        e.name = cols[0];
        e.source = cols[1];
        e.model = cols[2];
        e.chunks = cols[3];
        e.notes = cols.size() > 5 ? cols[5] : "";
        entries.push_back(e);
    }
    return entries;
}

inline std::string readFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tpfasm::testing
