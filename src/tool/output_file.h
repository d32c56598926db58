// Writing a subcommand's output file: whole, or not at all.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace tpfasm::tool {

// Writes `size` bytes to `path`. Returns 0, or 1 after a message on `err`
// that names the file; a file cut short is removed, so that it never passes
// for a result.
int writeOutputFile(const std::string& path, const void* data, std::size_t size, std::ostream& err);

}  // namespace tpfasm::tool
