// The contrast fix's second idea: boxes of the RGB cube, each with a lower bound of the OKLab
// distance of its colours from a target. A box's luminance range is that of its darkest and
// lightest corner; its bound is the distance to the interval hull of its colours, computed with
// the same operations, in the same order, as a single colour's distance, so that a one-colour box
// gets the exact distance and a larger box a true lower bound. Before it is bounded, a box shrinks
// to the colours that can lie in a span of luminance (ColorSpace::Clip).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scheme/color_scheme.h"
#include "scheme/contrast.h"
#include "scheme/contrast_fix_thresholds.h"
#include "scheme/oklab.h"

namespace colvane::detail {

using Rgb = std::array<std::uint8_t, 3>;

[[nodiscard]] inline PackedColor Pack(const Rgb& c) { return PackColor(c[0], c[1], c[2]); }
/// Whether two colours are the same; std::array's == calls memcmp for three bytes.
[[nodiscard]] inline bool Same(const Rgb& a, const Rgb& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
[[nodiscard]] inline Rgb Unpack(PackedColor c) {
    return {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
            static_cast<std::uint8_t>(BlueOf(c))};
}

/// A corner of a box: a colour with its relative luminance and its cone responses' cube roots,
/// the first half of its OKLab point.
struct Corner {
    Rgb rgb;
    double luminance;
    std::array<double, 3> cone;
};

/// The linear light of every channel level, computed once per fix.
class ColorSpace {
  public:
    ColorSpace();
    [[nodiscard]] double Linear(std::uint8_t level) const { return linear_[level]; }
    [[nodiscard]] double Luminance(const Rgb& c) const {
        return LuminanceOfLinear(linear_[c[0]], linear_[c[1]], linear_[c[2]]);
    }
    [[nodiscard]] double White() const { return Luminance({255, 255, 255}); }
    /// Shrinks the box from lo to hi to the smallest box that still holds every colour of it
    /// whose luminance lies in the span; false when no colour of it does. Luminance rises with
    /// every channel, so a colour of the span can have no channel above the level at which that
    /// channel alone, on top of the box's darkest colour, leaves the span; likewise below.
    bool Clip(Rgb& lo, Rgb& hi, const Span& span) const;
    /// The corner of a colour, its cone roots as OklabOfLinear takes them.
    [[nodiscard]] Corner CornerOf(const Rgb& c) const;

  private:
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
    [[nodiscard]] bool OneColour() const { return Same(lo.rgb, hi.rgb); }
};

/// The box from lo to hi, reusing the corners it shares with the box it was cut from.
[[nodiscard]] Box MakeBox(const ColorSpace& space, const Rgb& lo, const Rgb& hi, const Box& from);
[[nodiscard]] Box WholeCube(const ColorSpace& space);
/// The extents of the two halves of a box, split across its longest channel.
[[nodiscard]] std::array<std::array<Rgb, 2>, 2> Halves(const Box& box);
/// The same, split across the channel whose levels move luminance the most: its extent times its
/// weight in the luminance. For a search whose cost rides on luminance (the text's links), this
/// narrows a box's luminance fastest.
[[nodiscard]] std::array<std::array<Rgb, 2>, 2> LuminanceHalves(const Box& box);

/// Taken off the bound of every box of more than one colour: far above the rounding of the cube
/// roots, which alone could break the order of the bounds, and far below any distance that
/// separates two colours (the nearest two differ by about 1e-4).
inline constexpr double kBoundMargin = 1e-12;

/// The OKLab distance from the target to the nearest point of the box's OKLab interval hull. For a
/// box of one colour it is OklabDistance(ToOklab(colour), target), bit for bit. For a larger box
/// it is a lower bound of the distance of every colour in it.
[[nodiscard]] double HullDistance(const Box& box, const Oklab& target);

/// A lower bound of the OKLab distance from the target of the box's colours whose luminance lies
/// in the span, through one plane: the distance along the direction from the target to the
/// box's middle, where that direction's component of OKLab, a sum of cube roots of the cone
/// responses, is bounded below by a function linear in linear light (each cube root by its
/// chord or its tangent, as its sign asks), whose least over the box within the span is a small
/// linear programme. For boxes that lie across a luminance the span ends at, or far from the
/// target, it is much nearer the truth than HullDistance; minus infinity where it says nothing.
[[nodiscard]] double PlaneDistance(const ColorSpace& space, const Box& box, const Oklab& target,
                                   const Span& span);

/// The bound of a box of more than one colour: the larger of the two bounds, less the margin;
/// a one-colour box's exact distance.
[[nodiscard]] double BoxBound(const ColorSpace& space, const Box& box, const Oklab& target,
                              const Span& span);

/// A min-heap of boxes by their bound. The boxes stay in place; the heap orders their bounds and
/// places, which are cheap to move.
class BoxHeap {
  public:
    [[nodiscard]] bool Empty() const { return order_.empty(); }
    [[nodiscard]] double TopBound() const { return order_.front().bound; }
    void Push(const Box& box);
    Box Pop();

  private:
    struct Entry {
        double bound;
        std::uint32_t place;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.bound > b.bound; }
    };
    std::vector<Box> boxes_;
    std::vector<std::uint32_t> free_;
    std::vector<Entry> order_;
};

}  // namespace colvane::detail
