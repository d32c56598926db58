// Token bit fields of the level-9 program: the shader-model-2 token format
// that a 4_0_level_9_x container carries beside its own program (chunk
// Aon9). Version token, instruction tokens, destination, source and
// relative-address parameter tokens.
#pragma once

#include <cstdint>

#include "format/fields.h"

namespace tpfasm::format {

// Version token: kind in the high half (0xFFFF pixel, 0xFFFE vertex),
// major and minor version in the low bytes.
constexpr std::uint32_t sm2PixelKind = 0xFFFF;
constexpr std::uint32_t sm2VertexKind = 0xFFFE;
constexpr std::uint32_t sm2KindOf(std::uint32_t version) { return version >> 16; }
constexpr std::uint32_t sm2MajorOf(std::uint32_t version) { return bits(version, 8, 8); }
constexpr std::uint32_t sm2MinorOf(std::uint32_t version) { return bits(version, 0, 8); }

// Instruction token.
constexpr std::uint32_t sm2OpcodeOf(std::uint32_t token) { return bits(token, 0, 16); }
constexpr std::uint32_t sm2ControlsOf(std::uint32_t token) { return bits(token, 16, 8); }
constexpr std::uint32_t sm2LengthOf(std::uint32_t token) { return bits(token, 24, 4); }
constexpr bool sm2IsPredicated(std::uint32_t token) { return bits(token, 28, 1) != 0; }
constexpr bool sm2IsCoissued(std::uint32_t token) { return bits(token, 30, 1) != 0; }
// A comment's length in words sits where an instruction keeps its controls.
constexpr std::uint32_t sm2CommentLengthOf(std::uint32_t token) { return bits(token, 16, 15); }

// Parameter tokens (destination, source, relative address) share the
// register fields; the type is split over two fields.
constexpr std::uint32_t sm2RegisterNumberOf(std::uint32_t token) { return bits(token, 0, 11); }
constexpr std::uint32_t sm2RegisterTypeOf(std::uint32_t token) {
    return bits(token, 28, 3) | (bits(token, 11, 2) << 3);
}
constexpr bool sm2IsRelative(std::uint32_t token) { return bits(token, 13, 1) != 0; }

// Destination parameter token.
constexpr std::uint32_t sm2WriteMaskOf(std::uint32_t token) { return bits(token, 16, 4); }
constexpr std::uint32_t sm2ResultModifierOf(std::uint32_t token) { return bits(token, 20, 4); }
constexpr std::uint32_t sm2ShiftOf(std::uint32_t token) { return bits(token, 24, 4); }

// Result modifier bits.
constexpr std::uint32_t sm2Saturate = 1;
constexpr std::uint32_t sm2PartialPrecision = 2;
constexpr std::uint32_t sm2Centroid = 4;

// Source parameter token: four 2-bit component selectors, x first, and
// the source modifier.
constexpr std::uint32_t sm2SwizzleOf(std::uint32_t token) { return bits(token, 16, 8); }
constexpr std::uint32_t sm2SourceModifierOf(std::uint32_t token) { return bits(token, 24, 4); }
constexpr std::uint32_t sm2IdentitySwizzle = 0xE4;

// The usage token of a `dcl`: usage and usage index for inputs and
// outputs, the texture type for samplers.
constexpr std::uint32_t sm2UsageOf(std::uint32_t token) { return bits(token, 0, 5); }
constexpr std::uint32_t sm2UsageIndexOf(std::uint32_t token) { return bits(token, 16, 4); }
constexpr std::uint32_t sm2TextureTypeOf(std::uint32_t token) { return bits(token, 27, 4); }

// Controls of texld (project, bias) and of the comparing instructions.
constexpr std::uint32_t sm2TexldProject = 1;
constexpr std::uint32_t sm2TexldBias = 2;

// The four-character tag that opens the comment holding debug information.
constexpr std::uint32_t sm2DebugTag = fourcc('D', 'B', 'U', 'G');

}  // namespace tpfasm::format
