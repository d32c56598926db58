// The shared byte scan at the edges of its steps: sixteen-byte blocks, the
// last block or word read where the text ends (its bytes before the start
// not counted), eight-byte words in texts of eight to fifteen bytes, and
// single bytes below that. Marks count only before the first stop.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/byte_scan.h"

namespace tpfasm {
namespace {

using namespace std::string_literals;

// The rebuild's cleaning sets: a zero byte among the stops.
using Stops = ByteSet<'\t', '/', '\0'>;
using Marks = ByteSet<'{', '}', '#'>;

// `length` bytes of 'x' with the given bytes put in at their places.
std::string text(std::size_t length, std::vector<std::pair<std::size_t, char>> put = {}) {
    std::string out(length, 'x');
    for (const auto& [at, c] : put) out[at] = c;
    return out;
}

struct ScanCase {
    const char* name;
    std::string text;
    std::size_t from;
    std::size_t stop;
    bool marked;
};

class ByteScanEdges : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ByteScanEdges, FindsTheFirstStopAndTheMarksBeforeIt) {
    const ScanCase& c = GetParam();
    const ByteScan scan = scanBytes<Stops, Marks>(c.text.data(), c.text.size(), c.from);
    EXPECT_EQ(scan.stop, c.stop);
    EXPECT_EQ(scan.marked, c.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteScanEdges,
    ::testing::Values(
        ScanCase{"EmptyText", "", 0, 0, false},
        ScanCase{"ShortWithoutStopEndsAtTheSize", "ab{d", 0, 4, true},
        ScanCase{"ShortStopAtZero", "\t{", 0, 0, false},
        ScanCase{"ShortZeroByteStops", "a{\0}"s, 0, 2, true},
        ScanCase{"StartAtTheEnd", text(20, {{3, '{'}}), 20, 20, false},
        // Eight to fifteen bytes: a word, then the last word overlapping it.
        ScanCase{"WordMarkAfterItsStopNotCounted", text(8, {{2, '/'}, {3, '{'}}), 0, 2, false},
        ScanCase{"LastWordStopAndMarkBefore", text(12, {{8, '#'}, {11, '/'}}), 0, 11, true},
        // 'z' after '{' is where a word's borrow would mark it, were the
        // '{' before the start shifted out only after the marks are taken.
        ScanCase{"LastWordMarkBeforeTheStartNotCounted", text(12, {{5, '{'}, {6, 'z'}}), 6, 12, false},
        // Sixteen bytes and more: blocks, then the last block overlapping.
        ScanCase{"StopAtZero", text(16, {{0, '/'}, {1, '{'}}), 0, 0, false},
        ScanCase{"StopAtFifteen", text(16, {{14, '{'}, {15, '\t'}}), 0, 15, true},
        ScanCase{"StopAtSixteenMarkInTheBlockBefore", text(32, {{15, '#'}, {16, '\0'}}), 0, 16, true},
        ScanCase{"StopAtSixteenMarkAfterIt", text(32, {{16, '\t'}, {17, '{'}}), 0, 16, false},
        ScanCase{"StopAtSeventeen", text(20, {{16, '}'}, {17, '/'}}), 0, 17, true},
        ScanCase{"BlockMarkAfterItsStopNotCounted", text(20, {{4, '\t'}, {9, '{'}}), 0, 4, false},
        ScanCase{"NoStopAtAll", text(40, {{33, '#'}}), 0, 40, true},
        ScanCase{"NoStopNoMark", text(40), 0, 40, false},
        ScanCase{"LastBlockMarkAfterItsStopNotCounted", text(20, {{18, '/'}, {19, '{'}}), 0, 18, false},
        ScanCase{"LastBlockBytesBeforeTheStartNotCounted", text(20, {{5, '{'}, {10, '\t'}}), 17, 20, false},
        ScanCase{"LastBlockFromTheMiddle", text(20, {{17, '#'}, {18, '\t'}}), 17, 18, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tpfasm
