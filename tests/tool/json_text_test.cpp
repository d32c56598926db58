// Strings in the tool's JSON reports: UTF-8 kept as it is, every byte of
// no well-formed UTF-8 sequence as the surrogate that stands for it, so
// that a name in any code page comes back whole.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tool/json_text.h"

namespace tpfasm::tool {
namespace {

TEST(JsonText, KeepsUtf8AndStandsInForEveryOtherByte) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain.bin", "\"plain.bin\""},
        {"a\"b\\c\nd\te\x7F", "\"a\\\"b\\\\c\\nd\\u0009e\\u007F\""},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE\xF4\x8F\xBF\xBF", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE\xF4\x8F\xBF\xBF\""},
        {"\xE9t\xE9", "\"\\uDCE9t\\uDCE9\""},                                // Latin-1
        {"\xC0\xAF", "\"\\uDCC0\\uDCAF\""},                                  // an overlong '/'
        {"\xE0\x80\xAF", "\"\\uDCE0\\uDC80\\uDCAF\""},                       // overlong, three bytes
        {"\xED\xA0\x80", "\"\\uDCED\\uDCA0\\uDC80\""},                       // a surrogate
        {"\xF4\x90\x80\x80", "\"\\uDCF4\\uDC90\\uDC80\\uDC80\""},            // past U+10FFFF
        {"\xF5\x80", "\"\\uDCF5\\uDC80\""},                                  // no such lead byte
        {"x\xE2\x82", "\"x\\uDCE2\\uDC82\""},                                // cut short at the end
        {"\xE2\x82" "A", "\"\\uDCE2\\uDC82A\""},                             // cut short before ASCII
        {"\x80\xC3\xA9", "\"\\uDC80\xC3\xA9\""},                             // a stray continuation byte
    };
    for (const auto& [text, json] : cases) {
        std::string out;
        appendJsonString(out, text);
        EXPECT_EQ(out, json) << ::testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace tpfasm::tool
