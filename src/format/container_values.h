// The container header's fixed values that fields.h leaves out: the magic
// word that opens every container and the format version stored after the
// checksum, and where the version token keeps the shader model's major
// version.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/fields.h"

namespace tpfasm::format {

constexpr std::uint32_t containerMagic = fourcc('D', 'X', 'B', 'C');
constexpr std::size_t containerFormatVersionOffset = 20;
constexpr std::uint32_t containerFormatVersion = 1;

// Version token: bits 0-3 the minor, bits 4-7 the major shader model.
constexpr std::uint32_t majorVersionOf(std::uint32_t versionToken) { return bits(versionToken, 4, 4); }

// Shader model 5 programs go in an SHEX chunk, earlier ones in SHDR.
constexpr std::uint32_t firstExtendedShaderModel = 5;

}  // namespace tpfasm::format
