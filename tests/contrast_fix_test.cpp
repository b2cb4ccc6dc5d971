#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "scheme/color_operations.h"
#include "scheme/contrast.h"
#include "scheme/contrast_fix.h"
#include "scheme/oklab.h"
#include "scheme/srgb.h"
#include "tests/contrast_target.h"

namespace colvane {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::array<ColorRole, 4> kMoved{ColorRole::Text, ColorRole::Link, ColorRole::Vlink,
                                          ColorRole::Alink};

ColorScheme Make(std::array<std::uint32_t, 5> hex, ColorMode mode = ColorMode::Full) {
    ColorScheme scheme;
    for (std::size_t i = 0; i < kRoleCount; ++i) {
        SetRoleHex(scheme, kRoles[i], static_cast<HexColor>(hex[i]));
    }
    scheme.Mode = mode;
    ClampColors(scheme);
    return scheme;
}

bool MeetsBack(PackedColor color, PackedColor back) { return ContrastRatio(color, back) >= 4.5; }

using testing::MeetsContrastTarget;

/// The summed OKLab distance of the four moved colours from where they were.
double Moved(const ColorScheme& before, const ColorScheme& after) {
    double sum = 0.0;
    for (ColorRole role : kMoved) {
        sum += OklabDistance(ToOklab(after.Composite(role)), ToOklab(before.Composite(role)));
    }
    return sum;
}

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
            apart[t * n + l] = ContrastRatio(ok[l].color, ok[t].color) >= 3.0;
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

// ---- Full colour against a slow exact reference

/// Every 24-bit colour with its relative luminance and OKLab point, sorted by luminance.
struct AllColours {
    std::vector<double> luminance;
    std::vector<PackedColor> color;
    std::vector<Oklab> lab;

    AllColours() {
        constexpr std::size_t kCount = 1u << 24;
        std::array<double, 256> linear{};
        for (std::uint32_t i = 0; i < 256; ++i) linear[i] = LinearChannel(i);
        std::vector<std::pair<double, PackedColor>> order(kCount);
        for (std::uint32_t i = 0; i < kCount; ++i) {
            const PackedColor c = i;
            order[i] = {RelativeLuminance(c), c};
        }
        std::sort(order.begin(), order.end());
        luminance.resize(kCount);
        color.resize(kCount);
        lab.resize(kCount);
        for (std::size_t i = 0; i < kCount; ++i) {
            luminance[i] = order[i].first;
            color[i] = order[i].second;
            const PackedColor c = color[i];
            lab[i] = OklabOfLinear(linear[RedOf(c)], linear[GreenOf(c)], linear[BlueOf(c)]);
        }
    }
    static const AllColours& Get() {
        static const AllColours all;
        return all;
    }
};

/// The least summed distance over all choices that meet the whole target, by sweeping every
/// text colour in luminance order and keeping, for each link, the running least distance of the
/// luminances that text allows.
double SlowReference(const ColorScheme& scheme) {
    const AllColours& all = AllColours::Get();
    const std::size_t n = all.luminance.size();
    const double yBack = RelativeLuminance(scheme.Composite(ColorRole::Back));
    auto apart = [](double y1, double y2, double minimum) {
        return LuminanceRatio(y1, y2) >= minimum;
    };
    std::array<Oklab, 4> targets;
    for (std::size_t i = 0; i < 4; ++i) targets[i] = ToOklab(scheme.Composite(kMoved[i]));
    auto distance = [&](std::size_t at, std::size_t role) {
        return OklabDistance(all.lab[at], targets[role]);
    };
    // Luminance order: [0, darkEnd) meets the background darker, [lightBegin, n) lighter.
    std::size_t darkEnd = 0;
    while (darkEnd < n && all.luminance[darkEnd] <= yBack &&
           apart(all.luminance[darkEnd], yBack, 4.5)) {
        ++darkEnd;
    }
    std::size_t lightBegin = n;
    while (lightBegin > 0 && all.luminance[lightBegin - 1] >= yBack &&
           apart(all.luminance[lightBegin - 1], yBack, 4.5)) {
        --lightBegin;
    }

    // linkCost[i]: the links' least summed distance for the text at sorted place i.
    std::vector<double> linkCost(n, 0.0);
    std::vector<double> least(n);
    for (std::size_t role = 1; role < 4; ++role) {
        std::fill(least.begin(), least.end(), kInfinity);
        double darkAll = kInfinity, lightAll = kInfinity;
        for (std::size_t k = 0; k < darkEnd; ++k) darkAll = std::min(darkAll, distance(k, role));
        for (std::size_t k = lightBegin; k < n; ++k)
            lightAll = std::min(lightAll, distance(k, role));
        // Dark text, rising: links darker than it by 3 (a growing prefix).
        double running = kInfinity;
        std::size_t k = 0;
        for (std::size_t i = 0; i < darkEnd; ++i) {
            while (k < i && apart(all.luminance[k], all.luminance[i], 3.0)) {
                running = std::min(running, distance(k++, role));
            }
            least[i] = std::min(running, lightAll);
        }
        // Dark text, falling: links lighter than it by 3 yet darker than the background.
        running = kInfinity;
        k = darkEnd;
        for (std::size_t i = darkEnd; i-- > 0;) {
            while (k > i + 1 && apart(all.luminance[k - 1], all.luminance[i], 3.0)) {
                running = std::min(running, distance(--k, role));
            }
            least[i] = std::min(least[i], running);
        }
        // Light text, falling: links lighter than it by 3 (a growing suffix).
        running = kInfinity;
        k = n;
        for (std::size_t i = n; i-- > lightBegin;) {
            while (k > i + 1 && apart(all.luminance[k - 1], all.luminance[i], 3.0)) {
                running = std::min(running, distance(--k, role));
            }
            least[i] = std::min(running, darkAll);
        }
        // Light text, rising: links darker than it by 3 yet lighter than the background.
        running = kInfinity;
        k = lightBegin;
        for (std::size_t i = lightBegin; i < n; ++i) {
            while (k < i && apart(all.luminance[k], all.luminance[i], 3.0)) {
                running = std::min(running, distance(k++, role));
            }
            least[i] = std::min(least[i], running);
        }
        for (std::size_t i = 0; i < n; ++i) linkCost[i] += least[i];
    }
    double best = kInfinity;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= darkEnd && i < lightBegin) continue;
        if (linkCost[i] < best) best = std::min(best, distance(i, 0) + linkCost[i]);
    }
    return best;
}

