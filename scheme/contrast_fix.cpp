// FixContrast: the least change of text and link colours, summed over OKLab distances, that gives
// text and links 4.5:1 against the background and the links 3:1 against the text.
//
// Every constraint speaks of relative luminance only, and each ratio rises monotonically as one
// luminance moves away from the other, so "a colour meets a minimum against a reference" is "its
// luminance lies in [0, below] or [above, 1]" with two exact thresholds (Clearance). Once the
// text colour is fixed, the three links no longer depend on each other: each is the nearest
// colour to its original within a union of luminance spans. So the search runs over the text
// colour, and for each candidate text adds the three links' nearest distances.
//
// In full colour both searches are exact best-first branch and bound over boxes of the RGB cube:
// a box's luminance range is that of its darkest and lightest corner, and its distance bound is
// the OKLab distance to the interval hull of its colours, computed with the same operations, in
// the same order, as a single colour's distance, so that a one-colour box gets the exact distance
// and a larger box a true lower bound. A text box is bounded by its own distance plus, for each
// link, the nearest distance over the spans that any text in the box would allow. Nearest-colour
// results are cached per family of spans (spans that share one end): a result found for one span
// answers every span of the family that still holds it.
//
// In the 216-colour mode the 216 candidates are simply tried.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "scheme/color_operations.h"
#include "scheme/contrast.h"
#include "scheme/oklab.h"
#include "scheme/srgb.h"

namespace colvane {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kAgainstBack = 4.5;  // text and links against the background
constexpr double kAgainstText = 3.0;  // links against the text
// Taken off every bound of a box of more than one colour: a margin far above the rounding of the
// few operations that could disagree, and far below any distance between two colours.
constexpr double kBoundMargin = 1e-12;

constexpr std::array<ColorRole, 4> kMoved{ColorRole::Text, ColorRole::Link, ColorRole::Vlink,
                                          ColorRole::Alink};
constexpr std::array<ColorRole, 3> kLinks{ColorRole::Link, ColorRole::Vlink, ColorRole::Alink};

/// Where a luminance may lie for its ratio to a reference luminance to reach a minimum:
/// [0, below] or [above, white]. below < 0 or above > white where no luminance on that side does.
struct Clearance {
    double below;
    double above;
};

Clearance ClearanceOf(double reference, double minimum, double white) {
    auto meets = [reference, minimum](double y) { return LuminanceRatio(y, reference) >= minimum; };
    Clearance clearance{-1.0, 2.0};
    // Start from the exact algebra and walk the last few units in the last place, so that the
    // thresholds agree with LuminanceRatio itself for every double.
    if (meets(0.0)) {
        double y = std::clamp((reference + 0.05) / minimum - 0.05, 0.0, reference);
        if (meets(y)) {
            for (double next = std::nextafter(y, 2.0); next <= reference && meets(next);
                 next = std::nextafter(y, 2.0)) {
                y = next;
            }
        } else {
            while (!meets(y)) y = std::nextafter(y, -1.0);
        }
        clearance.below = y;
    }
    if (meets(white)) {
        double y = std::clamp((reference + 0.05) * minimum - 0.05, reference, white);
        if (meets(y)) {
            for (double next = std::nextafter(y, -1.0); next >= reference && meets(next);
                 next = std::nextafter(y, -1.0)) {
                y = next;
            }
        } else {
            while (!meets(y)) y = std::nextafter(y, 2.0);
        }
        clearance.above = y;
    }
    return clearance;
}

/// A closed span of luminance; empty when lo > hi.
struct Span {
    double lo, hi;
    [[nodiscard]] bool Holds(double y) const { return lo <= y && y <= hi; }
    [[nodiscard]] bool Meets(double ylo, double yhi) const {
        return lo <= hi && ylo <= hi && yhi >= lo;
    }
};

/// The linear light of every channel level, computed once per call.
class ColorSpace {
  public:
    ColorSpace() {
        for (std::uint32_t i = 0; i < 256; ++i) linear_[i] = LinearChannel(i);
    }
    [[nodiscard]] double Luminance(const std::array<std::uint8_t, 3>& c) const {
        return LuminanceOfLinear(linear_[c[0]], linear_[c[1]], linear_[c[2]]);
    }
    [[nodiscard]] double Linear(std::uint8_t level) const { return linear_[level]; }

