// The contrast fix against slow exact references over all 16,777,216 colours, and the parts that
// are checked against every colour: these run in the normal build only (CTest label "slow").
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "scheme/color_operations.h"
#include "scheme/contrast.h"
#include "scheme/contrast_fix.h"
#include "scheme/contrast_fix_feasibility.h"
#include "scheme/oklab.h"
#include "scheme/srgb.h"
#include "tests/contrast_target.h"

namespace colvane::testing {
namespace {

constexpr auto kMoved = kMovedRoles;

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

/// What the reference is asked: the minimum against the background, and the locked colours
/// among text and links.
struct Asked {
    double minimum = kAaRatio;
    std::array<bool, 4> locked{};
};

/// The least summed distance over all choices that meet the whole target, by sweeping every
/// text colour in luminance order and keeping, for each link, the running least distance of the
/// luminances that text allows. A locked colour is the only choice of its role.
double SlowReference(const ColorScheme& scheme, const Asked& asked = {}) {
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
           apart(all.luminance[darkEnd], yBack, asked.minimum)) {
        ++darkEnd;
    }
    std::size_t lightBegin = n;
    while (lightBegin > 0 && all.luminance[lightBegin - 1] >= yBack &&
           apart(all.luminance[lightBegin - 1], yBack, asked.minimum)) {
        --lightBegin;
    }

    // linkCost[i]: the links' least summed distance for the text at sorted place i.
    std::vector<double> linkCost(n, 0.0);
    std::vector<double> least(n);
    for (std::size_t role = 1; role < 4; ++role) {
        if (asked.locked[role]) {
            const double y = RelativeLuminance(scheme.Composite(kMoved[role]));
            const bool meetsBack = apart(y, yBack, asked.minimum);
            for (std::size_t i = 0; i < n; ++i) {
                if (!(meetsBack && apart(y, all.luminance[i], kLinkTextRatio))) linkCost[i] = kNone;
            }
            continue;
        }
        std::fill(least.begin(), least.end(), kNone);
        double darkAll = kNone, lightAll = kNone;
        for (std::size_t k = 0; k < darkEnd; ++k) darkAll = std::min(darkAll, distance(k, role));
        for (std::size_t k = lightBegin; k < n; ++k)
            lightAll = std::min(lightAll, distance(k, role));
        // Dark text, rising: links darker than it by 3 (a growing prefix).
        double running = kNone;
        std::size_t k = 0;
        for (std::size_t i = 0; i < darkEnd; ++i) {
            while (k < i && apart(all.luminance[k], all.luminance[i], kLinkTextRatio)) {
                running = std::min(running, distance(k++, role));
            }
            least[i] = std::min(running, lightAll);
        }
        // Dark text, falling: links lighter than it by 3 yet darker than the background.
        running = kNone;
        k = darkEnd;
        for (std::size_t i = darkEnd; i-- > 0;) {
            while (k > i + 1 && apart(all.luminance[k - 1], all.luminance[i], kLinkTextRatio)) {
                running = std::min(running, distance(--k, role));
            }
            least[i] = std::min(least[i], running);
        }
        // Light text, falling: links lighter than it by 3 (a growing suffix).
        running = kNone;
        k = n;
        for (std::size_t i = n; i-- > lightBegin;) {
            while (k > i + 1 && apart(all.luminance[k - 1], all.luminance[i], kLinkTextRatio)) {
                running = std::min(running, distance(--k, role));
            }
            least[i] = std::min(running, darkAll);
        }
        // Light text, rising: links darker than it by 3 yet lighter than the background.
        running = kNone;
        k = lightBegin;
        for (std::size_t i = lightBegin; i < n; ++i) {
            while (k < i && apart(all.luminance[k], all.luminance[i], kLinkTextRatio)) {
                running = std::min(running, distance(k++, role));
            }
            least[i] = std::min(least[i], running);
        }
        for (std::size_t i = 0; i < n; ++i) linkCost[i] += least[i];
    }
    double best = kNone;
    const PackedColor text = scheme.Composite(ColorRole::Text);
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= darkEnd && i < lightBegin) continue;
        if (asked.locked[0] && all.color[i] != text) continue;
        if (linkCost[i] < best) best = std::min(best, distance(i, 0) + linkCost[i]);
    }
    return best;
}

