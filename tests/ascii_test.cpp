#include "page_style/ascii.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace colvane::css {
namespace {

struct CaseCase {
    std::string_view text;
    std::string_view lower;
    bool equal;
};

TEST(EqualsIgnoringAsciiCaseTest, FoldsAsciiLettersOnly) {
    const CaseCase cases[] = {
        {"IMPORTANT", "important", true},
        {"Important", "important", true},
        {"important", "important", true},
        {"importan", "important", false},
        {"importantx", "important", false},
        {"\xC3\x89", "\xC3\xA9", false},
        {"[", "{", false},  // 0x5B and 0x7B differ by 0x20 but are no letters
        {"", "", true},
    };
    for (const CaseCase& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.text, c.lower), c.equal) << c.text;
    }
}

TEST(AsciiLowerTest, FoldsLettersIntoABufferThatHoldsThem) {
    std::array<char, 5> buffer{};
    EXPECT_EQ(AsciiLowerInto("@AZaz", buffer), "@azaz");
    EXPECT_EQ(AsciiLowerInto("[Z]", buffer), "[z]");
    EXPECT_EQ(AsciiLowerInto("SIXSIX", buffer), "");      // longer than any name it is made for
    EXPECT_EQ(AsciiLower("\xC3\x89-Ab"), "\xC3\x89-ab");  // the bytes of other letters stay
}

// The characters on either side of each run of hex digits.
TEST(HexDigitValueTest, ReadsTheThreeRunsOfDigits) {
    const struct {
        int c;
        int value;
    } cases[] = {{'/', -1}, {'0', 0},  {'9', 9},  {':', -1}, {'@', -1},
                 {'A', 10}, {'F', 15}, {'G', -1}, {'`', -1}, {'a', 10},
                 {'f', 15}, {'g', -1}, {-1, -1},  {0xE6, -1}};  // the end of the text; 'f' with the
                                                                // high bit set
    for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.value) << c.c;
}

// The last and first code point of each length of UTF-8.
TEST(AppendUtf8Test, WritesEachLengthUpToItsLastCodePoint) {
    const struct {
        std::uint32_t code;
        std::string_view bytes;
    } cases[] = {{0x00, std::string_view("\0", 1)},
                 {0x7F, "\x7F"},
                 {0x80, "\xC2\x80"},
                 {0x7FF, "\xDF\xBF"},
                 {0x800, "\xE0\xA0\x80"},
                 {0xFFFD, "\xEF\xBF\xBD"},
                 {0xFFFF, "\xEF\xBF\xBF"},
                 {0x10000, "\xF0\x90\x80\x80"},
                 {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const auto& c : cases) {
        std::string out = "x";
        AppendUtf8(out, c.code);
        EXPECT_EQ(out, "x" + std::string(c.bytes)) << std::hex << c.code;
    }
}

TEST(HexColorTextTest, WritesSixDigitsRedFirst) {
    const struct {
        std::uint32_t rgb;
        std::string_view text;
    } cases[] = {{0x000000, "#000000"},
                 {0x123456, "#123456"},
                 {0xABCDEF, "#abcdef"},
                 {0x00000F, "#00000f"},
                 {0xFF102030, "#102030"}};
    for (const auto& c : cases) EXPECT_EQ(HexColorText(c.rgb), c.text) << std::hex << c.rgb;
}

}  // namespace
}  // namespace colvane::css
