#include "scheme/contrast_fix_boxes.h"

#include <algorithm>
#include <cmath>

#include "scheme/contrast.h"
#include "scheme/srgb.h"

namespace colvane::detail {
namespace {

/// The highest level of channel c in [first, last] at which `base` with that channel still keeps
/// `inside` (which holds at `first`); luminance rises with the level.
template <class Inside>
std::uint8_t LastLevel(const ColorSpace& space, Rgb base, std::size_t c, std::uint8_t first,
                       std::uint8_t last, Inside inside) {
    while (first < last) {
        const auto middle = static_cast<std::uint8_t>(first + (last - first + 1) / 2);
        base[c] = middle;
        if (inside(space.Luminance(base))) {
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
std::uint8_t FirstLevel(const ColorSpace& space, Rgb base, std::size_t c, std::uint8_t first,
                        std::uint8_t last, Inside inside) {
    while (first < last) {
        const auto middle = static_cast<std::uint8_t>(first + (last - first) / 2);
        base[c] = middle;
        if (inside(space.Luminance(base))) {
            last = middle;
        } else {
            first = static_cast<std::uint8_t>(middle + 1);
        }
    }
    return first;
}

}  // namespace

ColorSpace::ColorSpace() {
    for (std::uint32_t i = 0; i < 256; ++i) linear_[i] = LinearChannel(i);
}

bool ColorSpace::Clip(Rgb& lo, Rgb& hi, const Span& span) const {
    const double darkestLuminance = Luminance(lo);
    double lightestLuminance = Luminance(hi);
    if (darkestLuminance > span.hi || lightestLuminance < span.lo) return false;
    if (lightestLuminance > span.hi) {
        const Rgb darkest = lo;
        for (std::size_t c = 0; c < 3; ++c) {
            hi[c] =
                LastLevel(*this, darkest, c, lo[c], hi[c], [&](double y) { return y <= span.hi; });
        }
        lightestLuminance = Luminance(hi);
    }
    if (darkestLuminance < span.lo) {
        if (lightestLuminance < span.lo) return false;
        const Rgb lightest = hi;
        for (std::size_t c = 0; c < 3; ++c) {
            lo[c] = FirstLevel(*this, lightest, c, lo[c], hi[c],
                               [&](double y) { return y >= span.lo; });
        }
    }
    return true;
}

Corner ColorSpace::CornerOf(const Rgb& c) const {
    return {c, Luminance(c), ConeRoots(linear_[c[0]], linear_[c[1]], linear_[c[2]])};
}

Box MakeBox(const ColorSpace& space, const Rgb& lo, const Rgb& hi, const Box& from) {
    auto corner = [&](const Rgb& c) {
        if (Same(c, from.lo.rgb)) return from.lo;
        if (Same(c, from.hi.rgb)) return from.hi;
        return space.CornerOf(c);
    };
    return {corner(lo), corner(hi)};
}

Box WholeCube(const ColorSpace& space) {
    return {space.CornerOf({0, 0, 0}), space.CornerOf({255, 255, 255})};
}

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
    return box.OneColour() ? distance : distance - kBoundMargin;
}

void BoxHeap::Push(const Box& box) {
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
    std::push_heap(order_.begin(), order_.end(), Later{});
}

Box BoxHeap::Pop() {
    std::pop_heap(order_.begin(), order_.end(), Later{});
    const std::uint32_t place = order_.back().place;
    order_.pop_back();
    free_.push_back(place);
    return boxes_[place];
}

}  // namespace colvane::detail
