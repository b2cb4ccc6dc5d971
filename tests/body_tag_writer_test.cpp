#include "scheme/body_tag_writer.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

TEST(BodyTagWriter, DefaultSchemeGivesTheKnownTag) {
    ColorScheme scheme;
    ClampColors(scheme);
    const std::string tag = BuildBodyTag(scheme);
    EXPECT_EQ(
        tag,
        R"(<body bgcolor="#c0d4c0" text="#000000" link="#0000ff" vlink="#c000e0" alink="#c000e0">)");
    EXPECT_EQ(tag.size(), kBodyTagLength);
}

TEST(BodyTagWriter, TagIsAlways86LowercaseCharacters) {
    for (std::int32_t v : {0, 1, 10, 15, 16, 160, 171, 254, 255}) {
        ColorScheme scheme;
        scheme.Components.fill(v);
        scheme.Component(ColorRole::Text, 1) = 255 - v;
        ClampColors(scheme);
        const std::string tag = BuildBodyTag(scheme);
        EXPECT_EQ(tag.size(), kBodyTagLength) << v;
        for (char c : tag) EXPECT_FALSE(c >= 'A' && c <= 'Z') << tag;
    }
}

struct HexCase {
    PackedColor color;
    const char* hex;
};
class ColorToHexTest : public ::testing::TestWithParam<HexCase> {};
TEST_P(ColorToHexTest, WritesRedGreenBlueInLowercase) {
    EXPECT_EQ(ColorToHex(GetParam().color), GetParam().hex);
}
INSTANTIATE_TEST_SUITE_P(
    Colours, ColorToHexTest,
    ::testing::Values(HexCase{0x00000000, "000000"}, HexCase{0x00FFFFFF, "ffffff"},
                      HexCase{0x00030201, "010203"}, HexCase{0xAB030201, "010203"},
                      HexCase{0x00C0D4C0, "c0d4c0"}, HexCase{0x00FF0000, "0000ff"}));

TEST(BodyTagWriter, CaptionsUseFullWidthPrefixes) {
    ColorScheme scheme;
    ClampColors(scheme);
    const std::array<const char*, 5> expected{
        "\uFF22\uFF21\uFF23\uFF2B c0d4c0",       "\uFF34\uFF25\uFF38\uFF34 000000",
        "\uFF2C\uFF29\uFF2E\uFF2B 0000ff",       "\uFF36\uFF2C\uFF29\uFF2E\uFF2B c000e0",
        "\uFF21\uFF2C\uFF29\uFF2E\uFF2B c000e0",
    };
    for (ColorRole role : kRoles) {
        EXPECT_EQ(RoleCaption(role, scheme.Composite(role)), expected[RoleIndex(role)]);
    }
}

}  // namespace
}  // namespace colvane
