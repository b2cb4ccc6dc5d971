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

namespace {

/// The box split across the channel with the most weight times extent; of equal ones, the first.
std::array<std::array<Rgb, 2>, 2> HalvesWeighted(const Box& box,
                                                 const std::array<double, 3>& weights) {
    std::size_t axis = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        if ((box.hi.rgb[i] - box.lo.rgb[i]) * weights[i] >
            (box.hi.rgb[axis] - box.lo.rgb[axis]) * weights[axis]) {
            axis = i;
        }
    }
    const auto middle = static_cast<std::uint8_t>((box.lo.rgb[axis] + box.hi.rgb[axis]) / 2);
    Rgb firstHi = box.hi.rgb, secondLo = box.lo.rgb;
    firstHi[axis] = middle;
    secondLo[axis] = static_cast<std::uint8_t>(middle + 1);
    return {{{box.lo.rgb, firstHi}, {secondLo, box.hi.rgb}}};
}

}  // namespace

std::array<std::array<Rgb, 2>, 2> Halves(const Box& box) { return HalvesWeighted(box, {1, 1, 1}); }

std::array<std::array<Rgb, 2>, 2> LuminanceHalves(const Box& box) {
    // The luminance weights: on the slowest schemes measured, 45 -> 31 ms and
    // 25 -> 20 ms against the longest channel; weighting the channels' linear-light extents
    // instead did worse (38 ms).
    return HalvesWeighted(box, kLuminanceWeights);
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

double PlaneDistance(const ColorSpace& space, const Box& box, const Oklab& target,
                     const Span& span) {
    constexpr double kNothing = -kInfinity;
    std::array<double, 3> middle{};
    for (std::size_t j = 0; j < 3; ++j) middle[j] = 0.5 * (box.lo.cone[j] + box.hi.cone[j]);
    const Oklab toward = OklabOfCones(middle);
    double u[3] = {toward.L - target.L, toward.a - target.a, toward.b - target.b};
    const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(length > 0.0)) return kNothing;
    for (double& c : u) c /= length;
    // u . OKLab = sum over cones of v_j * cbrt(cone_j); each term bounded below by
    // alpha_j + beta_j * cone_j over the cone's range in the box.
    double alpha = 0.0;
    std::array<double, 3> beta{};
    for (std::size_t j = 0; j < 3; ++j) {
        const double v = u[0] * kOklabM2[0][j] + u[1] * kOklabM2[1][j] + u[2] * kOklabM2[2][j];
        const double rlo = box.lo.cone[j], rhi = box.hi.cone[j];
        double slope, through, at;  // the line: through + slope * (cone - at)
        if (v >= 0.0) {
            // A cube root lies above its chord.
            const double clo = rlo * rlo * rlo, chi = rhi * rhi * rhi;
            slope = chi > clo ? (rhi - rlo) / (chi - clo) : 0.0;
            through = rlo;
            at = clo;
        } else {
            // and below its tangent, here at the middle root.
            const double r0 = 0.5 * (rlo + rhi);
            if (!(r0 > 0.0)) return kNothing;
            slope = 1.0 / (3.0 * r0 * r0);
            through = r0;
            at = r0 * r0 * r0;
        }
        alpha += v * (through - slope * at);
        beta[j] = v * slope;
    }
    // As a function of linear light: alpha + gamma . x, least over the box within the span.
    std::array<double, 3> gamma{}, lo{}, hi{}, x{};
    double y = 0.0;
    for (std::size_t c = 0; c < 3; ++c) {
        gamma[c] = beta[0] * kOklabM1[0][c] + beta[1] * kOklabM1[1][c] + beta[2] * kOklabM1[2][c];
        lo[c] = space.Linear(box.lo.rgb[c]);
        hi[c] = space.Linear(box.hi.rgb[c]);
        x[c] = gamma[c] >= 0.0 ? lo[c] : hi[c];
        y += kLuminanceWeights[c] * x[c];
    }
    // Where the box's least point lies outside the span, luminance is bought back at the least
    // cost per unit: the cheapest channels first.
    if (y < span.lo || y > span.hi) {
        const bool raise = y < span.lo;
        std::array<std::size_t, 3> order{0, 1, 2};
        auto cost = [&](std::size_t c) {
            return (raise ? gamma[c] : -gamma[c]) / kLuminanceWeights[c];
        };
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return cost(a) < cost(b); });
        double missing = raise ? span.lo - y : y - span.hi;
        for (const std::size_t c : order) {
            if (missing <= 0.0) break;
            const double room = raise ? hi[c] - x[c] : x[c] - lo[c];
            const double take = std::min(room, missing / kLuminanceWeights[c]);
            x[c] += raise ? take : -take;
            missing -= take * kLuminanceWeights[c];
        }
        // Clipping leaves every box some colour of the span; a shortfall beyond rounding means
        // the box cannot reach it, and the plane says nothing rather than guess.
        if (missing > 1e-12) return kNothing;
    }
    return alpha + gamma[0] * x[0] + gamma[1] * x[1] + gamma[2] * x[2] -
           (u[0] * target.L + u[1] * target.a + u[2] * target.b);
}

double BoxBound(const ColorSpace& space, const Box& box, const Oklab& target, const Span& span) {
    const double hull = HullDistance(box, target);
    if (box.OneColour()) return hull;
    return std::max(hull, PlaneDistance(space, box, target, span) - kBoundMargin);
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
