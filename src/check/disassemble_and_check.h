// A compiled shader to checked and repaired assembly text.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace tpfasm {

// The flags of every disassembly: the platform's flag that makes it print
// default values.
inline constexpr std::uint32_t disassembleFlags = 2;

// The status for a buffer too short to hold a container header; the
// platform is not called for it (the platform's own "unspecified failure").
inline constexpr std::int32_t disassembleStatusUnreadable = std::int32_t(0x80004005u);

struct FileContext;

// 0 on success (out then holds the text); 1 when the container declares
// no chunks; a negative status when it cannot be disassembled (out is then
// left as it was). The disassembly and the check go through the context's
// caches, record into its records and tell what they found out about the
// container in its facts.
std::int32_t disassembleAndCheck(const ByteBuffer& container, ByteBuffer& out, FileContext& context);

// The same without caches, recording into the process-wide log.
std::int32_t disassembleAndCheck(const ByteBuffer& container, ByteBuffer& out);

}  // namespace tpfasm