/// The least distance from the original to a colour that meets the background alone.
double NearestMeetingBack(PackedColor original, PackedColor back, double minimum = kAaRatio) {
    const AllColours& all = AllColours::Get();
    const double yBack = RelativeLuminance(back);
    const Oklab target = ToOklab(original);
    double best = kNone;
    for (std::size_t i = 0; i < all.luminance.size(); ++i) {
        if (LuminanceRatio(all.luminance[i], yBack) >= minimum) {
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
    ASSERT_LT(best, kNone);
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

// ---- The luminances of every colour

TEST(FeasibilitySlowReference, EveryColourAnswersAsTheSortedLuminancesDo) {
    const AllColours& all = AllColours::Get();
    const detail::ColorSpace space;
    const detail::Luminances every(space);
    std::mt19937_64 random(99);
    for (int i = 0; i < 40; ++i) {
        const double y = i == 0   ? 0.0
                         : i == 1 ? space.White()
                         : i < 10 ? all.luminance[random() % all.luminance.size()]
                                  : std::uniform_real_distribution<double>(-0.01, 1.01)(random);
        const auto above = std::lower_bound(all.luminance.begin(), all.luminance.end(), y);
        EXPECT_EQ(every.AtOrAbove(y, false), above == all.luminance.end() ? kNone : *above) << y;
        const auto below = std::upper_bound(all.luminance.begin(), all.luminance.end(), y);
        EXPECT_EQ(every.AtOrBelow(y, false), below == all.luminance.begin() ? -kNone : *(below - 1))
            << y;
    }
}

// ---- Seeded random schemes, with locks and both levels

TEST(RandomSlowReference, LeastChangeIsExactWithLocksAndLevels) {
    std::mt19937 random(4242);
    for (int k = 0; k < 24; ++k) {
        std::array<std::uint32_t, 5> hex{};
        for (std::uint32_t& c : hex) c = random() & 0xFFFFFF;
        ColorScheme scheme = Make(hex);
        ContrastFixOptions options;
        options.method = FixMethod::LeastChange;
        options.level = k % 6 == 5 ? ContrastLevel::AAA : ContrastLevel::AA;
        Asked asked{MinimumOf(options.level), {}};
        for (std::size_t i = 0; i < 4; ++i) {
            asked.locked[i] = random() % 4 == 0;
            options.locked[RoleIndex(kMoved[i])] = asked.locked[i];
        }
        const ColorScheme before = scheme;
        const double best = SlowReference(before, asked);
        const ContrastFixResult result = FixContrast(scheme, options);
        SCOPED_TRACE(::testing::Message()
                     << "scheme " << k << std::hex << " " << hex[0] << " " << hex[1] << " "
                     << hex[2] << " " << hex[3] << " " << hex[4]);
        EXPECT_EQ(scheme.Composite(ColorRole::Back), before.Composite(ColorRole::Back));
        const PackedColor back = before.Composite(ColorRole::Back);
        for (std::size_t i = 0; i < 4; ++i) {
            const PackedColor was = before.Composite(kMoved[i]);
            const PackedColor now = scheme.Composite(kMoved[i]);
            if (asked.locked[i]) {
                EXPECT_EQ(now, was);
            } else if (best == kNone) {
                // Each the nearest that meets the background alone, or as it was.
                const double nearest = NearestMeetingBack(was, back, asked.minimum);
                EXPECT_NEAR(OklabDistance(ToOklab(now), ToOklab(was)),
                            nearest == kNone ? 0.0 : nearest, 1e-12);
            }
        }
        if (best < kNone) {
            EXPECT_EQ(result.outcome, best == 0.0 ? FixOutcome::AlreadyMet : FixOutcome::Met);
            EXPECT_TRUE(MeetsContrastTarget(scheme, asked.minimum));
            EXPECT_NEAR(Moved(before, scheme), best, 1e-12);
        } else {
            EXPECT_EQ(result.outcome, FixOutcome::BackgroundOnly);
            EXPECT_TRUE(result.blockingPair);
        }
    }
}

TEST(RandomSlowReference, ALockedLinkLeavesTheTextExactlyTheRoomItAllows) {
    // A locked link that some text boxes clear only in part: a bound that took the box's
    // nearer text for the whole box would drop the best text here.
    ColorScheme scheme = Make({0xD9ECB9, 0xDADD8E, 0x8D0A17, 0x496E48, 0x34D159});
    ContrastFixOptions options;
    options.method = FixMethod::LeastChange;
    options.locked[RoleIndex(ColorRole::Vlink)] = true;
    const ColorScheme before = scheme;
    const double best = SlowReference(before, {kAaRatio, {false, false, true, false}});
    ASSERT_LT(best, kNone);
    EXPECT_EQ(FixContrast(scheme, options).outcome, FixOutcome::Met);
    EXPECT_EQ(scheme.Composite(ColorRole::Vlink), before.Composite(ColorRole::Vlink));
    EXPECT_NEAR(Moved(before, scheme), best, 1e-12);
}

// ---- The background moved under least change

TEST(BackgroundSlowReference, MovesToTheNearestBackgroundThatAllowsTheTarget) {
    const AllColours& all = AllColours::Get();
    // Every colour's luminance as a list: the feasibility of one background, exactly.
    const detail::Luminances every(std::vector<double>(all.luminance.begin(), all.luminance.end()));
    for (const auto& hex :
         {std::array<std::uint32_t, 5>{0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0},
          std::array<std::uint32_t, 5>{0x777777, 0x000000, 0xFFFFFF, 0x2040A0, 0xC08000}}) {
        ColorScheme scheme = Make(hex);
        const ColorScheme before = scheme;
        ContrastFixOptions options;
        options.method = FixMethod::LeastChange;
        options.moveBackground = true;
        ASSERT_EQ(FixContrast(scheme, options).outcome, FixOutcome::BackgroundMoved);
        EXPECT_TRUE(MeetsContrastTarget(scheme));
        const Oklab original = ToOklab(before.Composite(ColorRole::Back));
        const PackedColor back = scheme.Composite(ColorRole::Back);
        const double moved = OklabDistance(ToOklab(back), original);
        const detail::TextAndLinks<const detail::Luminances*> roles{&every,
                                                                    {&every, &every, &every}};
        const double white = all.luminance.back();
        for (std::size_t i = 0; i < all.color.size(); ++i) {
            if (OklabDistance(all.lab[i], original) >= moved) continue;
            const double y = all.luminance[i];
            ASSERT_FALSE(
                detail::FeasibleOn(roles, y, y, kAaRatio, white, detail::Precision::Exact).possible)
                << std::hex << all.color[i];
        }
        // On it, the others move the least.
        ColorScheme there = before;
        SetRoleHex(there, ColorRole::Back, static_cast<HexColor>(SwapRedBlue(back)));
        ClampColors(there);
        EXPECT_NEAR(Moved(before, scheme), SlowReference(there), 1e-12);
    }
}

}  // namespace
}  // namespace colvane::testing
