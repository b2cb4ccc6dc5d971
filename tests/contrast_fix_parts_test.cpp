// The contrast fix's parts, each against brute force: thresholds, boxes and their bounds, the
// nearest-colour sweeps, the listed search, the hue lines and the feasibility of a background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "scheme/contrast.h"
#include "scheme/contrast_fix_feasibility.h"
#include "scheme/contrast_fix_hue_lines.h"
#include "scheme/contrast_fix_lists.h"
#include "scheme/srgb.h"

namespace colvane::detail {
namespace {

std::mt19937_64& Random() {
    static std::mt19937_64 random(20261215);
    return random;
}
double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(Random());
}
int Level(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Random()); }

// ---- Thresholds

TEST(Thresholds, LastHoldingFindsTheLastDoubleOfAnyMonotonePredicate) {
    for (int i = 0; i < 2000; ++i) {
        const double lo = i % 3 == 0 ? 0.0 : Uniform(0.0, 0.5);
        const double hi = lo + (i % 5 == 0 ? 1e-300 * Level(1, 9) : Uniform(1e-12, 1.0));
        const double last = std::nextafter(Uniform(lo, hi), lo);
        const double guess = i % 2 == 0 ? Uniform(-1.0, 2.0) : last;
        const double found = LastHolding(lo, hi, guess, [&](double y) { return y <= last; });
        ASSERT_EQ(found, std::max(last, lo)) << lo << " " << hi << " " << guess;
    }
}

TEST(Thresholds, SpansHoldTheirEnds) {
    // A threshold is the luminance that just meets a ratio: it belongs to its span.
    const Span span{0.2, 0.4};
    const struct {
        double y;
        bool holds;
    } kPoints[] = {{0.2, true}, {0.4, true}, {0.3, true}, {0.19999, false}, {0.40001, false}};
    for (const auto& [y, holds] : kPoints) EXPECT_EQ(span.Holds(y), holds) << y;
    const struct {
        double lo, hi;
        bool meets;
    } kRanges[] = {{0.4, 0.5, true},
                   {0.1, 0.2, true},
                   {0.0, 1.0, true},
                   {0.41, 0.5, false},
                   {0.1, 0.19, false}};
    for (const auto& [lo, hi, meets] : kRanges) EXPECT_EQ(span.Meets(lo, hi), meets) << lo;
    EXPECT_FALSE((Span{0.4, 0.2}.Meets(0.0, 1.0)));  // an empty span meets nothing
}

TEST(Thresholds, ClearanceIsExactOnBothSides) {
    const double white = ColorSpace().White();
    for (int i = 0; i < 500; ++i) {
        const double reference = i < 2 ? i * white : Uniform(0.0, white);
        for (const double minimum : {kAaRatio, kAaaRatio, kLinkTextRatio}) {
            const Clearance c = ClearanceOf(reference, minimum, white);
            auto meets = [&](double y) { return LuminanceRatio(y, reference) >= minimum; };
            if (c.below >= 0.0) {
                EXPECT_TRUE(meets(c.below));
                EXPECT_FALSE(meets(std::nextafter(c.below, 2.0)));
            } else {
                EXPECT_FALSE(meets(0.0));
            }
            if (c.above <= white) {
                EXPECT_TRUE(meets(c.above));
                EXPECT_FALSE(meets(std::nextafter(c.above, -1.0)));
            } else {
                EXPECT_FALSE(meets(white));
            }
        }
    }
}

// ---- Boxes and their bounds

struct RandomBox {
    Rgb lo, hi;
};
RandomBox MakeRandomBox(int extent) {
    RandomBox b;
    for (std::size_t c = 0; c < 3; ++c) {
        const int first = Level(0, 255 - extent);
        b.lo[c] = static_cast<std::uint8_t>(first);
        b.hi[c] = static_cast<std::uint8_t>(first + Level(0, extent));
    }
    return b;
}
template <class F>
void ForEachColour(const Rgb& lo, const Rgb& hi, F f) {
    for (int r = lo[0]; r <= hi[0]; ++r) {
        for (int g = lo[1]; g <= hi[1]; ++g) {
            for (int b = lo[2]; b <= hi[2]; ++b) {
                f(Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                      static_cast<std::uint8_t>(b)});
            }
        }
    }
}

