#include "platform/wine_module.h"

#include <cstring>

namespace tpfasm::platform {

namespace {

constexpr char wineMark[] = "Wine builtin DLL";
constexpr std::size_t markSize = sizeof wineMark - 1;
constexpr std::size_t stubStart = 0x40;         // the DOS header's 64 bytes come first
constexpr std::size_t newHeaderOffsetAt = 0x3C;  // e_lfanew: where the PE header starts

}  // namespace

bool isWineBuiltinImage(const std::uint8_t* image, std::size_t size) {
    if (size < stubStart + markSize || image[0] != 'M' || image[1] != 'Z') return false;
    std::uint32_t newHeader = 0;
    for (int i = 3; i >= 0; --i) newHeader = newHeader << 8 | image[newHeaderOffsetAt + std::size_t(i)];
    // The mark must lie in the stub, before the PE header begins.
    if (newHeader < stubStart + markSize) return false;
    return std::memcmp(image + stubStart, wineMark, markSize) == 0;
}

}  // namespace tpfasm::platform
