#include "scheme/contrast_fix_sweeps.h"

#include <algorithm>
#include <cmath>

namespace colvane::detail {

Frontier::Frontier(const ColorSpace& space, const Oklab& target, Span region, Direction direction)
    : space_(space), target_(target), region_(region), direction_(direction) {
    const Box cube = WholeCube(space);
    if (const std::optional<Box> box = Prepared(cube.lo.rgb, cube.hi.rgb, cube)) heap_.Push(*box);
}

Frontier::Frontier(const Frontier& wider, Span region) : Frontier(wider) {
    region_ = region;
    const double end = direction_ == Direction::Downward ? region.hi : region.lo;
    frontier_.erase(frontier_.begin(),
                    std::partition_point(frontier_.begin(), frontier_.end(), [&](const Nearest& r) {
                        return !Beyond(r.luminance, end);
                    }));
}

Nearest Frontier::At(double v) {
    for (;;) {
        if (const Nearest* found = Answer(v)) return *found;
        if (!Advance()) return {};
    }
}

double Frontier::LowerBound(double v) {
    if (frontier_.empty() && !Advance()) return kInfinity;
    if (const Nearest* found = Answer(v)) return found->distance;
    // Every colour nearer than the sweep has come to is known, and none of them answers.
    return heap_.Empty() ? kInfinity : heap_.TopBound();
}

/// The frontier's first colour beyond v, if it has come that far.
const Nearest* Frontier::Answer(double v) const {
    const auto first =
        std::partition_point(frontier_.begin(), frontier_.end(),
                             [&](const Nearest& r) { return !Beyond(r.luminance, v); });
    return first == frontier_.end() ? nullptr : &*first;
}

/// Whether the box may hold a colour of the region beyond the frontier so far.
bool Frontier::Promising(const Box& box) const {
    if (!region_.Meets(box.ylo(), box.yhi())) return false;
    if (frontier_.empty()) return true;
    const double last = frontier_.back().luminance;
    return direction_ == Direction::Downward ? box.ylo() < last : box.yhi() > last;
}

/// The box from lo to hi, cut from `from`, shrunk to the region and bounded; none where it can
/// hold nothing for the sweep.
std::optional<Box> Frontier::Prepared(Rgb lo, Rgb hi, const Box& from) const {
    if (!space_.Clip(lo, hi, region_)) return std::nullopt;
    Box box = MakeBox(space_, lo, hi, from);
    if (!Promising(box)) return std::nullopt;
    box.bound = BoxBound(space_, box, target_, region_);
    return box;
}

/// Sweeps on until one more colour joins the frontier; false when the region is exhausted. The
/// nearer half of a box split is taken on at once while no box waiting is nearer, which is the
/// order the heap would give, without the heap.
bool Frontier::Advance() {
    std::optional<Box> next;
    for (;;) {
        if (!next) {
            if (heap_.Empty()) return false;
            next = heap_.Pop();
        }
        const Box box = *next;
        next.reset();
        if (!Promising(box)) continue;
        if (box.OneColour()) {
            frontier_.push_back({box.bound, Pack(box.lo.rgb), box.ylo()});
            return true;
        }
        const auto halves = Halves(box);
        std::optional<Box> first = Prepared(halves[0][0], halves[0][1], box);
        std::optional<Box> second = Prepared(halves[1][0], halves[1][1], box);
        // first: the nearer of the two that are left.
        if (!first || (second && second->bound < first->bound)) std::swap(first, second);
        if (second) heap_.Push(*second);
        if (first) {
            if (heap_.Empty() || first->bound <= heap_.TopBound()) {
                next = first;
            } else {
                heap_.Push(*first);
            }
        }
    }
}

Grid::Grid(double white) {
    // 192 steps of equal ratio, each about 1.6 %: a question waits at most for a sweep over one
    // thin slice of luminance, while a family starts no more than 193 sweeps.
    constexpr int kSteps = 192;
    const double ratio = (white + 0.05) / 0.05;
    lines_.push_back(0.0);
    for (int i = 1; i < kSteps; ++i) {
        lines_.push_back(0.05 * std::pow(ratio, static_cast<double>(i) / kSteps) - 0.05);
    }
    lines_.push_back(white);
}

std::size_t Grid::Above(double y) const {
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), y);
    return at == lines_.end() ? lines_.size() - 1 : static_cast<std::size_t>(at - lines_.begin());
}

std::size_t Grid::Below(double y) const {
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), y);
    return at == lines_.begin() ? 0 : static_cast<std::size_t>(at - lines_.begin()) - 1;
}

SpanFamily::SpanFamily(const ColorSpace& space, const Grid& grid, const Oklab& target, double fixed,
                       Direction direction)
    : space_(space),
      grid_(grid),
      target_(target),
      fixed_(fixed),
      direction_(direction),
      segments_(grid.Size()) {}

Nearest SpanFamily::At(double v) {
    if (Empty(v)) return {};
    return Segment(v).At(v);
}

double SpanFamily::LowerBound(double v) {
    if (Empty(v)) return kInfinity;
    return Segment(v).LowerBound(v);
}

Frontier& SpanFamily::Segment(double v) {
    const bool downward = direction_ == Direction::Downward;
    const std::size_t line = downward ? grid_.Above(v) : grid_.Below(v);
    std::unique_ptr<Frontier>& segment = segments_[line];
    if (!segment) {
        const double end = grid_.Line(line);
        const Span region =
            downward ? Span{fixed_, std::max(end, v)} : Span{std::min(end, v), fixed_};
        const Frontier* wider = WiderNear(line);
        segment = wider != nullptr
                      ? std::make_unique<Frontier>(*wider, region)
                      : std::make_unique<Frontier>(space_, target_, region, direction_);
    }
    return *segment;
}

/// A segment already started within a few lines behind the line, whose region holds the line's:
/// the sweep of the nearest such is carried on rather than started afresh from the whole cube.
/// Further behind, its pending boxes lie about another part of the cube, and copying them costs
/// more than starting afresh (on the slowest scheme measured, 4 lines: 78 ms, 16 lines: 102 ms,
/// none: 95 ms).
const Frontier* SpanFamily::WiderNear(std::size_t line) const {
    constexpr std::size_t kReach = 4;
    for (std::size_t k = 1; k <= kReach; ++k) {
        if (direction_ == Direction::Downward) {
            // [fixed, v] for falling v: the regions of later lines are wider.
            if (line + k >= segments_.size()) break;
            if (segments_[line + k]) return segments_[line + k].get();
        } else {
            if (line < k) break;
            if (segments_[line - k]) return segments_[line - k].get();
        }
    }
    return nullptr;
}

Nearest NearestInSpan(const ColorSpace& space, const Oklab& target, Span span) {
    if (span.lo > span.hi) return {};
    return Frontier(space, target, span, Direction::Downward).At(span.hi);
}

}  // namespace colvane::detail
