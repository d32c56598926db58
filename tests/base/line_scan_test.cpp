// The one-pass line scan against a byte-by-byte reading of the same text,
// from every start, with the marks and line feeds on both sides of the
// sixteen-byte steps.
#include <gtest/gtest.h>

#include <string>

#include "base/line_scan.h"

namespace tpfasm {
namespace {

TEST(LineScan, AgreesWithReadingByteByByte) {
    const std::string marks = "/#{}";
    std::size_t checked = 0;
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t feed = 0; feed <= length; ++feed) {
            for (std::size_t place = 0; place < length; place += 3) {
                for (const char mark : marks) {
                    std::string text(length, 'x');
                    if (feed < length) text[feed] = '\n';
                    if (place != feed) text[place] = mark;
                    for (std::size_t from = 0; from <= length; ++from) {
                        std::size_t end = from;
                        bool marked = false;
                        for (; end < length && text[end] != '\n'; ++end) marked = marked || isLineMark(text[end]);
                        const ByteScan scan = scanLine(text.data(), text.size(), from);
                        ASSERT_EQ(scan.stop, end) << text << " from " << from;
                        ASSERT_EQ(scan.marked, marked) << text << " from " << from;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 10000u);
}

}  // namespace
}  // namespace tpfasm
