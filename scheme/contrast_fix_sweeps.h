// The contrast fix's third idea: the nearest colours to one original within a span of luminance
// whose one end moves. Moving that end on only ever takes colours away, so the answers form a
// frontier of colours of ever larger distance and ever further luminance; a best-first sweep of
// the RGB cube's boxes finds them lazily, in order of distance (Frontier). A family of spans that
// share their fixed end starts one sweep at each line of a luminance grid that a question reaches,
// so that no sweep runs far (SpanFamily).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "scheme/contrast_fix_boxes.h"

namespace colvane::detail {

/// A colour found: its distance from the original (infinity for none), and its luminance.
struct Nearest {
    double distance = kInfinity;
    PackedColor color = 0;
    double luminance = 0.0;
};

/// Which way the moving end of a span goes as the questions go on: Downward spans are [lo, v]
/// for falling v, Upward spans [v, hi] for rising v.
enum class Direction { Downward, Upward };

/// The nearest colours to one original within the spans of a region that end at v, in the
/// direction given: "beyond v" is luminance at most v (Downward) or at least v (Upward).
class Frontier {
  public:
    Frontier(const ColorSpace& space, const Oklab& target, Span region, Direction direction);
    /// The sweep of a narrower region, carried on from that of a wider one of the same
    /// direction whose moving end lies behind the new one: the wider sweep's pending boxes hold
    /// every colour of the narrower region that it has not passed, and its frontier's colours
    /// beyond the new end are the new frontier's first.
    Frontier(const Frontier& wider, Span region);

    /// The nearest colour of the region beyond v; none (infinite distance) when there is none.
    Nearest At(double v);
    /// A lower bound of At(v) from what is known, sweeping only to the first colour.
    double LowerBound(double v);

  private:
    [[nodiscard]] bool Beyond(double y, double v) const {
        return direction_ == Direction::Downward ? y <= v : y >= v;
    }
    const Nearest* Answer(double v) const;
    [[nodiscard]] bool Promising(const Box& box) const;
    [[nodiscard]] std::optional<Box> Prepared(Rgb lo, Rgb hi, const Box& from) const;
    bool Advance();

    const ColorSpace& space_;
    Oklab target_;
    Span region_;
    Direction direction_;
    BoxHeap heap_;
    std::vector<Nearest> frontier_;
};

/// Luminances that cut the range into steps of equal contrast ratio: where the frontiers of a
/// span family start.
class Grid {
  public:
    explicit Grid(double white);
    /// The index of the first line at or above y (the last line for y above white).
    [[nodiscard]] std::size_t Above(double y) const;
    /// The index of the last line at or below y (the first line for y below 0).
    [[nodiscard]] std::size_t Below(double y) const;
    [[nodiscard]] double Line(std::size_t i) const { return lines_[i]; }
    [[nodiscard]] std::size_t Size() const { return lines_.size(); }

  private:
    std::vector<double> lines_;
};

/// The nearest colours to one original over a family of spans that share one fixed end while the
/// other end v moves: [fixed, v] while v falls (Downward) or [v, fixed] while it rises (Upward).
/// A span whose moving end has passed the fixed one is empty.
class SpanFamily {
  public:
    SpanFamily(const ColorSpace& space, const Grid& grid, const Oklab& target, double fixed,
               Direction direction);

    /// The nearest colour of the span at v: exact.
    Nearest At(double v);
    /// A lower bound of At(v), found without sweeping on.
    double LowerBound(double v);

  private:
    [[nodiscard]] bool Empty(double v) const {
        return direction_ == Direction::Downward ? v < fixed_ : v > fixed_;
    }
    Frontier& Segment(double v);
    [[nodiscard]] const Frontier* WiderNear(std::size_t line) const;

    const ColorSpace& space_;
    const Grid& grid_;
    Oklab target_;
    double fixed_;
    Direction direction_;
    std::vector<std::unique_ptr<Frontier>> segments_;
};

/// The nearest colour to the target whose luminance lies in the span (none when there is none).
[[nodiscard]] Nearest NearestInSpan(const ColorSpace& space, const Oklab& target, Span span);

}  // namespace colvane::detail