TEST(Boxes, ClipKeepsEveryColourOfTheSpanAndTightBounds) {
    const ColorSpace space;
    for (int i = 0; i < 400; ++i) {
        const RandomBox box = MakeRandomBox(12);
        const double a = space.Luminance(box.lo), b = space.Luminance(box.hi);
        // Ends that are some colour's luminance exactly, as the thresholds often are, or any.
        auto someColour = [&] {
            Rgb c;
            for (std::size_t k = 0; k < 3; ++k)
                c[k] = static_cast<std::uint8_t>(Level(box.lo[k], box.hi[k]));
            return space.Luminance(c);
        };
        const double from = i % 2 == 0 ? someColour() : Uniform(a - 0.01, b);
        const Span s{from, i % 3 == 0 ? std::max(from, someColour()) : Uniform(from, b + 0.01)};
        Rgb lo = box.lo, hi = box.hi;
        const bool any = space.Clip(lo, hi, s);
        Rgb seenLo{255, 255, 255}, seenHi{0, 0, 0};
        bool seen = false;
        ForEachColour(box.lo, box.hi, [&](const Rgb& c) {
            if (!s.Holds(space.Luminance(c))) return;
            seen = true;
            for (std::size_t k = 0; k < 3; ++k) {
                seenLo[k] = std::min(seenLo[k], c[k]);
                seenHi[k] = std::max(seenHi[k], c[k]);
            }
        });
        ASSERT_EQ(any || seen, any) << "a colour of the span was dropped";
        if (!seen) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            ASSERT_LE(lo[k], seenLo[k]);
            ASSERT_GE(hi[k], seenHi[k]);
            ASSERT_GE(lo[k], box.lo[k]);
            ASSERT_LE(hi[k], box.hi[k]);
        }
    }
}

TEST(Boxes, HullBoundIsTheDistanceOfOneColourAndNeverAboveForMore) {
    const ColorSpace space;
    for (int i = 0; i < 300; ++i) {
        const RandomBox rb = MakeRandomBox(i % 2 == 0 ? 0 : 6);
        const Box box = MakeBox(space, rb.lo, rb.hi, WholeCube(space));
        const PackedColor original = static_cast<PackedColor>(Random()() & 0xFFFFFF);
        const Oklab target = ToOklab(original);
        const double bound = HullDistance(box, target);
        double least = kInfinity;
        ForEachColour(rb.lo, rb.hi, [&](const Rgb& c) {
            least = std::min(least, OklabDistance(ToOklab(Pack(c)), target));
        });
        if (box.OneColour()) {
            ASSERT_EQ(bound, least);
        } else {
            ASSERT_LE(bound, least);
            ASSERT_GT(bound, least - 0.05);  // a bound, not a guess
        }
    }
}

