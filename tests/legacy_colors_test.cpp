#include "page_style/legacy_colors.h"

#include <gtest/gtest.h>

#include <string>

#include "page_style/named_colors.h"

namespace colvane::css {
namespace {

struct LegacyCase {
    std::string value;
    std::optional<std::uint32_t> expected;
};

// Expected values as Chromium paints <td bgcolor="..."> (the same rules as BODY's bgcolor).
class LegacyColorTest : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyColorTest, GivesTheBrowsersColour) {
    EXPECT_EQ(ParseLegacyColor(GetParam().value), GetParam().expected)
        << '"' << GetParam().value << '"';
}

INSTANTIATE_TEST_SUITE_P(
    StandardSteps, LegacyColorTest,
    testing::Values(
        // Errors: empty and "transparent"; whitespace alone is no error.
        LegacyCase{"", std::nullopt}, LegacyCase{"transparent", std::nullopt},
        LegacyCase{" \tTransparent\n", std::nullopt}, LegacyCase{" ", 0x000000},
        // Named colours, any case, with whitespace stripped; no system colours or currentcolor.
        LegacyCase{"red", 0xFF0000}, LegacyCase{" RED\t", 0xFF0000},
        LegacyCase{"LightGoldenrodYellow", 0xFAFAD2}, LegacyCase{"currentcolor", 0xC0E000},
        LegacyCase{"windowtext", 0x0D0E00},
        // "#" and three digits, each digit doubled; without "#" the digits are whole components.
        LegacyCase{"#abc", 0xAABBCC}, LegacyCase{"#aBc", 0xAABBCC}, LegacyCase{"abc", 0x0A0B0C},
        LegacyCase{"\tfff ", 0x0F0F0F}, LegacyCase{"#g00", 0x000000}, LegacyCase{"#0g0", 0x000000},
        // Other lengths are padded to a multiple of three and split.
        LegacyCase{"#", 0x000000}, LegacyCase{"#abcd", 0xABCD00}, LegacyCase{"#f00f", 0xF00F00},
        LegacyCase{"#12345", 0x123450}, LegacyCase{"#1234567", 0x124570},
        LegacyCase{"ff0000", 0xFF0000}, LegacyCase{"#fff0000", 0xFF0000},
        LegacyCase{"1234567890", 0x125690}, LegacyCase{"#123456789abc", 0x12569A},
        LegacyCase{"00ff00ff00ff", 0xFFFFFF}, LegacyCase{"0f0f0f0f0f0f0f0f0f", 0xF0F0F0},
        LegacyCase{"##abc", 0x0ABC00}, LegacyCase{" \t#f0f\n", 0xFF00FF},
        // Everything that is no hex digit becomes "0".
        LegacyCase{"chucknorris", 0xC00000}, LegacyCase{"ninjaturtle", 0x00A000},
        LegacyCase{"crap", 0xC0A000}, LegacyCase{"sick", 0x00C000}, LegacyCase{"grass", 0x00A000},
        LegacyCase{"zqz", 0x000000}, LegacyCase{"rgb(255,0,0)", 0x002500},
        LegacyCase{"0x123456", 0x002356},
        // Components longer than eight keep their last eight, then shared leading zeros go.
        LegacyCase{"123456789012345678901234567890", 0x343434},
        LegacyCase{"#0000000000000000000000000ffffff", 0x0000FF},
        LegacyCase{"#000000001234567800000000", 0x001200},
        LegacyCase{"fffffffffffffffffffffffffffff", 0xFFFFFF},
        // Only the first 128 characters count, "#" included.
        LegacyCase{std::string(200, '1'), 0x111111},
        LegacyCase{"a" + std::string(126, '0') + "ff", 0x0000F0},
        LegacyCase{"#" + std::string(127, 'a') + "bc", 0xAAAAAA},
        // A character outside the BMP is "00"; any other non-ASCII character is one "0".
        LegacyCase{"\xC3\xA9"
                   "ab",
                   0x000A0B},
        LegacyCase{"\xF0\x9F\x98\x80"
                   "ab",
                   0x00AB00},
        LegacyCase{"\xF0\x9F\x98\x80", 0x000000}, LegacyCase{"abc\xF0\x9F\x98\x80", 0xABC000}));

// Invalid UTF-8: each maximal broken sequence is one character, and the ASCII byte after it is
// read as itself.
INSTANTIATE_TEST_SUITE_P(InvalidUtf8, LegacyColorTest,
                         testing::Values(LegacyCase{"\xFF"
                                                    "ab",
                                                    0x000A0B},
                                         LegacyCase{"\xE2\x82"
                                                    "ab",
                                                    0x000A0B},
                                         LegacyCase{"\xF0\x9F\x98", 0x000000},
                                         LegacyCase{"\x80\x80"
                                                    "f",
                                                    0x00000F},
                                         LegacyCase{"\xED\xA0\x80"
                                                    "ab",
                                                    0x000AB0},
                                         LegacyCase{"ab\xC3", 0x0A0B00},
                                         LegacyCase{"\xC0\xAF"
                                                    "abcd",
                                                    0x00ABCD},
                                         LegacyCase{std::string("\0ab", 3), 0x000A0B}));

TEST(LegacyColorTest, CutAtTheCharacterNotTheByte) {
    // A character outside the BMP at the cut: only the first of its "00" is kept.
    EXPECT_EQ(ParseLegacyColor(std::string(127, 'f') + "\xF0\x9F\x98\x80" + "ffff"), 0xFFFFFF);
    EXPECT_EQ(ParseLegacyColor(std::string(125, '0') + "\xF0\x9F\x98\x80" + "ff"), 0x0000F0);
}

TEST(NamedColorTest, AllNamesAnyCaseAndNothingElse) {
    EXPECT_EQ(NamedColor("aliceblue"), 0xF0F8FF);
    EXPECT_EQ(NamedColor("YellowGreen"), 0x9ACD32);
    EXPECT_EQ(NamedColor("rebeccapurple"), 0x663399);
    EXPECT_EQ(NamedColor("grey"), 0x808080);
    EXPECT_EQ(NamedColor("darkslategrey"), 0x2F4F4F);
    for (const char* other : {"", "transparent", "currentcolor", "canvas", "redd", "re", "aliceblu",
                              "yellowgreenx", "lightgoldenrodyellowx",
                              "\xE2\x84\xAA"
                              "haki"}) {
        EXPECT_EQ(NamedColor(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace colvane::css