  private:
    std::array<double, 256> linear_{};
};

using Rgb = std::array<std::uint8_t, 3>;

PackedColor Pack(const Rgb& c) { return PackColor(c[0], c[1], c[2]); }
Rgb Unpack(PackedColor color) {
    return {static_cast<std::uint8_t>(RedOf(color)), static_cast<std::uint8_t>(GreenOf(color)),
            static_cast<std::uint8_t>(BlueOf(color))};
}

/// A box of the RGB cube, every channel from lo to hi, with a bound of its search.
struct Box {
    Rgb lo, hi;
    double bound = 0.0;
};

/// The OKLab distance from the target to the nearest point of the box's OKLab interval hull. For a
/// box of one colour it is OklabDistance(ToOklab(colour), target), bit for bit: the hull is then
/// that colour's OKLab point, computed with the same operations in the same order.
double HullDistance(const ColorSpace& space, const Box& box, const Oklab& target) {
    double coneLo[3], coneHi[3];
    for (int i = 0; i < 3; ++i) {
        coneLo[i] = std::cbrt(kOklabM1[i][0] * space.Linear(box.lo[0]) +
                              kOklabM1[i][1] * space.Linear(box.lo[1]) +
                              kOklabM1[i][2] * space.Linear(box.lo[2]));
        coneHi[i] = std::cbrt(kOklabM1[i][0] * space.Linear(box.hi[0]) +
                              kOklabM1[i][1] * space.Linear(box.hi[1]) +
                              kOklabM1[i][2] * space.Linear(box.hi[2]));
    }
    const double wanted[3] = {target.L, target.a, target.b};
    double gap[3];
    for (int i = 0; i < 3; ++i) {
        const double* m = kOklabM2[i];
        const double lo = m[0] * (m[0] >= 0 ? coneLo[0] : coneHi[0]) +
                          m[1] * (m[1] >= 0 ? coneLo[1] : coneHi[1]) +
                          m[2] * (m[2] >= 0 ? coneLo[2] : coneHi[2]);
        const double hi = m[0] * (m[0] >= 0 ? coneHi[0] : coneLo[0]) +
                          m[1] * (m[1] >= 0 ? coneHi[1] : coneLo[1]) +
                          m[2] * (m[2] >= 0 ? coneHi[2] : coneLo[2]);
        gap[i] = wanted[i] < lo ? lo - wanted[i] : wanted[i] > hi ? wanted[i] - hi : 0.0;
    }
    return std::sqrt(gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2]);
}

[[nodiscard]] bool OneColour(const Box& box) { return box.lo == box.hi; }

/// Best-first branch and bound over the RGB cube. bound(box) gives a lower bound of the cost of
/// any colour in a box of more than one colour (infinity to drop it); leaf(colour) gives the exact
/// cost of a single colour. Returns the least cost below `best` and its colour in `found`.
template <class Bound, class Leaf>
double BestFirst(std::vector<Box>& heap, Bound&& bound, Leaf&& leaf, double best, Rgb& found) {
    auto later = [](const Box& a, const Box& b) { return a.bound > b.bound; };
    heap.clear();
    Box root{{0, 0, 0}, {255, 255, 255}};
    root.bound = bound(root);
    if (root.bound < best) heap.push_back(root);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Box box = heap.back();
        heap.pop_back();
        if (box.bound >= best) break;
        int axis = 0;
        for (int i = 1; i < 3; ++i) {
            if (box.hi[i] - box.lo[i] > box.hi[axis] - box.lo[axis]) axis = i;
        }
        const auto middle = static_cast<std::uint8_t>((box.lo[axis] + box.hi[axis]) / 2);
        Box halves[2] = {box, box};
        halves[0].hi[axis] = middle;
        halves[1].lo[axis] = static_cast<std::uint8_t>(middle + 1);
        for (Box& half : halves) {
            if (OneColour(half)) {
                const double cost = leaf(half.lo);
                if (cost < best) {
                    best = cost;
                    found = half.lo;
                }
                continue;
            }
            half.bound = bound(half);
            if (half.bound < best) {
                heap.push_back(half);
                std::push_heap(heap.begin(), heap.end(), later);
            }
        }
    }
    return best;
}

/// The nearest colour found for a span: its distance (infinity for none), colour and luminance.
struct Nearest {
    double distance = kInfinity;
    PackedColor color = 0;
    double luminance = 0.0;
};