TEST(Boxes, PlaneBoundNeverExceedsTheNearestColourOfTheSpan) {
    const ColorSpace space;
    int tighter = 0, cases = 0;
    for (int i = 0; i < 3000; ++i) {
        // Mostly small boxes, as the searches meet them near their answers; some larger.
        const RandomBox rb = MakeRandomBox(i % 10 == 0 ? 40 : i % 3 == 0 ? 1 : 8);
        Rgb lo = rb.lo, hi = rb.hi;
        const double a = space.Luminance(lo), b = space.Luminance(hi);
        // A span that cuts the box somewhere, or holds it whole.
        const double cut = Uniform(a, b);
        const Span span = i % 4 == 0   ? Span{0.0, space.White()}
                          : i % 2 == 0 ? Span{cut, space.White()}
                                       : Span{0.0, cut};
        if (!space.Clip(lo, hi, span)) continue;
        const Box box = MakeBox(space, lo, hi, WholeCube(space));
        const PackedColor original = static_cast<PackedColor>(Random()() & 0xFFFFFF);
        const Oklab target = ToOklab(original);
        double least = kInfinity;
        ForEachColour(lo, hi, [&](const Rgb& c) {
            if (span.Holds(space.Luminance(c))) {
                least = std::min(least, OklabDistance(ToOklab(Pack(c)), target));
            }
        });
        if (least == kInfinity) continue;
        const double plane = PlaneDistance(space, box, target, span);
        const double bound = BoxBound(space, box, target, span);
        ASSERT_LE(plane, least + 1e-12) << i;
        if (box.OneColour()) {
            ASSERT_EQ(bound, least);
            continue;
        }
        ASSERT_LE(bound, least);
        ASSERT_GE(bound, HullDistance(box, target));
        ++cases;
        if (plane > HullDistance(box, target) + 1e-6) ++tighter;
        if (std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) <= 1) {
            // Two levels apart at most: within a hair of the truth.
            ASSERT_GT(plane, least - 2e-3) << i;
        }
    }
    // The plane is worth its cost: it says more than the hull for most boxes.
    EXPECT_GT(tighter * 2, cases);
}

TEST(Boxes, HalvesSplitTheHeaviestChannelAtItsMiddleWithoutLosingAColour) {
    const ColorSpace space;
    using Split = std::array<std::array<Rgb, 2>, 2> (*)(const Box&);
    const struct {
        Split split;
        std::array<double, 3> weights;
    } kSplits[] = {{Halves, {1, 1, 1}}, {LuminanceHalves, kLuminanceWeights}};
    for (const auto& [split, weights] : kSplits) {
        for (int i = 0; i < 300; ++i) {
            const RandomBox rb = MakeRandomBox(i % 2 == 0 ? 9 : 40);
            const Box box = MakeBox(space, rb.lo, rb.hi, WholeCube(space));
            if (box.OneColour()) continue;
            std::size_t axis = 0;
            for (std::size_t k = 1; k < 3; ++k) {
                if ((rb.hi[k] - rb.lo[k]) * weights[k] >
                    (rb.hi[axis] - rb.lo[axis]) * weights[axis])
                    axis = k;
            }
            const auto halves = split(box);
            // Every colour of the box in exactly one half.
            ForEachColour(rb.lo, rb.hi, [&](const Rgb& c) {
                int in = 0;
                for (const auto& [lo, hi] : halves) {
                    bool inside = true;
                    for (std::size_t k = 0; k < 3; ++k)
                        inside = inside && lo[k] <= c[k] && c[k] <= hi[k];
                    in += inside;
                }
                ASSERT_EQ(in, 1);
            });
            // Cut across that channel at its middle, the others whole.
            for (std::size_t k = 0; k < 3; ++k) {
                if (k == axis) {
                    EXPECT_EQ(halves[0][1][k], (rb.lo[k] + rb.hi[k]) / 2);
                    EXPECT_EQ(halves[1][0][k], halves[0][1][k] + 1);
                } else {
                    EXPECT_EQ(halves[0][1][k], rb.hi[k]);
                    EXPECT_EQ(halves[1][0][k], rb.lo[k]);
                }
            }
        }
    }
}

// ---- Nearest-colour sweeps

/// Every colour whose luminance lies in the span, by brute force.
std::vector<std::pair<double, PackedColor>> ColoursIn(const ColorSpace& space, const Span& span) {
    std::vector<std::pair<double, PackedColor>> found;
    ForEachColour({0, 0, 0}, {255, 255, 255}, [&](const Rgb& c) {
        const double y = space.Luminance(c);
        if (span.Holds(y)) found.push_back({y, Pack(c)});
    });
    return found;
}

