// What the batch tool's three passes cost in file operations alone: the
// same listings, whole-file reads and writes, with no conversion between
// them. The batch run is measured against it. Also the game folder both
// are run on: corpus shaders copied under generated cache names.
#pragma once

#include <dirent.h>
#include <fnmatch.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/corpus.h"

namespace tpfasm::bench {

// Text files come out about one and a half times as large as their
// compiled shaders on the corpus (42.0 MB of text for 27.8 MB of shaders).
inline std::size_t textSizeFor(std::size_t binarySize) { return binarySize + binarySize / 2; }

struct FloorFigures {
    std::size_t files = 0;
    std::size_t bytesRead = 0;
    std::size_t bytesWritten = 0;
    std::string failure;  // the first file that could not be read or written
};

// Full paths of the entries of `folder` whose names match `pattern`, in
// the order the folder gives them.
inline std::vector<std::string> listMatching(const std::string& folder, const char* pattern) {
    std::vector<std::string> paths;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return paths;
    while (const dirent* entry = ::readdir(dir)) {
        if (::fnmatch(pattern, entry->d_name, 0) == 0) paths.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(dir);
    return paths;
}

inline bool readAll(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(std::size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

inline bool writeAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// `name` with its last three characters replaced by `extension`.
inline std::string withExtension(const std::string& name, const char* extension) {
    return name.substr(0, name.size() - 3) + extension;
}

// The cache names of the passes (split where "??-" would be a trigraph).
inline constexpr const char* shaderPattern = "????????????????" "-??.bin";
inline constexpr const char* textPattern = "????????????????" "-??.txt";

// The file operations of the three passes over game folder `folder`:
// every cache shader read and a text of a text's size written beside it;
// every cache text read with its shader, and a shader's size written as
// .cbo; every Mark shader read and a text written beside it.
inline FloorFigures ioFloor(const std::string& folder) {
    FloorFigures figures;
    std::vector<std::uint8_t> binary, text, out;
    const auto fail = [&](const std::string& path) {
        if (figures.failure.empty()) figures.failure = path;
    };
    const auto shaderToText = [&](const std::string& path) {
        if (!readAll(path, binary)) fail(path);
        out.resize(textSizeFor(binary.size()));
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = binary.empty() ? 0 : binary[i % binary.size()];
        if (!writeAll(withExtension(path, "txt"), out.data(), out.size())) fail(withExtension(path, "txt"));
        figures.bytesRead += binary.size();
        figures.bytesWritten += out.size();
        ++figures.files;
    };
    const std::string cache = folder + "/ShaderCache";
    for (const std::string& path : listMatching(cache, shaderPattern)) shaderToText(path);
    for (const std::string& path : listMatching(cache, textPattern)) {
        if (!readAll(path, text)) fail(path);
        const std::string shader = withExtension(path, "bin");
        if (!readAll(shader, binary)) fail(shader);
        if (!writeAll(withExtension(path, "cbo"), binary.data(), binary.size())) fail(withExtension(path, "cbo"));
        figures.bytesRead += text.size() + binary.size();
        figures.bytesWritten += binary.size();
        ++figures.files;
    }
    for (const std::string& path : listMatching(folder + "/Mark", "*.bin")) shaderToText(path);
    return figures;
}

// Makes `folder` a game folder whose ShaderCache holds `count` corpus
// shaders (every .bin of the corpus in manifest order, round again until
// there are enough) under generated cache names. Returns an error text,
// empty on success.
inline std::string makeGameFolder(const std::filesystem::path& folder, std::size_t count) {
    namespace fs = std::filesystem;
    const auto corpus = tpfasm::testing::corpusRoot();
    if (!corpus) return tpfasm::testing::corpusMissingMessage();
    std::vector<fs::path> shaders;
    for (const auto& entry : tpfasm::testing::readManifest(*corpus)) shaders.push_back(*corpus / (entry.name + ".bin"));
    if (shaders.empty()) return "no shader in " + (*corpus / "MANIFEST.tsv").string();
    std::error_code ec;
    fs::create_directories(folder / "ShaderCache", ec);
    if (ec) return (folder / "ShaderCache").string() + ": " + ec.message();
    for (std::size_t i = 0; i < count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "%016zX-%02zX.bin", 0x100000 + i, i % 256);
        fs::copy_file(shaders[i % shaders.size()], folder / "ShaderCache" / name, fs::copy_options::overwrite_existing, ec);
        if (ec) return (folder / "ShaderCache" / name).string() + ": " + ec.message();
    }
    return "";
}

}  // namespace tpfasm::bench