/// The least distance from the original to a colour that meets the background alone.
double NearestMeetingBack(PackedColor original, PackedColor back) {
    const AllColours& all = AllColours::Get();
    const double yBack = RelativeLuminance(back);
    const Oklab target = ToOklab(original);
    double best = kInfinity;
    for (std::size_t i = 0; i < all.luminance.size(); ++i) {
        if (LuminanceRatio(all.luminance[i], yBack) >= 4.5) {
            best = std::min(best, OklabDistance(all.lab[i], target));
        }
    }
    return best;
}

TEST(FallbackSlowReference, EachColourIsTheNearestThatMeetsTheBackground) {
    for (const auto& hex :
         {std::array<std::uint32_t, 5>{0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0},
          std::array<std::uint32_t, 5>{0x8A8A8A, 0x777777, 0xFFFFFF, 0x2040A0, 0xC08000}}) {
        ColorScheme scheme = Make(hex);
        const ColorScheme before = scheme;
        EXPECT_EQ(FixContrast(scheme).outcome, FixOutcome::BackgroundOnly);
        const PackedColor back = before.Composite(ColorRole::Back);
        for (ColorRole role : kMoved) {
            const double moved =
                OklabDistance(ToOklab(scheme.Composite(role)), ToOklab(before.Composite(role)));
            EXPECT_TRUE(MeetsBack(scheme.Composite(role), back));
            EXPECT_NEAR(moved, NearestMeetingBack(before.Composite(role), back), 1e-12)
                << static_cast<int>(role);
        }
    }
}

struct FullCase {
    const char* name;
    std::array<std::uint32_t, 5> hex;
};

class FullColourSlowReference : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullColourSlowReference, IsTheExactOptimum) {
    ColorScheme scheme = Make(GetParam().hex);
    const ColorScheme before = scheme;
    const double best = SlowReference(before);
    ASSERT_LT(best, kInfinity);
    EXPECT_EQ(FixContrast(scheme).outcome, FixOutcome::Met);
    EXPECT_TRUE(MeetsContrastTarget(scheme));
    EXPECT_EQ(scheme.Composite(ColorRole::Back), before.Composite(ColorRole::Back));
    EXPECT_NEAR(Moved(before, scheme), best, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, FullColourSlowReference,
    ::testing::Values(
        FullCase{"GreyTextBlueLinks", {0xFFFFFF, 0x595959, 0x0000FF, 0x0000FF, 0x0000FF}},
        FullCase{"DarkEditor", {0x1E1E1E, 0xD4D4D4, 0x569CD6, 0xC586C0, 0xCE9178}},
        FullCase{"SaturatedLinks", {0xFFFFFF, 0x333333, 0xFF0000, 0x00FF00, 0x0000FF}},
        FullCase{"VeryDarkBack", {0x0A0A0A, 0x767676, 0x2040FF, 0x8000FF, 0xFF0000}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace colvane
