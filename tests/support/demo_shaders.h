// The project's own compiled shaders, made by its generator from the texts
// in demo/source/ and shipped in demo/DemoGame/: the fixtures of every test
// that does not measure the corpus, so that a fresh clone runs them.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/types.h"

namespace tpfasm::testing {

inline std::filesystem::path demoFolder() { return std::filesystem::path(TPFASM_SOURCE_DIR) / "demo"; }

// The demo's compiled shaders, each with the text it was made from, as
// demo/shaders.txt lists them.
struct DemoShader {
    std::string name;    // below DemoGame/: "ShaderCache/3a7c1e90b2d45f68-00.bin"
    std::string source;  // below demo/: "source/transform_vs.asm"
};

inline const std::vector<DemoShader>& demoShaders() {
    static const std::vector<DemoShader> shaders = [] {
        std::vector<DemoShader> list;
        std::ifstream in(demoFolder() / "shaders.txt");
        std::string source, target;
        const std::string lead = "DemoGame/";
        while (in >> source >> target)
            if (target.rfind(lead, 0) == 0) list.push_back({target.substr(lead.size()), source});
        return list;
    }();
    return shaders;
}

inline std::filesystem::path demoShaderPath(const std::string& name) { return demoFolder() / "DemoGame" / name; }

// The whole file at `path`.
inline ByteBuffer readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteBuffer(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The compiled shader `name` (below DemoGame/).
inline ByteBuffer readDemoShader(const std::string& name) { return readFileBytes(demoShaderPath(name)); }

// The demo's pixel shader: a small program with resources, signatures and a
// constant buffer.
inline const char* const demoPixelShader = "ShaderCache/3a7c1e90b2d45f68-01.bin";

}  // namespace tpfasm::testing
