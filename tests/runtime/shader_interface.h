// What a pixel or compute shader needs bound before it can run, read from
// its declarations: resources, unordered-access views, samplers, constant
// buffers, render targets. A shader the harness cannot
// bind says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tpfasm::runtime {

enum class Shape { texture1d, texture1darray, texture2d, texture2darray, texture3d, texturecube,
                   texturecubearray, buffer, raw, structured };

// The element type of a typed view: the listing's return type.
enum class Element { floating, unorm, snorm, uint, sint };

struct ViewSlot {
    std::uint32_t slot = 0;
    Shape shape = Shape::texture2d;
    Element element = Element::floating;
    std::uint32_t stride = 0;  // structured views
};

struct SamplerSlot {
    std::uint32_t slot = 0;
    bool comparison = false;
};

struct ShaderInterface {
    char stage = 0;  // 'p' pixel, 'c' compute; 0 for any other
    std::vector<ViewSlot> resources;
    std::vector<ViewSlot> uavs;
    std::vector<SamplerSlot> samplers;
    std::vector<std::uint32_t> constantBuffers;
    std::vector<std::uint32_t> outputs;  // pixel shaders: the o registers declared
    std::string unsupported;  // why the harness cannot run it; empty when it can
};

// The interface of the shader whose listing is `text`.
ShaderInterface readInterface(const std::string& text);

}  // namespace tpfasm::runtime