/// Finds the nearest colour to one original colour whose luminance lies in a span.
class NearestFinder {
  public:
    NearestFinder(const ColorSpace& space, PackedColor original, std::vector<Box>& heap)
        : space_(space),
          heap_(heap),
          original_(original),
          target_(ToOklab(original)),
          luminance_(space.Luminance(Unpack(original))) {}

    [[nodiscard]] const Oklab& target() const { return target_; }

    /// The nearest colour in the span; `known` is a colour in the span already found, if any.
    Nearest Find(const Span& span, Nearest known = {}) {
        if (span.lo > span.hi) return {};
        if (span.Holds(luminance_)) return {0.0, original_, luminance_};
        Rgb found{};
        const double best = BestFirst(
            heap_,
            [&](const Box& box) {
                if (!span.Meets(space_.Luminance(box.lo), space_.Luminance(box.hi))) {
                    return kInfinity;
                }
                return HullDistance(space_, box, target_) - kBoundMargin;
            },
            [&](const Rgb& colour) {
                if (!span.Holds(space_.Luminance(colour))) return kInfinity;
                return HullDistance(space_, Box{colour, colour}, target_);
            },
            known.distance, found);
        if (best >= known.distance) return known;
        return {best, Pack(found), space_.Luminance(found)};
    }

  private:
    const ColorSpace& space_;
    std::vector<Box>& heap_;
    PackedColor original_;
    Oklab target_;
    double luminance_;
};

/// Spans that share one fixed end while the other moves: [fixed, v] or [v, fixed]. The nearest
/// colour of one span stays the nearest of every narrower span of the family that still holds
/// it, so each search answers a whole run of v.
class SpanFamily {
  public:
    SpanFamily(NearestFinder& finder, double fixed, bool upperMoves)
        : finder_(finder), fixed_(fixed), upperMoves_(upperMoves) {}

    Nearest At(double v) {
        const Span span = upperMoves_ ? Span{fixed_, v} : Span{v, fixed_};
        if (span.lo > span.hi) return {};
        Nearest known;
        for (const Entry& entry : entries_) {
            // The entry's span holds this one (narrower or equal) ...
            const bool wider = upperMoves_ ? v <= entry.v : v >= entry.v;
            if (wider) {
                // ... and still holds the entry's colour (or the wider span held none).
                if (entry.found.distance == kInfinity || span.Holds(entry.found.luminance)) {
                    return entry.found;
                }
            } else if (entry.found.distance < known.distance) {
                known = entry.found;  // a narrower span's colour lies in this span too
            }
        }
        const Nearest found = finder_.Find(span, known);
        entries_.push_back({v, found});
        return found;
    }

  private:
    struct Entry {
        double v;
        Nearest found;
    };
    NearestFinder& finder_;
    double fixed_;
    bool upperMoves_;
    std::vector<Entry> entries_;
};

/// What the colours are measured against: the background's clearance for 4.5:1.
struct Setting {
    double white;    // the luminance of white, the highest there is
    Clearance back;  // where text and links may lie against the background
    [[nodiscard]] Span Dark() const { return {0.0, back.below}; }
    [[nodiscard]] Span Light() const { return {back.above, white}; }
    [[nodiscard]] bool MeetsBack(double y) const { return Dark().Holds(y) || Light().Holds(y); }
};

/// One link's nearest colours for every place the text can take.
class LinkSearch {
  public:
    LinkSearch(const ColorSpace& space, const Setting& setting, PackedColor original,
               std::vector<Box>& heap)
        : setting_(setting),
          finder_(space, original, heap),
          darkBelow_(finder_, 0.0, true),
          darkBetween_(finder_, setting.back.below, false),
          lightAbove_(finder_, setting.white, false),
          lightBetween_(finder_, setting.back.above, true) {}

