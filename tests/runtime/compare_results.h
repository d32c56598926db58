// The results of an edited shader against the original's, transformed as
// the edit says. Float values compare as the runtime computes them:
// denormals flushed to zero, any NaN equal to any other.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "d3d11_harness.h"
#include "edits.h"

namespace tpfasm::runtime {

// Empty when `actual` is `original` with `effects` applied to every pixel
// the original drew (a pixel it left cleared stays cleared), else where and
// how it differs. `cleared` gives each target's cleared word.
// Integer targets (not in `isFloat` or false there) compare bit for bit.
std::string compareDraw(const Results& original, const Results& actual, const OutputEffects& effects,
                        const std::map<std::uint32_t, std::uint32_t>& cleared,
                        const std::map<std::uint32_t, bool>& isFloat);

// Empty when `actual` is `original` except in view `uav`, where every word
// the original wrote holds `storedBits` (the others untouched).
std::string compareDispatch(const Results& original, const Results& actual, std::uint32_t uav, std::uint32_t storedBits);

// The same words everywhere.
std::string compareExactly(const Results& original, const Results& actual);

}  // namespace tpfasm::runtime
