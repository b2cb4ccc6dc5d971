// FixContrast: the least change of text and link colours, summed over OKLab distances, that gives
// text and links 4.5:1 against the background and the links 3:1 against the text.
//
// Every constraint speaks of relative luminance only, and each ratio rises monotonically as one
// luminance moves away from the other, so "a colour meets a minimum against a reference" is "its
// luminance lies in [0, below] or [above, white]" with two exact thresholds (Clearance). Once the
// text colour is fixed, the three links no longer depend on each other: each is the nearest
// colour to its original within a union of luminance spans. So the search runs over the text
// colour, and for each candidate text adds the three links' nearest distances.
//
// In full colour both searches are exact best-first branch and bound over boxes of the RGB cube.
// A box's luminance range is that of its darkest and lightest corner, and its distance bound is
// the OKLab distance to the interval hull of its colours, computed with the same operations, in
// the same order, as a single colour's distance, so that a one-colour box gets the exact distance
// and a larger box a true lower bound. Before it is bounded, a box shrinks to the colours that can
// lie in the span searched (ColorSpace::Clip). A link's spans come in four families, each with
// one fixed end and one end that moves with the text (SpanFamily); a best-first sweep (Frontier)
// yields, lazily and in order of distance, the nearest colour for every position of the moving
// end, one sweep starting at each line of a luminance grid that a question reaches, so that no
// sweep runs far. A text box is bounded by its own distance plus, for each link, what the sweeps
// already know of the nearest distance over the spans that any text in the box would allow.
//
// In the 216-colour mode the 216 candidates are simply tried.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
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
// Taken off the bound of every box of more than one colour: far above the rounding of the cube
// roots, which alone could break the order of the bounds, and far below any distance that
// separates two colours.
constexpr double kBoundMargin = 1e-12;

constexpr std::array<ColorRole, 4> kMoved{ColorRole::Text, ColorRole::Link, ColorRole::Vlink,
                                          ColorRole::Alink};
constexpr std::array<ColorRole, 3> kLinks{ColorRole::Link, ColorRole::Vlink, ColorRole::Alink};

/// The last double in [lo, hi] at which `holds` is true, for a predicate that holds at lo, fails
/// at hi and changes once between. Non-negative doubles order as their bit patterns, so this
/// gallops from a guess and then halves over the patterns: exact, and a few dozen steps at most
/// even where doubles crowd near zero.
template <class Holds>
double LastHolding(double lo, double hi, double guess, Holds holds) {
    auto at = [](std::uint64_t bits) { return std::bit_cast<double>(bits); };
    std::uint64_t yes = std::bit_cast<std::uint64_t>(lo);
    std::uint64_t no = std::bit_cast<std::uint64_t>(hi);
    const std::uint64_t start =
        std::clamp(std::bit_cast<std::uint64_t>(std::max(guess, 0.0)), yes, no);
    if (holds(at(start))) {
        yes = start;
        for (std::uint64_t step = 1; step < no - yes; step *= 2) {
            if (!holds(at(yes + step))) {
                no = yes + step;
                break;
            }
            yes += step;
        }
    } else {
        no = start;
        for (std::uint64_t step = 1; step < no - yes; step *= 2) {
            if (holds(at(no - step))) {
                yes = no - step;
                break;
            }
            no -= step;
        }
    }
    while (no - yes > 1) {
        const std::uint64_t middle = yes + (no - yes) / 2;
        (holds(at(middle)) ? yes : no) = middle;
    }
    return at(yes);
}

/// Where a luminance may lie for its ratio to a reference luminance to reach a minimum:
/// [0, below] or [above, white]. below < 0 or above > white where no luminance on that side does.
struct Clearance {
    double below;
    double above;
};

