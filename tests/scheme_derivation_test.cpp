#include "scheme/scheme_derivation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/contrast_target.h"

namespace colvane::testing {
namespace {

constexpr std::array<ColorRole, 3> kLinks{ColorRole::Link, ColorRole::Vlink, ColorRole::Alink};
/// How far two colours of one order may swap in lightness: the fix can move two links onto the
/// same luminance, where their hues give slightly different lightnesses.
constexpr double kOrderSlack = 0.02;

double Lightness(const ColorScheme& scheme, ColorRole role) {
    return ToOklab(scheme.Composite(role)).L;
}

struct Source {
    const char* name;
    ColorScheme scheme;
};

std::vector<Source> Sources() {
    std::vector<Source> sources{
        {"classic default", Make({0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0})},
        {"web defaults", Make({0xFFFFFF, 0x000000, 0x0000EE, 0x551A8B, 0xFF0000})},
        {"solarized light", Make({0xFDF6E3, 0x657B83, 0x268BD2, 0x6C71C4, 0xD33682})},
        {"solarized dark", Make({0x002B36, 0x839496, 0x268BD2, 0x6C71C4, 0xD33682})},
        {"editor dark", Make({0x1E1E1E, 0xD4D4D4, 0x569CD6, 0xC586C0, 0xCE9178})},
        {"grey text, light links", Make({0xFFFFFF, 0x767676, 0xAACCFF, 0xFFCCAA, 0xCCFFAA})},
    };
    std::mt19937 random(2604);
    for (int i = 0; i < 60; ++i) {
        std::array<std::uint32_t, 5> hex{};
        for (std::uint32_t& c : hex) c = random() & 0xFFFFFF;
        sources.push_back({"random", Make(hex)});
    }
    return sources;
}

/// The signed turn in radians from one hue angle to another.
double Turn(const Oklab& from, const Oklab& to) {
    return std::remainder(std::atan2(to.b, to.a) - std::atan2(from.b, from.a), 2 * M_PI);
}

/// Linear light of an sRGB code value that need not be whole.
double Linear(double code) {
    const double c = std::clamp(code, 0.0, 255.0) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

/// Whether a colour keeps the hue of `from`: some colour within a level of it in each channel
/// has that hue. A colour is rounded to 8 bits once when it is placed and the fix moves it along
/// the line of the rounded colour, so it may lie up to a level off the line of its source; near
/// black or white, a level turns the hue by many degrees.
bool KeepsHue(PackedColor from, PackedColor color) {
    const Oklab source = ToOklab(from);
    double least = 10.0, most = -10.0;
    for (int corner = 0; corner < 8; ++corner) {
        const double r = Linear(RedOf(color) + ((corner & 1) != 0 ? 1.0 : -1.0));
        const double g = Linear(GreenOf(color) + ((corner & 2) != 0 ? 1.0 : -1.0));
        const double b = Linear(BlueOf(color) + ((corner & 4) != 0 ? 1.0 : -1.0));
        const Oklab lab = OklabOfLinear(r, g, b);
        if (std::hypot(lab.a, lab.b) < 1e-4) return true;  // a grey within reach: any hue
        least = std::min(least, Turn(source, lab));
        most = std::max(most, Turn(source, lab));
    }
    // Corners on both sides of the hue, or a span that wraps past the opposite hue: the hue is in
    // reach.
    return (least <= 0.0 && most >= 0.0) || most - least > M_PI;
}

/// Below this chroma a source colour is grey, and its hue means nothing.
constexpr double kGreyChroma = 0.02;

/// Every colour that has a hue in the source keeps it in the derived scheme.
void ExpectHuesKept(const ColorScheme& from, const ColorScheme& derived) {
    for (ColorRole role : kRoles) {
        const Oklab a = ToOklab(from.Composite(role));
        if (std::hypot(a.a, a.b) < kGreyChroma) continue;
        EXPECT_TRUE(KeepsHue(from.Composite(role), derived.Composite(role)))
            << "role " << RoleIndex(role) << " " << std::hex << from.Composite(role) << " -> "
            << derived.Composite(role);
    }
}

/// The background on the far side of every other colour, the links in their order, and the text
/// in its place among them where the links all stand on one side of it. Links on both sides of
/// the text cannot all keep 3:1 from it on a background that text and links meet at AA, so there
/// only the links keep their order.
void ExpectOrderKept(const ColorScheme& from, const ColorScheme& derived, SchemeTone tone) {
    const double back = Lightness(derived, ColorRole::Back);
    // Kept is the order of distance from the background: mirrored where the background changed
    // sides.
    const double sourceBack = Lightness(from, ColorRole::Back);
    const bool mirrored = tone == SchemeTone::Dark ? sourceBack > 0.5 : sourceBack < 0.5;
    auto Source = [&](ColorRole role) {
        const double l = Lightness(from, role);
        return mirrored ? 1.0 - l : l;
    };
    for (ColorRole role : kMovedRoles) {
        const double l = Lightness(derived, role);
        EXPECT_TRUE(tone == SchemeTone::Dark ? l > back : l < back) << RoleIndex(role);
    }
    auto kept = [&](ColorRole first, ColorRole second) {
        const double a = Source(first), b = Source(second);
        if (a == b) return;
        const double sign = a < b ? 1.0 : -1.0;
        EXPECT_LE(sign * (Lightness(derived, first) - Lightness(derived, second)), kOrderSlack)
            << RoleIndex(first) << " and " << RoleIndex(second);
    };
    for (ColorRole a : kLinks) {
        for (ColorRole b : kLinks) kept(a, b);
    }
    const double text = Source(ColorRole::Text);
    auto below = [&](ColorRole link) { return Source(link) < text; };
    if (std::all_of(kLinks.begin(), kLinks.end(), below) ||
        std::none_of(kLinks.begin(), kLinks.end(), below)) {
        for (ColorRole link : kLinks) kept(ColorRole::Text, link);
    }
}

struct ToneCase {
    SchemeTone tone;
    const char* name;
};

class DeriveSchemeTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(DeriveSchemeTest, MeetsTheTargetKeepingHuesAndOrder) {
    const SchemeTone tone = GetParam().tone;
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        const ColorScheme derived = DeriveScheme(source.scheme, tone);
        EXPECT_TRUE(MeetsContrastTarget(derived, kAaRatio));
        const double back = Lightness(derived, ColorRole::Back);
        if (tone == SchemeTone::Dark) {
            EXPECT_LE(back, kDarkBackgroundMaxL);
        } else {
            EXPECT_GE(back, kLightBackgroundMinL);
        }
        ExpectHuesKept(source.scheme, derived);
        ExpectOrderKept(source.scheme, derived, tone);
    }
}

TEST_P(DeriveSchemeTest, AtAaaTextAndLinksKeepSevenToOneFromTheBackground) {
    // Links 3:1 from text that is 7:1 from the background take the whole range from black to
    // white, so the links' 3:1 is met almost nowhere; the rest of the target is.
    const SchemeTone tone = GetParam().tone;
    for (const Source& source : Sources()) {
        if (std::string_view(source.name) == "random") break;
        SCOPED_TRACE(source.name);
        const ColorScheme derived = DeriveScheme(source.scheme, tone, ContrastLevel::AAA);
        for (ColorRole role : kMovedRoles) {
            EXPECT_TRUE(
                MeetsBack(derived.Composite(role), derived.Composite(ColorRole::Back), kAaaRatio))
                << RoleIndex(role);
        }
        ExpectHuesKept(source.scheme, derived);
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, DeriveSchemeTest,
                         ::testing::Values(ToneCase{SchemeTone::Dark, "Dark"},
                                           ToneCase{SchemeTone::Light, "Light"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(DeriveScheme, TheClassicDefaultBecomesDarkWithLightTextAndLinks) {
    const ColorScheme light = Make({0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0});
    const ColorScheme dark = DeriveScheme(light, SchemeTone::Dark);
    for (ColorRole role : kMovedRoles) EXPECT_GT(Lightness(dark, role), 0.55) << RoleIndex(role);
    EXPECT_EQ(dark.Composite(ColorRole::Vlink), dark.Composite(ColorRole::Alink));
    // The black text, farthest from the light background, stays the farthest from the dark one.
    for (ColorRole link : kLinks)
        EXPECT_GT(Lightness(dark, ColorRole::Text), Lightness(dark, link));
    // Back again: a light scheme that meets the target, on a light background.
    const ColorScheme again = DeriveScheme(dark, SchemeTone::Light);
    EXPECT_TRUE(MeetsContrastTarget(again, kAaRatio));
    EXPECT_GE(Lightness(again, ColorRole::Back), 0.9);
}

TEST(DeriveScheme, KeepsTheColourMode) {
    ColorScheme light = Make({0xCCFFCC, 0x333333, 0x0000FF, 0x990099, 0xFF0000}, ColorMode::Rgb216);
    light.RandomRange = kRgb216RandomRange;
    const ColorScheme dark = DeriveScheme(light, SchemeTone::Dark);
    EXPECT_EQ(dark.Mode, ColorMode::Rgb216);
    EXPECT_EQ(dark.RandomRange, kRgb216RandomRange);
    for (std::int32_t component : dark.Components) EXPECT_EQ(component % kLevelStep, 0);
    EXPECT_TRUE(MeetsContrastTarget(dark, kAaRatio));
}

}  // namespace
}  // namespace colvane::testing