    /// The nearest link colour for any text whose luminance lies in [ylo, yhi] on the dark side
    /// of the background: exact when ylo == yhi, a lower bound otherwise.
    Nearest WithDarkText(double ylo, double yhi) {
        const Clearance lightest = ClearanceOf(yhi, kAgainstText, setting_.white);
        const Clearance darkest = ClearanceOf(ylo, kAgainstText, setting_.white);
        return Least({darkBelow_.At(std::min(lightest.below, setting_.back.below)),
                      darkBetween_.At(darkest.above), lightAbove_.At(setting_.back.above)});
    }
    /// The same for text on the light side.
    Nearest WithLightText(double ylo, double yhi) {
        const Clearance lightest = ClearanceOf(yhi, kAgainstText, setting_.white);
        const Clearance darkest = ClearanceOf(ylo, kAgainstText, setting_.white);
        return Least({lightAbove_.At(std::max(darkest.above, setting_.back.above)),
                      lightBetween_.At(lightest.below), darkBelow_.At(setting_.back.below)});
    }
    /// The nearest colour meeting the background alone.
    Nearest AgainstBackOnly() {
        return Least({darkBelow_.At(setting_.back.below), lightAbove_.At(setting_.back.above)});
    }

  private:
    static Nearest Least(std::initializer_list<Nearest> options) {
        return *std::min_element(options.begin(), options.end(),
                                 [](auto& a, auto& b) { return a.distance < b.distance; });
    }

    const Setting& setting_;
    NearestFinder finder_;
    SpanFamily darkBelow_;     // [0, v]
    SpanFamily darkBetween_;   // [v, below the background]
    SpanFamily lightAbove_;    // [v, white]
    SpanFamily lightBetween_;  // [above the background, v]
};

/// The chosen colours of text and links, in the order of kMoved, and their summed distance.
struct Choice {
    double cost = kInfinity;
    std::array<PackedColor, 4> colors{};
};

Choice SearchFullColour(const ColorSpace& space, const Setting& setting,
                        const std::array<PackedColor, 4>& originals) {
    std::vector<Box> textHeap, linkHeap;
    NearestFinder text(space, originals[0], textHeap);
    std::array<LinkSearch, 3> links{LinkSearch(space, setting, originals[1], linkHeap),
                                    LinkSearch(space, setting, originals[2], linkHeap),
                                    LinkSearch(space, setting, originals[3], linkHeap)};
    // The links' cost for text anywhere in [ylo, yhi]: a lower bound, exact for one luminance.
    auto linkCost = [&](double ylo, double yhi, std::array<Nearest, 3>* chosen) {
        double best = kInfinity;
        const Span dark = setting.Dark();
        const Span light = setting.Light();
        for (int side = 0; side < 2; ++side) {
            const Span& allowed = side == 0 ? dark : light;
            if (!allowed.Meets(ylo, yhi)) continue;
            const double lo = std::max(ylo, allowed.lo);
            const double hi = std::min(yhi, allowed.hi);
            std::array<Nearest, 3> found;
            double sum = 0.0;
            for (std::size_t i = 0; i < links.size() && sum < kInfinity; ++i) {
                found[i] =
                    side == 0 ? links[i].WithDarkText(lo, hi) : links[i].WithLightText(lo, hi);
                sum += found[i].distance;
            }
            if (sum < best) {
                best = sum;
                if (chosen != nullptr) *chosen = found;
            }
        }
        return best;
    };

    Choice choice;
    Rgb textColour{};
    std::array<Nearest, 3> linkChoice{};
    const double best = BestFirst(
        textHeap,
        [&](const Box& box) {
            const double own = HullDistance(space, box, text.target()) - kBoundMargin;
            if (own >= choice.cost) return kInfinity;
            return own + linkCost(space.Luminance(box.lo), space.Luminance(box.hi), nullptr);
        },
        [&](const Rgb& colour) {
            const double y = space.Luminance(colour);
            if (!setting.MeetsBack(y)) return kInfinity;
            const double own = HullDistance(space, Box{colour, colour}, text.target());
            std::array<Nearest, 3> found;
            const double cost = own + linkCost(y, y, &found);
            if (cost < choice.cost) {
                choice.cost = cost;
                linkChoice = found;
            }
            return cost;
        },
        kInfinity, textColour);
    if (best == kInfinity) return {};
    choice.colors = {Pack(textColour), linkChoice[0].color, linkChoice[1].color,
                     linkChoice[2].color};
    return choice;
}