/// The exact thresholds: the ratio rises as a luminance moves away from the reference, so each
/// side changes from meeting to failing once; the search starts where the algebra puts it.
Clearance ClearanceOf(double reference, double minimum, double white) {
    auto meets = [reference, minimum](double y) { return LuminanceRatio(y, reference) >= minimum; };
    Clearance clearance{-1.0, 2.0};
    if (meets(0.0)) {
        clearance.below = LastHolding(0.0, reference, (reference + 0.05) / minimum - 0.05, meets);
    }
    if (meets(white)) {
        const double lastFailing =
            LastHolding(reference, white, (reference + 0.05) * minimum - 0.05,
                        [&](double y) { return !meets(y); });
        clearance.above = std::nextafter(lastFailing, 2.0);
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

using Rgb = std::array<std::uint8_t, 3>;

PackedColor Pack(const Rgb& c) { return PackColor(c[0], c[1], c[2]); }

/// A corner of a box: a colour with its relative luminance and its cone responses' cube roots,
/// the first half of its OKLab point.
struct Corner {
    Rgb rgb;
    double luminance;
    std::array<double, 3> cone;
};

/// The linear light of every channel level, computed once per call.
class ColorSpace {
  public:
    ColorSpace() {
        for (std::uint32_t i = 0; i < 256; ++i) linear_[i] = LinearChannel(i);
    }
    [[nodiscard]] double Luminance(const Rgb& c) const {
        return LuminanceOfLinear(linear_[c[0]], linear_[c[1]], linear_[c[2]]);
    }
    /// Shrinks the box from lo to hi to the smallest box that still holds every colour of it
    /// whose luminance lies in the span; false when no colour of it does. Luminance rises with
    /// every channel, so a colour of the span can have no channel above the level at which that
    /// channel alone, on top of the box's darkest colour, leaves the span; likewise below.
    bool Clip(Rgb& lo, Rgb& hi, const Span& span) const {
        const double darkestLuminance = Luminance(lo);
        double lightestLuminance = Luminance(hi);
        if (darkestLuminance > span.hi || lightestLuminance < span.lo) return false;
        if (lightestLuminance > span.hi) {
            const Rgb darkest = lo;
            for (std::size_t c = 0; c < 3; ++c) {
                hi[c] = LastLevel(darkest, c, lo[c], hi[c], [&](double y) { return y <= span.hi; });
            }
            lightestLuminance = Luminance(hi);
        }
        if (darkestLuminance < span.lo) {
            if (lightestLuminance < span.lo) return false;
            const Rgb lightest = hi;
            for (std::size_t c = 0; c < 3; ++c) {
                lo[c] =
                    FirstLevel(lightest, c, lo[c], hi[c], [&](double y) { return y >= span.lo; });
            }
        }
        return true;
    }
    /// The corner of a colour, its cone roots as OklabOfLinear takes them.
    [[nodiscard]] Corner CornerOf(const Rgb& c) const {
        return {c, Luminance(c), ConeRoots(linear_[c[0]], linear_[c[1]], linear_[c[2]])};
    }

  private:
    /// The highest level of channel c in [first, last] at which `base` with that channel still
    /// keeps `inside` (which holds at `first`); luminance rises with the level.
    template <class Inside>
    std::uint8_t LastLevel(Rgb base, std::size_t c, std::uint8_t first, std::uint8_t last,
                           Inside inside) const {
        while (first < last) {
            const auto middle = static_cast<std::uint8_t>(first + (last - first + 1) / 2);
            base[c] = middle;
            if (inside(Luminance(base))) {
                first = middle;
            } else {
                last = static_cast<std::uint8_t>(middle - 1);
            }
        }
        return first;
    }
    /// The lowest level of channel c in [first, last] at which `base` with that channel keeps
    /// `inside` (which holds at `last`).
    template <class Inside>
    std::uint8_t FirstLevel(Rgb base, std::size_t c, std::uint8_t first, std::uint8_t last,
                            Inside inside) const {
        while (first < last) {
            const auto middle = static_cast<std::uint8_t>(first + (last - first) / 2);
            base[c] = middle;
            if (inside(Luminance(base))) {
                last = middle;
            } else {
                first = static_cast<std::uint8_t>(middle + 1);
            }
        }
        return first;
    }

    std::array<double, 256> linear_{};
};

/// A box of the RGB cube, every channel from its lo to its hi corner, with the bound that orders
/// it in a search. The corners are the darkest and lightest colours, and the least and greatest
/// cone responses, of the box.
struct Box {
    Corner lo, hi;
    double bound = 0.0;
    [[nodiscard]] double ylo() const { return lo.luminance; }
    [[nodiscard]] double yhi() const { return hi.luminance; }
};

/// The box from lo to hi, reusing the corners it shares with the box it was cut from.
Box MakeBox(const ColorSpace& space, const Rgb& lo, const Rgb& hi, const Box& from) {
    auto corner = [&](const Rgb& c) {
        if (c == from.lo.rgb) return from.lo;
        if (c == from.hi.rgb) return from.hi;
        return space.CornerOf(c);
    };
    return {corner(lo), corner(hi)};
}

Box WholeCube(const ColorSpace& space) {
    return {space.CornerOf({0, 0, 0}), space.CornerOf({255, 255, 255})};
}

[[nodiscard]] bool OneColour(const Box& box) { return box.lo.rgb == box.hi.rgb; }

/// The extents of the two halves of a box, split across its longest channel.
std::array<std::array<Rgb, 2>, 2> Halves(const Box& box) {
    std::size_t axis = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        if (box.hi.rgb[i] - box.lo.rgb[i] > box.hi.rgb[axis] - box.lo.rgb[axis]) axis = i;
    }
    const auto middle = static_cast<std::uint8_t>((box.lo.rgb[axis] + box.hi.rgb[axis]) / 2);
    Rgb firstHi = box.hi.rgb, secondLo = box.lo.rgb;
    firstHi[axis] = middle;
    secondLo[axis] = static_cast<std::uint8_t>(middle + 1);
    return {{{box.lo.rgb, firstHi}, {secondLo, box.hi.rgb}}};
}

/// The OKLab distance from the target to the nearest point of the box's OKLab interval hull. For a
/// box of one colour it is OklabDistance(ToOklab(colour), target), bit for bit: the hull is then
/// that colour's OKLab point, computed with the same operations in the same order as
/// OklabOfCones. For a larger
/// box it is a lower bound of the distance of every colour in it.
double HullDistance(const Box& box, const Oklab& target) {
    const std::array<double, 3>& coneLo = box.lo.cone;
    const std::array<double, 3>& coneHi = box.hi.cone;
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
    const double distance = std::sqrt(gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2]);
    return OneColour(box) ? distance : distance - kBoundMargin;
}

