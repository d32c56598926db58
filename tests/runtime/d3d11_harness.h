// Direct3D 11 with no window: a hardware device, 64x64 render targets
// read back through staging copies, a full-screen triangle drawn from the
// vertex id, compute dispatched into unordered-access views. Every
// resource, sampler and constant buffer a shader declares is bound with
// the patterns of constant_data.h. With `keepShaders`, shaders stay alive
// until the harness ends: wine's Vulkan renderer takes a new shader at a
// freed one's address for the old one (its pipelines are keyed by the
// address). Its OpenGL renderer does not, and a few thousand live shaders
// take it past 20 GB, so there each is released after its draw.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "shader_interface.h"

namespace tpfasm::runtime {

constexpr std::uint32_t targetSize = 64;

// What a draw or a dispatch left: for each render target (by output
// register) or unordered-access view (by slot), its words in order.
using Results = std::map<std::uint32_t, std::vector<std::uint32_t>>;

struct Target {
    std::uint32_t reg = 0;
    std::uint32_t componentType = 3;  // format::SignatureComponentType
};

class Harness {
public:
    explicit Harness(bool keepShaders);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // False with `error` when no device can be made.
    bool open(std::string& error);

    // The words a cleared render target of this component type holds.
    std::uint32_t clearWord(std::uint32_t componentType) const;

    // Draws with the vertex and pixel shader into one target per entry of
    // `targets`; nullopt with `error` when a shader is refused.
    std::optional<Results> draw(const ByteBuffer& vertex, const ByteBuffer& pixel, const ShaderInterface& bindings,
                                const std::vector<Target>& targets, std::string& error);

    // Dispatches one thread group of the compute shader over views filled
    // with their untouched words.
    std::optional<Results> dispatch(const ByteBuffer& compute, const ShaderInterface& bindings, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tpfasm::runtime