TEST(Sweeps, FrontierAnswersInOrderOfDistanceAsTheBruteForceDoes) {
    const ColorSpace space;
    for (int i = 0; i < 2; ++i) {
        const double lo = Uniform(0.0, 0.9);
        const Span region{lo, lo + 0.004};
        const auto colours = ColoursIn(space, region);
        const Oklab target = ToOklab(static_cast<PackedColor>(Random()() & 0xFFFFFF));
        for (const Direction direction : {Direction::Downward, Direction::Upward}) {
            Frontier frontier(space, target, region, direction);
            double previous = -1.0;
            for (int step = 0; step <= 40; ++step) {
                const double v = direction == Direction::Downward
                                     ? region.hi - step * (region.hi - region.lo) / 40.0
                                     : region.lo + step * (region.hi - region.lo) / 40.0;
                double least = kInfinity;
                for (const auto& [y, c] : colours) {
                    const bool beyond = direction == Direction::Downward ? y <= v : y >= v;
                    if (beyond) least = std::min(least, OklabDistance(ToOklab(c), target));
                }
                const double bound = frontier.LowerBound(v);
                const Nearest found = frontier.At(v);
                ASSERT_EQ(found.distance, least) << "step " << step;
                ASSERT_LE(bound, least);
                ASSERT_GE(found.distance, previous);  // moving v on only takes colours away
                previous = found.distance;
            }
        }
    }
}

TEST(Sweeps, NearestInSpanAndSpanFamiliesAgreeWithBruteForce) {
    const ColorSpace space;
    const Grid grid(space.White());
    for (int i = 0; i < 2; ++i) {
        const double fixed = Uniform(0.05, 0.95);
        const Oklab target = ToOklab(static_cast<PackedColor>(Random()() & 0xFFFFFF));
        const auto colours = ColoursIn(space, {fixed - 0.01, fixed + 0.01});
        SpanFamily down(space, grid, target, fixed, Direction::Upward);  // [v, fixed]
        SpanFamily up(space, grid, target, fixed, Direction::Downward);  // [fixed, v]
        for (const double v : {fixed - 0.01, fixed - 0.003, fixed, fixed + 0.002, fixed + 0.01}) {
            double below = kInfinity, above = kInfinity;
            for (const auto& [y, c] : colours) {
                const double d = OklabDistance(ToOklab(c), target);
                if (y >= v && y <= fixed) below = std::min(below, d);
                if (y <= v && y >= fixed) above = std::min(above, d);
            }
            ASSERT_EQ(down.At(v).distance, below) << v;
            ASSERT_EQ(up.At(v).distance, above) << v;
            ASSERT_EQ(
                NearestInSpan(space, target, {std::min(v, fixed), std::max(v, fixed)}).distance,
                std::min(v, fixed) == v ? below : above);
        }
    }
}

TEST(Sweeps, FamiliesAskedInAnyOrderAgreeWithBruteForce) {
    // Questions jump about, as the text search asks them: a new segment is carried on from a
    // wider one a few lines behind, whose frontier may already have passed its end.
    const ColorSpace space;
    const Grid grid(space.White());
    for (int i = 0; i < 3; ++i) {
        const double fixed = Uniform(0.1, 0.8);
        const Oklab target = ToOklab(static_cast<PackedColor>(Random()() & 0xFFFFFF));
        const auto colours = ColoursIn(space, {fixed - 0.03, fixed + 0.03});
        std::vector<std::pair<double, double>> known;  // (luminance, distance)
        for (const auto& [y, c] : colours) known.push_back({y, OklabDistance(ToOklab(c), target)});
        SpanFamily down(space, grid, target, fixed, Direction::Upward);  // [v, fixed]
        SpanFamily up(space, grid, target, fixed, Direction::Downward);  // [fixed, v]
        // The nearest colour of [lo, hi], by brute force: its distance and luminance.
        auto nearest = [&](double lo, double hi) {
            std::pair<double, double> best{kInfinity, 0.0};
            for (const auto& [y, d] : known) {
                if (y >= lo && y <= hi && d < best.first) best = {d, y};
            }
            return best;
        };
        for (int k = 0; k < 40; ++k) {
            double vDown = fixed + Uniform(-0.03, 0.03), vUp = vDown;
            if (k % 2 == 1) {
                // Exactly at the luminance of the answer, as thresholds can be.
                if (const auto n = nearest(vDown, fixed); n.first < kInfinity) vDown = n.second;
                if (const auto n = nearest(fixed, vUp); n.first < kInfinity) vUp = n.second;
            }
            const double below = nearest(vDown, fixed).first, above = nearest(fixed, vUp).first;
            ASSERT_LE(down.LowerBound(vDown), below) << vDown;
            ASSERT_LE(up.LowerBound(vUp), above) << vUp;
            ASSERT_EQ(down.At(vDown).distance, below) << vDown;
            ASSERT_EQ(up.At(vUp).distance, above) << vUp;
        }
    }
}