/// A min-heap of boxes by their bound.
/// The boxes stay in place; the heap orders their bounds and places, which are cheap to move.
class BoxHeap {
  public:
    [[nodiscard]] bool Empty() const { return order_.empty(); }
    [[nodiscard]] double TopBound() const { return order_.front().bound; }
    void Push(const Box& box) {
        std::uint32_t place;
        if (free_.empty()) {
            place = static_cast<std::uint32_t>(boxes_.size());
            boxes_.push_back(box);
        } else {
            place = free_.back();
            free_.pop_back();
            boxes_[place] = box;
        }
        order_.push_back({box.bound, place});
        std::push_heap(order_.begin(), order_.end(), Later);
    }
    Box Pop() {
        std::pop_heap(order_.begin(), order_.end(), Later);
        const std::uint32_t place = order_.back().place;
        order_.pop_back();
        free_.push_back(place);
        return boxes_[place];
    }

  private:
    struct Entry {
        double bound;
        std::uint32_t place;
    };
    static bool Later(const Entry& a, const Entry& b) { return a.bound > b.bound; }
    std::vector<Box> boxes_;
    std::vector<std::uint32_t> free_;
    std::vector<Entry> order_;
};

/// A colour found: its distance from the original (infinity for none), and its luminance.
struct Nearest {
    double distance = kInfinity;
    PackedColor color = 0;
    double luminance = 0.0;
};

