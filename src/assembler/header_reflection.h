// The reflection part of the listing's header read back: the buffer
// definitions (buffers, their variables with types, offsets, sizes, the
// unused mark and default values) and the resource bindings (kind,
// format, dimension, bind point and count; in shader model 5.1 the range
// ID and the space). Used by the header reader.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "assembler/header_tables.h"

namespace tpfasm {

// From the title at `k` to the end of the section; returns its last line.
std::size_t readBufferDefinitions(const std::vector<std::string_view>& lines, std::size_t k, std::size_t end,
                                  ListingHeader& out);
std::size_t readResourceBindings(const std::vector<std::string_view>& lines, std::size_t k, std::size_t end,
                                 ListingHeader& out);

}  // namespace tpfasm