/// The 216-colour mode: every candidate tried, text first, each link the best for that text.
Choice Search216(const Setting& setting, const std::array<PackedColor, 4>& originals,
                 bool wholeTarget) {
    struct Candidate {
        PackedColor color;
        double luminance;
        std::array<double, 4> distance;  // to each original
    };
    std::vector<Candidate> candidates;
    std::array<Oklab, 4> targets;
    for (std::size_t i = 0; i < 4; ++i) targets[i] = ToOklab(originals[i]);
    for (std::uint32_t r = 0; r < 256; r += kLevelStep) {
        for (std::uint32_t g = 0; g < 256; g += kLevelStep) {
            for (std::uint32_t b = 0; b < 256; b += kLevelStep) {
                const PackedColor color = PackColor(r, g, b);
                const double y = RelativeLuminance(color);
                if (!setting.MeetsBack(y)) continue;
                Candidate candidate{color, y, {}};
                const Oklab lab = ToOklab(color);
                for (std::size_t i = 0; i < 4; ++i) {
                    candidate.distance[i] = OklabDistance(lab, targets[i]);
                }
                candidates.push_back(candidate);
            }
        }
    }
    auto nearest = [&](std::size_t role, auto&& allowed) {
        const Candidate* best = nullptr;
        for (const Candidate& c : candidates) {
            if (allowed(c) && (best == nullptr || c.distance[role] < best->distance[role])) {
                best = &c;
            }
        }
        return best;
    };
    Choice choice;
    if (!wholeTarget) {
        for (std::size_t i = 0; i < 4; ++i) {
            const Candidate* c = nearest(i, [](const Candidate&) { return true; });
            if (c == nullptr) return {};
            choice.colors[i] = c->color;
        }
        choice.cost = 0.0;
        return choice;
    }
    for (const Candidate& text : candidates) {
        double cost = text.distance[0];
        std::array<PackedColor, 4> colors{text.color};
        for (std::size_t i = 1; i < 4 && cost < choice.cost; ++i) {
            const Candidate* link = nearest(i, [&](const Candidate& c) {
                return LuminanceRatio(c.luminance, text.luminance) >= kAgainstText;
            });
            cost = link == nullptr ? kInfinity : cost + link->distance[i];
            if (link != nullptr) colors[i] = link->color;
        }
        if (cost < choice.cost) choice = {cost, colors};
    }
    return choice;
}

bool MeetsTarget(const ColorScheme& scheme) {
    const PackedColor back = scheme.Composite(ColorRole::Back);
    const PackedColor text = scheme.Composite(ColorRole::Text);
    if (ContrastRatio(text, back) < kAgainstBack) return false;
    return std::all_of(kLinks.begin(), kLinks.end(), [&](ColorRole link) {
        const PackedColor color = scheme.Composite(link);
        return ContrastRatio(color, back) >= kAgainstBack &&
               ContrastRatio(color, text) >= kAgainstText;
    });
}

void Apply(ColorScheme& scheme, const std::array<PackedColor, 4>& colors) {
    for (std::size_t i = 0; i < kMoved.size(); ++i) {
        SetRoleHex(scheme, kMoved[i], static_cast<HexColor>(SwapRedBlue(colors[i])));
    }
    ClampColors(scheme);
}

}  // namespace

ContrastFixResult FixContrast(ColorScheme& scheme) {
    ClampColors(scheme);
    if (scheme.Mode == ColorMode::Rgb216) {
        ApplyColorMode(scheme);
        ClampColors(scheme);
    }
    if (MeetsTarget(scheme)) return ContrastFixResult::AlreadyMet;

    const ColorSpace space;
    const double white = space.Luminance({255, 255, 255});
    const Setting setting{white, ClearanceOf(RelativeLuminance(scheme.Composite(ColorRole::Back)),
                                             kAgainstBack, white)};
    std::array<PackedColor, 4> originals{};
    for (std::size_t i = 0; i < kMoved.size(); ++i) originals[i] = scheme.Composite(kMoved[i]);

    const bool levels = scheme.Mode == ColorMode::Rgb216;
    const Choice whole =
        levels ? Search216(setting, originals, true) : SearchFullColour(space, setting, originals);
    if (whole.cost < kInfinity) {
        Apply(scheme, whole.colors);
        return ContrastFixResult::Met;
    }
    // The links cannot be told from the text: meet the background alone, each colour for itself.
    std::array<PackedColor, 4> alone{};
    if (levels) {
        alone = Search216(setting, originals, false).colors;
    } else {
        std::vector<Box> heap;
        for (std::size_t i = 0; i < kMoved.size(); ++i) {
            alone[i] = LinkSearch(space, setting, originals[i], heap).AgainstBackOnly().color;
        }
    }
    Apply(scheme, alone);
    return ContrastFixResult::LinksNotDistinct;
}

}  // namespace colvane