/// The nearest colours to one original within the spans [lo, v] for falling v ("downward"), or
/// [v, hi] for rising v. Moving v on only ever takes colours away, so the answers form a
/// frontier: colours of ever larger distance and ever further luminance, each the nearest one
/// beyond the one before. A best-first sweep of the RGB cube finds them in order of distance,
/// drops every box that holds nothing beyond the last one found, and goes on only as far as the
/// questions asked so far need.
class Frontier {
  public:
    Frontier(const ColorSpace& space, const Oklab& target, Span region, bool downward)
        : space_(space), target_(target), region_(region), downward_(downward) {
        const Box cube = WholeCube(space);
        Offer(cube.lo.rgb, cube.hi.rgb, cube);
    }

    /// The nearest colour of the region beyond v: luminance at most v (downward) or at least v.
    Nearest At(double v) {
        for (;;) {
            if (const Nearest* found = Answer(v)) return *found;
            if (!Advance()) return {};
        }
    }

    /// A lower bound of At(v) from what is known, sweeping only to the first colour.
    double LowerBound(double v) {
        if (frontier_.empty() && !Advance()) return kInfinity;
        if (const Nearest* found = Answer(v)) return found->distance;
        // Every colour nearer than the sweep has come to is known, and none of them answers.
        return heap_.Empty() ? kInfinity : heap_.TopBound();
    }

  private:
    /// The frontier's first colour beyond v, if it has come that far.
    const Nearest* Answer(double v) const {
        const auto first = std::partition_point(
            frontier_.begin(), frontier_.end(),
            [&](const Nearest& r) { return downward_ ? r.luminance > v : r.luminance < v; });
        return first == frontier_.end() ? nullptr : &*first;
    }
    /// Whether the box may hold a colour of the region beyond the frontier so far.
    [[nodiscard]] bool Promising(const Box& box) const {
        if (!region_.Meets(box.ylo(), box.yhi())) return false;
        if (frontier_.empty()) return true;
        const double last = frontier_.back().luminance;
        return downward_ ? box.ylo() < last : box.yhi() > last;
    }
    /// Takes the box from lo to hi, cut from `from`, into the sweep, shrunk to the region.
    void Offer(Rgb lo, Rgb hi, const Box& from) {
        if (!space_.Clip(lo, hi, region_)) return;
        Box box = MakeBox(space_, lo, hi, from);
        if (!Promising(box)) return;
        box.bound = HullDistance(box, target_);
        heap_.Push(box);
    }
    /// Sweeps on until one more colour joins the frontier; false when the region is exhausted.
    bool Advance() {
        while (!heap_.Empty()) {
            const Box box = heap_.Pop();
            if (!Promising(box)) continue;
            if (OneColour(box)) {
                frontier_.push_back({box.bound, Pack(box.lo.rgb), box.ylo()});
                return true;
            }
            for (const auto& [lo, hi] : Halves(box)) Offer(lo, hi, box);
        }
        return false;
    }

    const ColorSpace& space_;
    Oklab target_;
    Span region_;
    bool downward_;
    BoxHeap heap_;
    std::vector<Nearest> frontier_;
};

