// Access to the corpus of real compiled shaders beside the project.
// Tests that need it skip with a clear message when it is absent.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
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

// A corpus of real shaders in the common layout (MANIFEST.tsv, pairs/):
// the main one of shader models 4.0 to 5.0, and one of shader model 5.1.
// Each has its own committed baselines, named with its prefix.
struct Corpus {
    const char* environment;     // variable that overrides the root
    const char* defaultRoot;
    const char* baselinePrefix;  // "" for the main corpus
};

inline const Corpus mainCorpus{"TPFASM_CORPUS", TPFASM_CORPUS_DIR, ""};
inline const Corpus sm51Corpus{"TPFASM_CORPUS_SM51", TPFASM_CORPUS_SM51_DIR, "sm51_"};

// The corpus root: the corpus's environment variable, else the folder
// beside the project.
inline std::optional<std::filesystem::path> corpusRoot(const Corpus& corpus = mainCorpus) {
    std::filesystem::path root;
    if (const char* env = std::getenv(corpus.environment); env && *env) root = env;
    else root = corpus.defaultRoot;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(root / "MANIFEST.tsv", ec)) return std::nullopt;
    return root;
}

inline std::string corpusMissingMessage(const Corpus& corpus = mainCorpus) {
    return std::string("corpus not found at ") + corpus.defaultRoot + " (set " + corpus.environment +
           " to its folder); corpus test skipped";
}

// A committed baseline file of the corpus: tests/corpus/baseline/PREFIX+name.
inline std::string baselinePath(const Corpus& corpus, const std::string& name) {
    return std::string(TPFASM_SOURCE_DIR) + "/tests/corpus/baseline/" + corpus.baselinePrefix + name;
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

// The names of a committed baseline list, one a line.
inline std::set<std::string> readNameList(const std::filesystem::path& path) {
    std::set<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.insert(line);
    }
    return names;
}

inline std::string readFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A committed baseline of counts, "NAME COUNT" a line ('#' lines are
// comments), by name.
inline std::map<std::string, int> readBaselineCounts(const Corpus& corpus, const std::string& name) {
    std::map<std::string, int> counts;
    std::istringstream in(readFileText(baselinePath(corpus, name)));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto blank = line.find(' ');
        if (blank != std::string::npos) counts[line.substr(0, blank)] = std::atoi(line.c_str() + blank + 1);
    }
    return counts;
}

}  // namespace tpfasm::testing