// ---- The listed search

TEST(ListedSearch, IsTheBestOfEveryChoice) {
    const ColorSpace space;
    const double white = space.White();
    for (int i = 0; i < 150; ++i) {
        auto randomList = [&](PackedColor original) {
            std::vector<PackedColor> colors;
            for (int k = 0; k < 14; ++k)
                colors.push_back(static_cast<PackedColor>(Random()() & 0xFFFFFF));
            if (i % 3 == 0) colors.push_back(0), colors.push_back(0xFFFFFF);
            return CandidatesOf(space, colors, original);
        };
        TextAndLinks<std::vector<Candidate>> lists;
        lists.text = randomList(static_cast<PackedColor>(Random()() & 0xFFFFFF));
        for (auto& link : lists.links)
            link = randomList(static_cast<PackedColor>(Random()() & 0xFFFFFF));
        const Setting setting =
            SettingOf(Uniform(0.0, white), i % 4 == 0 ? kAaaRatio : kAaRatio, white);
        double best = kInfinity;
        for (const Candidate& t : lists.text) {
            if (!setting.MeetsBack(t.luminance)) continue;
            double sum = t.distance;
            for (const auto& list : lists.links) {
                double least = kInfinity;
                for (const Candidate& l : list) {
                    if (setting.MeetsBack(l.luminance) &&
                        LuminanceRatio(l.luminance, t.luminance) >= kLinkTextRatio) {
                        least = std::min(least, l.distance);
                    }
                }
                sum += least;
            }
            best = std::min(best, sum);
        }
        const Choice choice = SearchListed(setting, lists);
        ASSERT_EQ(choice.cost, best) << i;
    }
}

// ---- The feasibility of a background