/// Luminances that cut the range into steps of equal contrast ratio: where the frontiers of a
/// span family start.
class Grid {
  public:
    explicit Grid(double white) {
        constexpr int kSteps = 192;
        const double ratio = (white + 0.05) / 0.05;
        lines_.push_back(0.0);
        for (int i = 1; i < kSteps; ++i) {
            lines_.push_back(0.05 * std::pow(ratio, static_cast<double>(i) / kSteps) - 0.05);
        }
        lines_.push_back(white);
    }
    /// The index of the first line at or above y (the last line for y above white).
    [[nodiscard]] std::size_t Above(double y) const {
        const auto at = std::lower_bound(lines_.begin(), lines_.end(), y);
        return at == lines_.end() ? lines_.size() - 1
                                  : static_cast<std::size_t>(at - lines_.begin());
    }
    /// The index of the last line at or below y (the first line for y below 0).
    [[nodiscard]] std::size_t Below(double y) const {
        const auto at = std::upper_bound(lines_.begin(), lines_.end(), y);
        return at == lines_.begin() ? 0 : static_cast<std::size_t>(at - lines_.begin()) - 1;
    }
    [[nodiscard]] double Line(std::size_t i) const { return lines_[i]; }
    [[nodiscard]] std::size_t Size() const { return lines_.size(); }

  private:
    std::vector<double> lines_;
};

/// The nearest colours to one original over a family of spans that share one fixed end while the
/// other end v moves: [fixed, v] ("downward": v falls below the original) or [v, fixed]. Each
/// grid line that a question reaches starts a frontier over the span out to that line, so that
/// every question is answered by sweeping within one step of the grid.
class SpanFamily {
  public:
    SpanFamily(const ColorSpace& space, const Grid& grid, const Oklab& target, double fixed,
               bool downward)
        : space_(space),
          grid_(grid),
          target_(target),
          fixed_(fixed),
          downward_(downward),
          segments_(grid.Size()) {}

    /// The nearest colour of the span at v: exact.
    Nearest At(double v) {
        if (Empty(v)) return {};
        return Segment(v).At(v);
    }
    /// A lower bound of At(v), found without sweeping on.
    double LowerBound(double v) {
        if (Empty(v)) return kInfinity;
        return Segment(v).LowerBound(v);
    }

  private:
    [[nodiscard]] bool Empty(double v) const { return downward_ ? v < fixed_ : v > fixed_; }
    Frontier& Segment(double v) {
        const std::size_t line = downward_ ? grid_.Above(v) : grid_.Below(v);
        std::unique_ptr<Frontier>& segment = segments_[line];
        if (!segment) {
            const double end = grid_.Line(line);
            const Span region =
                downward_ ? Span{fixed_, std::max(end, v)} : Span{std::min(end, v), fixed_};
            segment = std::make_unique<Frontier>(space_, target_, region, downward_);
        }
        return *segment;
    }

    const ColorSpace& space_;
    const Grid& grid_;
    Oklab target_;
    double fixed_;
    bool downward_;
    std::vector<std::unique_ptr<Frontier>> segments_;
};

/// What the colours are measured against: the background's clearance for 4.5:1.
struct Setting {
    double white;    // the luminance of white, the highest there is
    Clearance back;  // where text and links may lie against the background
    [[nodiscard]] Span Dark() const { return {0.0, back.below}; }
    [[nodiscard]] Span Light() const { return {back.above, white}; }
    [[nodiscard]] bool MeetsBack(double y) const { return Dark().Holds(y) || Light().Holds(y); }
};

/// One moved colour's nearest replacements, for every place the text can take.
class LinkSearch {
  public:
    LinkSearch(const ColorSpace& space, const Grid& grid, const Setting& setting,
               PackedColor original)
        : setting_(setting),
          target_(ToOklab(original)),
          darkBelow_(space, grid, target_, 0.0, true),
          darkBetween_(space, grid, target_, setting.back.below, false),
          lightAbove_(space, grid, target_, setting.white, false),
          lightBetween_(space, grid, target_, setting.back.above, true) {}

