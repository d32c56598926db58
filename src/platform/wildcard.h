// The directory enumeration's wildcard matching where the platform has none
// of its own: '*' matches any run of characters (none too), '?' exactly one
// character, every other character itself regardless of ASCII case.
#pragma once

#include <string_view>

namespace tpfasm::platform {

bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace tpfasm::platform
