// Telling wine's own build of a Windows library from the library itself.
// Wine's libraries carry "Wine builtin DLL" in the stub of their DOS header,
// where a Windows library has its "This program cannot be run in DOS mode"
// text; the mark stays in the module's image once it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tpfasm::platform {

// True when the first `size` bytes of a module image (a file, or a loaded
// module's headers) are a DOS header whose stub holds wine's mark.
bool isWineBuiltinImage(const std::uint8_t* image, std::size_t size);

}  // namespace tpfasm::platform