    /// The nearest link colour for text on the dark side of the background whose clearance for
    /// 3:1 is given: darker than the text by 3:1, lighter by 3:1 yet still dark enough for the
    /// background, or on the background's light side.
    Nearest WithDarkText(const Clearance& text) {
        return Least({darkBelow_.At(text.below), darkBetween_.At(text.above), LightAlone()});
    }
    /// The same for text on the light side of the background.
    Nearest WithLightText(const Clearance& text) {
        return Least({lightAbove_.At(text.above), lightBetween_.At(text.below), DarkAlone()});
    }
    /// A lower bound of the nearest link colour for any text on the dark side between a darkest
    /// and a lightest text, given the clearance of each: the spans that those two allow hold
    /// all the others'.
    double BoundWithDarkText(const Clearance& darkest, const Clearance& lightest) {
        return std::min({darkBelow_.LowerBound(lightest.below),
                         darkBetween_.LowerBound(darkest.above), LightAlone().distance});
    }
    /// The same for text on the light side.
    double BoundWithLightText(const Clearance& darkest, const Clearance& lightest) {
        return std::min({lightAbove_.LowerBound(darkest.above),
                         lightBetween_.LowerBound(lightest.below), DarkAlone().distance});
    }
    /// The nearest colour that meets the background alone.
    Nearest AgainstBackOnly() { return Least({DarkAlone(), LightAlone()}); }

  private:
    static Nearest Least(std::initializer_list<Nearest> options) {
        return *std::min_element(options.begin(), options.end(),
                                 [](auto& a, auto& b) { return a.distance < b.distance; });
    }
    /// The nearest colour on the background's dark side, and on its light side.
    const Nearest& DarkAlone() {
        if (!darkAlone_) darkAlone_ = darkBelow_.At(setting_.back.below);
        return *darkAlone_;
    }
    const Nearest& LightAlone() {
        if (!lightAlone_) lightAlone_ = lightAbove_.At(setting_.back.above);
        return *lightAlone_;
    }

    const Setting& setting_;
    Oklab target_;
    SpanFamily darkBelow_;     // [0, v]
    SpanFamily darkBetween_;   // [v, the background's dark clearance]
    SpanFamily lightAbove_;    // [v, white]
    SpanFamily lightBetween_;  // [the background's light clearance, v]
    std::optional<Nearest> darkAlone_, lightAlone_;
};

/// The chosen colours of text and links, in the order of kMoved, and their summed distance.
struct Choice {
    double cost = kInfinity;
    std::array<PackedColor, 4> colors{};
};

