// The contrast fix as a whole: the fix as it always was, the options, and the searches among listed
// colours (the 216, the hue lines) against trying every choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "scheme/color_operations.h"
#include "scheme/contrast.h"
#include "scheme/contrast_fix.h"
#include "scheme/contrast_fix_hue_lines.h"
#include "scheme/contrast_fix_lists.h"
#include "scheme/oklab.h"
#include "scheme/srgb.h"
#include "tests/contrast_target.h"

namespace colvane::testing {
namespace {

constexpr double kInfinity = kNone;
constexpr auto kMoved = kMovedRoles;

void ExpectClamped(const ColorScheme& s) {
    ColorScheme clamped = s;
    ClampColors(clamped);
    EXPECT_EQ(clamped, s);
}

TEST(FixContrast, SchemeThatMeetsTheTargetStaysAsItIs) {
    for (const auto& hex :
         {std::array<std::uint32_t, 5>{0xFFFFFF, 0x000000, 0x0066CC, 0x0066CC, 0x0066CC},
          std::array<std::uint32_t, 5>{0x000000, 0x808080, 0xFFFF00, 0x00FFFF, 0xFFFFFF}}) {
        ColorScheme scheme = Make(hex);
        ASSERT_TRUE(MeetsContrastTarget(scheme));
        const ColorScheme before = scheme;
        EXPECT_EQ(FixContrast(scheme).outcome, FixOutcome::AlreadyMet);
        EXPECT_EQ(scheme, before);
    }
}

TEST(FixContrast, DefaultBackgroundCannotSeparateLinksFromText) {
    // Text and links both darker than #c0d4c0 would need 4.5 x 3 = 13.5:1, more than it allows.
    ColorScheme scheme = Make({0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0});
    const ColorScheme before = scheme;
    EXPECT_EQ(FixContrast(scheme).outcome, FixOutcome::BackgroundOnly);
    EXPECT_EQ(scheme.Composite(ColorRole::Back), before.Composite(ColorRole::Back));
    EXPECT_EQ(scheme.Composite(ColorRole::Text), before.Composite(ColorRole::Text));  // met
    for (ColorRole role : kMoved) {
        EXPECT_TRUE(MeetsBack(scheme.Composite(role), scheme.Composite(ColorRole::Back)));
    }
    ExpectClamped(scheme);
}

TEST(FixContrast, TextAndLinksAreChosenTogether) {
    // Dark grey text with blue links on white: the text goes darker (not to black) and the links
    // stay blue, a little lighter; darkening the links instead would move them far.
    ColorScheme scheme = Make({0xFFFFFF, 0x595959, 0x0000FF, 0x0000FF, 0x0000FF});
    const ColorScheme before = scheme;
    EXPECT_EQ(FixContrast(scheme).outcome, FixOutcome::Met);
    EXPECT_TRUE(MeetsContrastTarget(scheme));
    EXPECT_LT(RelativeLuminance(scheme.Composite(ColorRole::Text)),
              RelativeLuminance(before.Composite(ColorRole::Text)));
    EXPECT_NE(scheme.Composite(ColorRole::Text), 0u);
    for (ColorRole link : {ColorRole::Link, ColorRole::Vlink, ColorRole::Alink}) {
        EXPECT_EQ(BlueOf(scheme.Composite(link)), 255u);
        EXPECT_GE(RelativeLuminance(scheme.Composite(link)),
                  RelativeLuminance(before.Composite(link)));
    }
    EXPECT_EQ(scheme.Composite(ColorRole::Back), before.Composite(ColorRole::Back));
    ExpectClamped(scheme);
}

// ---- The 216-colour mode against trying every choice

/// Tries every choice of the four colours among the 216 and returns the least summed distance
/// of a choice that meets the whole target (infinity when none does).
double EveryChoice216(const ColorScheme& snapped) {
    const PackedColor back = snapped.Composite(ColorRole::Back);
    struct Candidate {
        PackedColor color;
        std::array<double, 4> distance;
    };
    std::vector<Candidate> ok;  // the candidates that meet the background: no other can serve
    for (std::uint32_t r = 0; r < 256; r += 51) {
        for (std::uint32_t g = 0; g < 256; g += 51) {
            for (std::uint32_t b = 0; b < 256; b += 51) {
                const PackedColor c = PackColor(r, g, b);
                if (!MeetsBack(c, back)) continue;
                Candidate candidate{c, {}};
                for (std::size_t i = 0; i < 4; ++i) {
                    candidate.distance[i] =
                        OklabDistance(ToOklab(c), ToOklab(snapped.Composite(kMoved[i])));
                }
                ok.push_back(candidate);
            }
        }
    }
    const std::size_t n = ok.size();
    std::vector<char> apart(n * n);
    for (std::size_t t = 0; t < n; ++t) {
        for (std::size_t l = 0; l < n; ++l) {
            apart[t * n + l] = ContrastRatio(ok[l].color, ok[t].color) >= kLinkTextRatio;
        }
    }
    double best = kInfinity;
    for (std::size_t t = 0; t < n; ++t) {
        const char* fromText = &apart[t * n];
        for (std::size_t l = 0; l < n; ++l) {
            if (!fromText[l]) continue;
            for (std::size_t v = 0; v < n; ++v) {
                if (!fromText[v]) continue;
                const double partial = ok[t].distance[0] + ok[l].distance[1] + ok[v].distance[2];
                for (std::size_t a = 0; a < n; ++a) {
                    if (fromText[a]) best = std::min(best, partial + ok[a].distance[3]);
                }
            }
        }
    }
    return best;
}

TEST(FixContrast, Rgb216IsTheBestOfEveryChoice) {
    const std::array<std::uint32_t, 5> schemes[] = {
        {0xFFFFFF, 0x595959, 0x0000FF, 0x800080, 0xFF0000},
        {0xFFFFCC, 0x999999, 0x3366FF, 0x9966CC, 0xFF6666},
        {0x333333, 0x999999, 0x6699FF, 0xCC99FF, 0xFF9966},
        {0x0000CC, 0xCCCCCC, 0xFFFF00, 0x00FFFF, 0xFF99FF},
        {0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0},  // no choice meets it all
    };
    for (const auto& hex : schemes) {
        ColorScheme scheme = Make(hex, ColorMode::Rgb216);
        ColorScheme snapped = scheme;
        ApplyColorMode(snapped);
        ClampColors(snapped);
        const double best = EveryChoice216(snapped);
        const FixOutcome result = FixContrast(scheme).outcome;
        SCOPED_TRACE(::testing::Message() << std::hex << hex[0] << " " << hex[1]);
        for (std::int32_t c : scheme.Components) EXPECT_EQ(c % 51, 0);
        EXPECT_EQ(scheme.Composite(ColorRole::Back), snapped.Composite(ColorRole::Back));
        if (best == kInfinity) {
            EXPECT_EQ(result, FixOutcome::BackgroundOnly);
            for (ColorRole role : kMoved) {
                EXPECT_TRUE(MeetsBack(scheme.Composite(role), scheme.Composite(ColorRole::Back)));
            }
        } else {
            EXPECT_EQ(result, best == 0.0 ? FixOutcome::AlreadyMet : FixOutcome::Met);
            EXPECT_TRUE(MeetsContrastTarget(scheme));
            EXPECT_NEAR(Moved(snapped, scheme), best, 1e-12);
        }
    }
}

// ---- Options: hue lines, locks, levels and the background, against trying every choice

/// A role's candidates as the fix sees them, each with its luminance and OKLab point.
struct Listed {
    PackedColor color;
    double luminance;
    Oklab lab;
};

std::vector<Listed> ListOf(const ColorScheme& s, ColorRole role, const ContrastFixOptions& o) {
    const PackedColor own = s.Composite(role);
    std::vector<PackedColor> colors;
    if (o.locked[RoleIndex(role)]) {
        colors = {own};
    } else if (s.Mode == ColorMode::Rgb216) {
        colors = detail::Colours216();
    } else if (o.method == FixMethod::KeepHue) {
        colors = detail::HueLineColours(own);
    }
    std::vector<Listed> list;
    for (PackedColor c : colors) list.push_back({c, RelativeLuminance(c), ToOklab(c)});
    return list;
}

/// The least summed distance of every choice among the listed colours that meets the target on
/// the scheme's background; kNone when none does.
double EveryListedChoice(const ColorScheme& s, const ContrastFixOptions& o) {
    const double minimum = MinimumOf(o.level);
    const double back = RelativeLuminance(s.Composite(ColorRole::Back));
    std::array<std::vector<Listed>, 4> lists;
    std::array<Oklab, 4> originals;
    for (std::size_t i = 0; i < 4; ++i) {
        lists[i] = ListOf(s, kMoved[i], o);
        originals[i] = ToOklab(s.Composite(kMoved[i]));
    }
    double best = kNone;
    for (const Listed& t : lists[0]) {
        if (LuminanceRatio(t.luminance, back) < minimum) continue;
        double sum = OklabDistance(t.lab, originals[0]);
        for (std::size_t i = 1; i < 4; ++i) {
            double least = kNone;
            for (const Listed& l : lists[i]) {
                if (LuminanceRatio(l.luminance, back) >= minimum &&
                    LuminanceRatio(l.luminance, t.luminance) >= kLinkTextRatio) {
                    least = std::min(least, OklabDistance(l.lab, originals[i]));
                }
            }
            sum += least;
        }
        best = std::min(best, sum);
    }
    return best;
}

ColorScheme RandomScheme(std::mt19937& random) {
    std::array<std::uint32_t, 5> hex{};
    for (std::uint32_t& c : hex) c = random() & 0xFFFFFF;
    if (random() % 4 == 0) {  // a grey text
        const std::uint32_t v = random() & 0xFF;
        hex[1] = v * 0x010101;
    }
    return Make(hex);
}

ContrastFixOptions RandomOptions(std::mt19937& random, FixMethod method) {
    ContrastFixOptions options;
    options.method = method;
    options.level = random() % 8 == 0 ? ContrastLevel::AAA : ContrastLevel::AA;
    for (std::size_t r = 1; r < kRoleCount; ++r) options.locked[r] = random() % 5 == 0;
    return options;
}

void ExpectLockedStay(const ColorScheme& before, const ColorScheme& after,
                      const ContrastFixOptions& o) {
    for (ColorRole role : kRoles) {
        if (o.locked[RoleIndex(role)]) {
            EXPECT_EQ(after.Composite(role), before.Composite(role));
        }
    }
}

TEST(FixContrastOptions, KeepHueIsTheBestOfEveryChoiceAlongTheHueLines) {
    std::mt19937 random(1717);
    for (int k = 0; k < 40; ++k) {
        ColorScheme scheme = RandomScheme(random);
        const ContrastFixOptions options = RandomOptions(random, FixMethod::KeepHue);
        const ColorScheme before = scheme;
        const double best = EveryListedChoice(before, options);
        const ContrastFixResult result = FixContrast(scheme, options);
        SCOPED_TRACE(::testing::Message() << "scheme " << k);
        ExpectLockedStay(before, scheme, options);
        EXPECT_EQ(scheme.Composite(ColorRole::Back), before.Composite(ColorRole::Back));
        if (best < kNone) {
            EXPECT_EQ(result.outcome, best == 0.0 ? FixOutcome::AlreadyMet : FixOutcome::Met);
            EXPECT_TRUE(MeetsContrastTarget(scheme, MinimumOf(options.level)));
            EXPECT_NEAR(Moved(before, scheme), best, 1e-12);
            EXPECT_FALSE(result.blockingPair);
        } else {
            EXPECT_EQ(result.outcome, FixOutcome::BackgroundOnly);
            EXPECT_TRUE(result.blockingPair);
        }
        const PackedColor text = before.Composite(ColorRole::Text);
        if (RedOf(text) == GreenOf(text) && GreenOf(text) == BlueOf(text)) {
            const PackedColor after = scheme.Composite(ColorRole::Text);
            EXPECT_TRUE(RedOf(after) == GreenOf(after) && GreenOf(after) == BlueOf(after));
        }
    }
}

TEST(FixContrastOptions, GreysStayGreyAndChosenColoursKeepTheirHue) {
    // Least change would turn #999999 aubergine and #777777 mint.
    for (const auto& hex :
         {std::array<std::uint32_t, 5>{0xFFFFFF, 0x999999, 0x0000FF, 0x0000FF, 0x0000FF},
          std::array<std::uint32_t, 5>{0x1E1E1E, 0x777777, 0x569CD6, 0xC586C0, 0xCE9178}}) {
        ColorScheme scheme = Make(hex);
        const ColorScheme before = scheme;
        EXPECT_EQ(FixContrast(scheme, {}).outcome, FixOutcome::Met);
        EXPECT_TRUE(MeetsContrastTarget(scheme));
        const PackedColor text = scheme.Composite(ColorRole::Text);
        EXPECT_TRUE(RedOf(text) == GreenOf(text) && GreenOf(text) == BlueOf(text))
            << std::hex << text;
        for (ColorRole role : kMoved) {
            const std::vector<PackedColor> line = detail::HueLineColours(before.Composite(role));
            EXPECT_TRUE(std::binary_search(line.begin(), line.end(), scheme.Composite(role)));
        }
        ColorScheme least = before;
        FixContrast(least);
        EXPECT_LE(Moved(before, least), Moved(before, scheme));
    }
}

TEST(FixContrastOptions, BackgroundMovesTheLeastAlongItsLineOnlyWhenItMust) {
    struct Case {
        std::array<std::uint32_t, 5> hex;
        ColorMode mode;
        ContrastLevel level;
    };
    const Case cases[] = {
        {{0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0}, ColorMode::Full, ContrastLevel::AA},
        {{0x808080, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0}, ColorMode::Full, ContrastLevel::AA},
        {{0x3366CC, 0xFFFFFF, 0xFFFF00, 0xFFCC00, 0xFF9900}, ColorMode::Full, ContrastLevel::AA},
        {{0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0}, ColorMode::Rgb216, ContrastLevel::AA},
        {{0xFFFFFF, 0x595959, 0x0000FF, 0x800080, 0xFF0000}, ColorMode::Full, ContrastLevel::AA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.hex[0] << " " << static_cast<int>(c.mode));
        ColorScheme scheme = Make(c.hex, c.mode);
        ColorScheme before = scheme;
        if (c.mode == ColorMode::Rgb216) {
            ApplyColorMode(before);
            ClampColors(before);
        }
        ContrastFixOptions options;
        options.level = c.level;
        options.moveBackground = true;
        const bool metHere = EveryListedChoice(before, options) < kNone;
        const ContrastFixResult result = FixContrast(scheme, options);
        const PackedColor back = scheme.Composite(ColorRole::Back);
        if (metHere) {
            EXPECT_NE(result.outcome, FixOutcome::BackgroundMoved);
            EXPECT_EQ(back, before.Composite(ColorRole::Back));
            continue;
        }
        ASSERT_EQ(result.outcome, FixOutcome::BackgroundMoved);
        EXPECT_TRUE(MeetsContrastTarget(scheme, MinimumOf(c.level)));
        // No background of its candidates nearer than the one chosen lets the target be met.
        const PackedColor original = before.Composite(ColorRole::Back);
        const std::vector<PackedColor> backs =
            c.mode == ColorMode::Rgb216 ? detail::Colours216() : detail::HueLineColours(original);
        EXPECT_TRUE(std::find(backs.begin(), backs.end(), back) != backs.end());
        const double moved = OklabDistance(ToOklab(back), ToOklab(original));
        for (PackedColor other : backs) {
            if (OklabDistance(ToOklab(other), ToOklab(original)) >= moved) continue;
            ColorScheme there = before;
            SetRoleHex(there, ColorRole::Back, static_cast<HexColor>(SwapRedBlue(other)));
            ClampColors(there);
            EXPECT_EQ(EveryListedChoice(there, options), kNone) << std::hex << other;
        }
        // On it, the others move the least.
        ColorScheme there = before;
        SetRoleHex(there, ColorRole::Back, static_cast<HexColor>(SwapRedBlue(back)));
        ClampColors(there);
        EXPECT_NEAR(Moved(before, scheme), EveryListedChoice(there, options), 1e-12);
    }
}

TEST(FixContrastOptions, TheBlockingPairIsNamedAsThePanelNamesIt) {
    struct Case {
        std::array<std::uint32_t, 5> hex;
        FixMethod method;
        ContrastLevel level;
        std::array<bool, kRoleCount> locked;
        bool moveBackground;
        FixOutcome outcome;
        const char* blocking;
    };
    constexpr std::array<bool, kRoleCount> kBack{true, false, false, false, false};
    constexpr std::array<bool, kRoleCount> kTextAndLink{true, true, true, false, false};
    constexpr std::array<bool, kRoleCount> kText{true, true, false, false, false};
    constexpr std::array<bool, kRoleCount> kTextAndVlink{true, true, false, true, false};
    constexpr std::array<bool, kRoleCount> kTextAndAlink{true, true, false, false, true};
    constexpr std::array<bool, kRoleCount> kLink{true, false, true, false, false};
    constexpr std::array<bool, kRoleCount> kVlink{true, false, false, true, false};
    const Case cases[] = {
        // A kept grey text falls short of white but keeps 7:1 on black; on no background can a
        // link stand both from it and from the background. The kept light link likewise.
        {{0xFFFFFF, 0x999999, 0x0000FF, 0x0000FF, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AA,
         kText,
         true,
         FixOutcome::Unchanged,
         "リンク／テキスト 3:1"},
        {{0xFFFFFF, 0x999999, 0x0000FF, 0x0000FF, 0x0000FF},
         FixMethod::LeastChange,
         ContrastLevel::AA,
         kText,
         true,
         FixOutcome::Unchanged,
         "リンク／テキスト 3:1"},
        {{0xFFFFFF, 0x000000, 0x66AAFF, 0x0000FF, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AA,
         kLink,
         true,
         FixOutcome::Unchanged,
         "リンク／テキスト 3:1"},
        {{0xFFFFFF, 0x000000, 0x0000FF, 0x66AAFF, 0x0000FF},
         FixMethod::LeastChange,
         ContrastLevel::AA,
         kVlink,
         true,
         FixOutcome::Unchanged,
         "Ｖリンク／テキスト 3:1"},
        // On this background alone it is the text that falls short.
        {{0xFFFFFF, 0x999999, 0x0000FF, 0x0000FF, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AA,
         kText,
         false,
         FixOutcome::BackgroundOnly,
         "テキスト 4.5:1"},
        // Mid grey keeps 7:1 from neither black nor white: the text itself stands in the way.
        {{0xFFFFFF, 0x777777, 0x0000FF, 0x0000FF, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AAA,
         kText,
         true,
         FixOutcome::Unchanged,
         "テキスト 7:1"},
        // Dark text and a light link, both kept, each fall short of one extreme: the one that
        // falls short of this background is named.
        {{0xFFFFFF, 0x333333, 0xEEEEEE, 0x0000FF, 0x0000FF},
         FixMethod::LeastChange,
         ContrastLevel::AA,
         kTextAndLink,
         true,
         FixOutcome::Unchanged,
         "リンク 4.5:1"},
        // Black text kept, AAA: no background leaves links 3:1 from it; on a light one (as here)
        // that is what stands in the way, on a dark one the text itself.
        {{0xFFFFFF, 0x000000, 0x0000FF, 0x0000FF, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AAA,
         kText,
         true,
         FixOutcome::Unchanged,
         "リンク／テキスト 3:1"},
        {{0xFFFFFF, 0x000000, 0x0000FF, 0x000000, 0x0000FF},
         FixMethod::LeastChange,
         ContrastLevel::AA,
         kTextAndVlink,
         false,
         FixOutcome::BackgroundOnly,
         "Ｖリンク／テキスト 3:1"},
        {{0xFFFFFF, 0x000000, 0x0000FF, 0x000000, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AA,
         kTextAndVlink,
         true,
         FixOutcome::Unchanged,
         "Ｖリンク／テキスト 3:1"},
        {{0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0},
         FixMethod::LeastChange,
         ContrastLevel::AA,
         kBack,
         false,
         FixOutcome::BackgroundOnly,
         "リンク／テキスト 3:1"},
        {{0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0},
         FixMethod::KeepHue,
         ContrastLevel::AA,
         kBack,
         false,
         FixOutcome::BackgroundOnly,
         "リンク／テキスト 3:1"},
        {{0x808080, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
         FixMethod::KeepHue,
         ContrastLevel::AAA,
         kBack,
         false,
         FixOutcome::BackgroundOnly,
         "テキスト 7:1"},
        {{0xFFFFFF, 0x777777, 0x0000FF, 0x0000FF, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AA,
         kText,
         false,
         FixOutcome::BackgroundOnly,
         "テキスト 4.5:1"},
        {{0xFFFFFF, 0x000000, 0x000000, 0x0000FF, 0x0000FF},
         FixMethod::LeastChange,
         ContrastLevel::AA,
         kTextAndLink,
         true,
         FixOutcome::Unchanged,
         "リンク／テキスト 3:1"},
        {{0xFFFFFF, 0x000000, 0x0000FF, 0x0000FF, 0x0000FF},
         FixMethod::KeepHue,
         ContrastLevel::AAA,
         kBack,
         true,
         FixOutcome::Unchanged,
         "リンク／テキスト 3:1"},
        // A kept link too light for the white background: it is the one named, whichever it is.
        {{0xFFFFFF, 0x000000, 0x0000FF, 0xCCCCCC, 0x0000FF},
         FixMethod::LeastChange,
         ContrastLevel::AA,
         kTextAndVlink,
         false,
         FixOutcome::BackgroundOnly,
         "Ｖリンク 4.5:1"},
        {{0xFFFFFF, 0x000000, 0x0000FF, 0x0000FF, 0xDDDDDD},
         FixMethod::KeepHue,
         ContrastLevel::AA,
         kTextAndAlink,
         true,
         FixOutcome::Unchanged,
         "Ａリンク 4.5:1"},
    };
    for (const Case& c : cases) {
        ColorScheme scheme = Make(c.hex);
        const ColorScheme before = scheme;
        const ContrastFixResult result =
            FixContrast(scheme, {c.method, c.level, c.locked, c.moveBackground});
        SCOPED_TRACE(c.blocking);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(BlockingPairText(result), c.blocking);
        ExpectLockedStay(before, scheme, {c.method, c.level, c.locked, c.moveBackground});
        if (c.outcome == FixOutcome::Unchanged) {
            EXPECT_EQ(scheme, before);
        }
    }
}

}  // namespace
}  // namespace colvane::testing