TEST(Feasibility, AgreesWithTryingEveryChoiceOfLuminances) {
    const double white = ColorSpace().White();
    for (int i = 0; i < 400; ++i) {
        auto randomSet = [&](int count) {
            std::vector<double> y;
            for (int k = 0; k < count; ++k) y.push_back(Uniform(0.0, white));
            if (i % 2 == 0) y.push_back(0.0), y.push_back(white);
            return y;
        };
        const std::vector<double> text = randomSet(i % 5 == 0 ? 1 : 6);
        const std::array<std::vector<double>, 3> links{randomSet(5), randomSet(i % 7 == 0 ? 1 : 5),
                                                       randomSet(5)};
        const Luminances textSet(text);
        const std::array<Luminances, 3> linkSets{Luminances(links[0]), Luminances(links[1]),
                                                 Luminances(links[2])};
        const TextAndLinks<const Luminances*> roles{&textSet,
                                                    {&linkSets[0], &linkSets[1], &linkSets[2]}};
        const double minimum = i % 3 == 0 ? kAaaRatio : kAaRatio;
        auto bruteForce = [&](double back) {
            for (double t : text) {
                if (LuminanceRatio(t, back) < minimum) continue;
                bool all = true;
                for (const auto& link : links) {
                    all = all && std::any_of(link.begin(), link.end(), [&](double l) {
                              return LuminanceRatio(l, back) >= minimum &&
                                     LuminanceRatio(l, t) >= kLinkTextRatio;
                          });
                }
                if (all) return true;
            }
            return false;
        };
        const double back = Uniform(0.0, white);
        const Feasibility exact = FeasibleOn(roles, back, back, minimum, white, Precision::Exact);
        ASSERT_EQ(exact.possible, bruteForce(back)) << i;
        // Over a range, never false where one background of it is feasible.
        const double lo = Uniform(0.0, white), hi = std::min(white, lo + Uniform(0.0, 0.2));
        bool anyInRange = false;
        for (int k = 0; k <= 50 && !anyInRange; ++k)
            anyInRange = bruteForce(lo + (hi - lo) * k / 50);
        if (anyInRange) {
            ASSERT_TRUE(FeasibleOn(roles, lo, hi, minimum, white, Precision::Relaxed).possible);
            ASSERT_TRUE(FeasibleOn(roles, lo, hi, minimum, white, Precision::Exact).possible);
        }
    }
}

TEST(Feasibility, ALuminanceAnswersForItselfAndSpansEndingAtIt) {
    // Thresholds are often a colour's own luminance: the ends of a span belong to it.
    const ColorSpace space;
    const Luminances listed(std::vector<double>{0.5, 0.1, 0.3});
    const Luminances every(space);
    const double grey = space.Luminance({119, 119, 119});
    const struct {
        const Luminances& set;
        double y;
    } kCases[] = {{listed, 0.1}, {listed, 0.3}, {listed, 0.5}, {every, grey}};
    for (const auto& [set, y] : kCases) {
        EXPECT_EQ(set.AtOrAbove(y, false), y);
        EXPECT_EQ(set.AtOrBelow(y, false), y);
        EXPECT_TRUE(set.Within({y, y}, false)) << y;
        EXPECT_TRUE(set.Within({y - 0.01, y}, false)) << y;
        EXPECT_TRUE(set.Within({y, y + 0.01}, false)) << y;
    }
    EXPECT_FALSE(listed.Within({0.31, 0.49}, false));
    EXPECT_FALSE(listed.Within({0.3, 0.1}, false));  // an empty span holds nothing
}

TEST(Feasibility, EveryColourTakenAsAContinuumAnswersWithTheLuminanceItself) {
    // Relaxed, every luminance from black to white counts as one a colour has: the nearest at or
    // beyond y is y itself within the range, the range's end outside it.
    const ColorSpace space;
    const Luminances every(space);
    const double white = space.White();
    for (const double y : {-0.5, 0.0, 0.004, 0.18, 0.5, white, 1.5}) {
        const double above = y > white ? kInfinity : std::max(y, 0.0);
        const double below = y < 0.0 ? -kInfinity : std::min(y, white);
        EXPECT_EQ(every.AtOrAbove(y, true), above) << y;
        EXPECT_EQ(every.AtOrBelow(y, true), below) << y;
    }
}

// ---- Hue lines