Choice SearchFullColour(const ColorSpace& space, const Setting& setting,
                        const std::array<PackedColor, 4>& originals) {
    const Grid grid(setting.white);
    const Oklab text = ToOklab(originals[0]);
    std::array<LinkSearch, 3> links{LinkSearch(space, grid, setting, originals[1]),
                                    LinkSearch(space, grid, setting, originals[2]),
                                    LinkSearch(space, grid, setting, originals[3])};
    // A lower bound of the links' summed cost for text anywhere in [ylo, yhi], summing no further
    // than the limit.
    auto linkBound = [&](double ylo, double yhi, double limit) {
        double best = kInfinity;
        for (const bool dark : {true, false}) {
            const Span allowed = dark ? setting.Dark() : setting.Light();
            if (!allowed.Meets(ylo, yhi)) continue;
            const Clearance darkest =
                ClearanceOf(std::max(ylo, allowed.lo), kAgainstText, setting.white);
            const Clearance lightest =
                ClearanceOf(std::min(yhi, allowed.hi), kAgainstText, setting.white);
            double sum = 0.0;
            for (LinkSearch& link : links) {
                sum += dark ? link.BoundWithDarkText(darkest, lightest)
                            : link.BoundWithLightText(darkest, lightest);
                if (sum >= std::min(best, limit)) break;
            }
            best = std::min(best, sum);
        }
        return best;
    };
    // The links' exact cost for text of luminance y, and the links themselves.
    auto linkCost = [&](double y, double limit, std::array<Nearest, 3>& found) {
        const bool dark = setting.Dark().Holds(y);
        const Clearance clearance = ClearanceOf(y, kAgainstText, setting.white);
        double sum = 0.0;
        for (std::size_t i = 0; i < links.size() && sum < limit; ++i) {
            found[i] = dark ? links[i].WithDarkText(clearance) : links[i].WithLightText(clearance);
            sum += found[i].distance;
        }
        return sum;
    };

    // Best-first over the text colour: a box is bounded by its own distance plus the links' cost
    // for the luminances it spans.
    Choice choice;
    BoxHeap heap;
    // A text box is taken in once for each side of the background, shrunk to that side.
    auto offerSide = [&](Rgb lo, Rgb hi, const Box& from, const Span& side) {
        if (!space.Clip(lo, hi, side)) return;
        Box box = MakeBox(space, lo, hi, from);
        const double own = HullDistance(box, text);
        if (own >= choice.cost) return;
        if (OneColour(box)) {
            std::array<Nearest, 3> found;
            const double cost = own + linkCost(box.ylo(), choice.cost - own, found);
            if (cost < choice.cost) {
                choice = {cost, {Pack(box.lo.rgb), found[0].color, found[1].color, found[2].color}};
            }
            return;
        }
        box.bound = own + linkBound(box.ylo(), box.yhi(), choice.cost - own);
        if (box.bound < choice.cost) heap.Push(box);
    };
    auto offer = [&](const Rgb& lo, const Rgb& hi, const Box& from) {
        offerSide(lo, hi, from, setting.Dark());
        offerSide(lo, hi, from, setting.Light());
    };
    const Box cube = WholeCube(space);
    offer(cube.lo.rgb, cube.hi.rgb, cube);
    while (!heap.Empty()) {
        const Box box = heap.Pop();
        if (box.bound >= choice.cost) break;
        for (const auto& [lo, hi] : Halves(box)) offer(lo, hi, box);
    }
    return choice;
}

/// The 216-colour mode: every candidate tried, text first, each link the best for that text.
/// With wholeTarget false, each colour is only brought to meet the background.
Choice Search216(const Setting& setting, const std::array<PackedColor, 4>& originals,
                 bool wholeTarget) {
    struct Candidate {
        PackedColor color;
        double luminance;
        std::array<double, 4> distance;  // to each original
    };
    std::array<Oklab, 4> targets;
    for (std::size_t i = 0; i < 4; ++i) targets[i] = ToOklab(originals[i]);
    std::vector<Candidate> candidates;  // those that meet the background: no other can serve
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
    auto nearest = [&](std::size_t moved, auto&& allowed) {
        const Candidate* best = nullptr;
        for (const Candidate& c : candidates) {
            if (allowed(c) && (best == nullptr || c.distance[moved] < best->distance[moved])) {
                best = &c;
            }
        }
        return best;
    };
    Choice choice;
    if (!wholeTarget) {
        // Black or white meets every background, so there is always a candidate.
        for (std::size_t i = 0; i < 4; ++i) {
            choice.colors[i] = nearest(i, [](const Candidate&) { return true; })->color;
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
    const bool levels = scheme.Mode == ColorMode::Rgb216;
    if (levels) {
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

    const Choice whole =
        levels ? Search216(setting, originals, true) : SearchFullColour(space, setting, originals);
    if (whole.cost < kInfinity) {
        Apply(scheme, whole.colors);
        return ContrastFixResult::Met;
    }
    // The links cannot be told from the text: meet the background alone, each colour for itself.
    // Black or white meets every background, so each finds one.
    std::array<PackedColor, 4> alone{};
    if (levels) {
        alone = Search216(setting, originals, false).colors;
    } else {
        const Grid grid(white);
        for (std::size_t i = 0; i < kMoved.size(); ++i) {
            alone[i] = LinkSearch(space, grid, setting, originals[i]).AgainstBackOnly().color;
        }
    }
    Apply(scheme, alone);
    return ContrastFixResult::LinksNotDistinct;
}

}  // namespace colvane
