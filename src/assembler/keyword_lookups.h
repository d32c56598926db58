// Declaration keywords and sync suffixes to the numbers the program stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/types.h"

namespace tpfasm {

// Appends the return-type token of a group such as "(float,float,float,float)";
// nothing for a text that is not one of the seven known groups.
void lookupReturnType(std::string_view text, TokenList& tokens);

// The return-type extended opcode token of an "_indexable" instruction's
// group; the mixed type is known here too.
std::optional<std::uint32_t> resourceReturnTypeToken(std::string_view group);

// Appends the system-value number of a name (position, clip_distance ...); nothing for
// a name that is not known.
void lookupSystemValue(std::string_view name, TokenList& tokens);

// The interpolation mode that pieces 1-3 of a pixel-shader input
// declaration name, or `fallback` when piece 1 names none.
int lookupInterpolation(const LinePieces& pieces, int fallback);
int lookupInterpolation(std::string_view piece1, std::string_view piece2, std::string_view piece3,
                        int fallback);

// The flags of a sync instruction name, read suffix by suffix after "sync".
int lookupSyncFlags(std::string_view name);

}  // namespace tpfasm