TEST(HueLines, HoldEveryCellADenseSamplingOfTheLineEnters) {
    for (int i = 0; i < 12; ++i) {
        const PackedColor color =
            i == 0   ? PackColor(0, 0, 255)
            : i == 1 ? PackColor(0x2a, 0x64, 0xfc)  // its chroma jumps where red dips out
                     : static_cast<PackedColor>(Random()() & 0xFFFFFF);
        const std::vector<PackedColor> colours = HueLineColours(color);
        ASSERT_TRUE(std::binary_search(colours.begin(), colours.end(), color));
        const HueLine line(color);
        std::set<PackedColor> sampled;
        constexpr int kSamples = 200000;
        for (int k = 0; k <= kSamples; ++k) {
            const auto linear = line.LinearAt(static_cast<double>(k) / kSamples);
            sampled.insert(PackColor(LevelOfLinear(linear[0]), LevelOfLinear(linear[1]),
                                     LevelOfLinear(linear[2])));
        }
        for (const PackedColor c : sampled) {
            ASSERT_TRUE(std::binary_search(colours.begin(), colours.end(), c))
                << std::hex << color << " misses " << c;
        }
        // Nothing far from the line: every colour found is next to a sampled one. The colour
        // itself may stand alone: at a primary the gamut reaches out in a spike that only the
        // colour's own lightness meets.
        for (const PackedColor c : colours) {
            if (c == color) continue;
            bool near = false;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dg = -1; dg <= 1; ++dg) {
                    for (int db = -1; db <= 1; ++db) {
                        const int r = int(RedOf(c)) + dr, g = int(GreenOf(c)) + dg,
                                  b = int(BlueOf(c)) + db;
                        near =
                            near || (std::min({r, g, b}) >= 0 && std::max({r, g, b}) <= 255 &&
                                     sampled.count(PackColor(static_cast<std::uint32_t>(r),
                                                             static_cast<std::uint32_t>(g),
                                                             static_cast<std::uint32_t>(b))) > 0);
                    }
                }
            }
            ASSERT_TRUE(near) << std::hex << color << " strays to " << c;
        }
    }
}

TEST(HueLines, CellsRoundEachChannelToTheNearestLevel) {
    for (int i = 0; i < 100000; ++i) {
        const double linear =
            i < 256 ? LinearChannel(static_cast<std::uint32_t>(i)) : Uniform(0.0, 1.0);
        ASSERT_EQ(LevelOfLinear(linear), EncodeChannel(linear)) << linear;
    }
}

TEST(HueLines, AGreysLineIsTheGreys) {
    for (const std::uint32_t v : {0u, 1u, 128u, 153u, 255u}) {
        const std::vector<PackedColor> colours = HueLineColours(PackColor(v, v, v));
        ASSERT_EQ(colours.size(), 256u);
        for (std::uint32_t k = 0; k < 256; ++k) EXPECT_EQ(colours[k], PackColor(k, k, k));
    }
}

TEST(HueLines, ChromaIsTheLargestTheGamutHolds) {
    auto outside = [](double lightness, double h, double c) {
        const auto linear = LinearOfOklab({lightness, c * std::cos(h), c * std::sin(h)});
        return std::any_of(linear.begin(), linear.end(),
                           [](double v) { return v < -1e-9 || v > 1.0 + 1e-9; });
    };
    // The hue of #2a64fc at lightness 0.15: red dips below 0 and comes back before green
    // leaves the gamut, so the first edge along the chroma is not the last.
    const HueLine dipping(PackColor(0x2a, 0x64, 0xfc));
    const double dipHue = std::atan2(dipping.cb, dipping.ca);
    ASSERT_TRUE(outside(0.15, dipHue, 0.095));
    ASSERT_FALSE(outside(0.15, dipHue, 0.1025));
    for (int i = 0; i < 200; ++i) {
        const double h = i == 0 ? dipHue : Uniform(0.0, 6.283185307179586);
        const double lightness = i == 0 ? 0.15 : Uniform(0.02, 0.98);
        const double c = ChromaInGamut(lightness, std::cos(h), std::sin(h), 0.5);
        EXPECT_FALSE(outside(lightness, h, c)) << h << " " << lightness;
        // Every chroma beyond it, up to the one asked for, is out.
        for (int k = 1; k <= 400; ++k) {
            const double beyond = c + 1e-6 + (0.5 - c - 1e-6) * (k - 1) / 399.0;
            ASSERT_TRUE(outside(lightness, h, beyond)) << h << " " << lightness << " " << beyond;
        }
    }
}

}  // namespace
}  // namespace colvane::detail
