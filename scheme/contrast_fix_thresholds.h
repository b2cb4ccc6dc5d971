// The contrast fix's first idea: every constraint of the target speaks of relative luminance only,
// and a ratio rises monotonically as one luminance moves away from the other, so "a colour meets a
// minimum against a reference" is "its luminance lies in [0, below] or [above, white]", with two
// exact thresholds found over the bit patterns of doubles.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace colvane::detail {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The last double in [lo, hi] at which `holds` is true, for a predicate that holds at lo, fails
/// at hi and changes once between (0 <= lo <= hi). Non-negative doubles order as their bit
/// patterns, so this gallops from a guess and then halves over the patterns: exact, and a few
/// dozen steps at most even where doubles crowd near zero.
template <class Holds>
double LastHolding(double lo, double hi, double guess, Holds holds) {
    auto at = [](std::uint64_t bits) { return std::bit_cast<double>(bits); };
    std::uint64_t yes = std::bit_cast<std::uint64_t>(lo);
    std::uint64_t no = std::bit_cast<std::uint64_t>(hi);
    std::uint64_t start = std::bit_cast<std::uint64_t>(guess > 0.0 ? guess : 0.0);
    start = start < yes ? yes : start > no ? no : start;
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

/// A closed span of luminance; empty when lo > hi.
struct Span {
    double lo, hi;
    [[nodiscard]] bool Holds(double y) const { return lo <= y && y <= hi; }
    /// Whether the span shares a luminance with [ylo, yhi].
    [[nodiscard]] bool Meets(double ylo, double yhi) const {
        return lo <= hi && ylo <= hi && yhi >= lo;
    }
};

/// Where a luminance may lie for its ratio to a reference luminance to reach a minimum:
/// [0, below] or [above, white]. below < 0 or above > white where no luminance on that side does.
struct Clearance {
    double below;
    double above;
    [[nodiscard]] bool Holds(double y) const { return y <= below || y >= above; }
};

/// The exact thresholds for a reference luminance in [0, white] and a minimum ratio above 1.
[[nodiscard]] Clearance ClearanceOf(double reference, double minimum, double white);

}  // namespace colvane::detail
