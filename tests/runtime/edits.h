// Edits with a known effect, made on the listing text as a user makes
// them, and what each does to the original's results:
// - every float output halved: the outputs written to new temporaries and
//   `mul oN, rT, l(0.5, ...)` before each return;
// - a changed colour literal: the one `mov oN.mask, l(...)` that sets
//   those components, at the top level before any return, given new values;
// - a swapped swizzle: the one component-wise instruction that sets two or
//   more components of an output, at the top level before any return, with
//   its first two components swapped in every source;
// - a changed compute store: every store to an unordered-access view that
//   the shader never reads stores l(0.25, ...) instead.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tpfasm::runtime {

// What one component of an edited result is, from the original's results.
struct Effect {
    enum Kind { unknown, same, halved, constant, component };
    Kind kind = unknown;     // unknown: the original leaves it undefined, not compared
    std::uint32_t bits = 0;  // constant: the value's bits
    int from = 0;            // component: the original's component it takes
};

using OutputEffects = std::map<std::uint32_t, std::array<Effect, 4>>;  // by output register

struct Edit {
    std::string kind;   // "halved outputs", "changed literal", "swapped swizzle", "changed store"
    std::string text;   // the edited listing
    std::string line;   // the edited line as it reads now (halved: the first line added)
    OutputEffects outputs;               // pixel shaders
    std::uint32_t uav = 0;               // compute shaders: the view whose stores changed,
    std::uint32_t storedBits = 0;        // now holding these bits wherever the original wrote
};

// The output registers a pixel shader writes, with the components written,
// and which of them are float (the others integer).
struct Outputs {
    std::map<std::uint32_t, std::uint32_t> written;  // register -> mask
    std::map<std::uint32_t, bool> isFloat;
};
Outputs writtenOutputs(const std::string& text, const std::map<std::uint32_t, bool>& isFloat);

// The edits that apply to this pixel shader (each at most once).
std::vector<Edit> pixelEdits(const std::string& text, const Outputs& outputs);

// The store edit of a compute shader, when it has a store it applies to.
std::optional<Edit> computeEdit(const std::string& text);

}  // namespace tpfasm::runtime
