// Whether any choice of colours can meet the target on a background, from luminances alone: which
// backgrounds leave room for text and links, and which pair stands in the way where none does.
// A link can stand 3:1 from a text exactly when its darkest or its lightest possible luminance
// can, since the ratio only grows as the luminances part; so each role needs only the extremes of
// the luminances it may take beside a background.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "scheme/contrast_fix_text_links.h"

namespace colvane::detail {

/// The luminances one role may take: those of every 24-bit colour, or those of a list.
class Luminances {
  public:
    /// Every 24-bit colour's luminance.
    explicit Luminances(const ColorSpace& space) : space_(&space) {}
    /// The luminances of a list, in any order.
    explicit Luminances(std::vector<double> values);

    /// The least luminance at or above y; infinity for none. With `continuous`, every 24-bit
    /// colour's luminances are taken as the whole range from black to white, a superset.
    [[nodiscard]] double AtOrAbove(double y, bool continuous) const;
    /// The greatest luminance at or below y; minus infinity for none.
    [[nodiscard]] double AtOrBelow(double y, bool continuous) const;
    /// Whether some luminance lies in the span.
    [[nodiscard]] bool Within(const Span& span, bool continuous) const {
        return span.lo <= span.hi && AtOrAbove(span.lo, continuous) <= span.hi;
    }

  private:
    const ColorSpace* space_ = nullptr;
    std::vector<double> sorted_;
};

/// Which choices are tried: a check over a range of backgrounds is a relaxation (never false where
/// one background of the range allows a choice); over one background, and Exact, it is exact.
enum class Precision { Relaxed, Exact };

/// Whether text and links, each taking its own luminances, can meet the target (text and links
/// `minimum` against the background, links 3:1 against the text) on some background whose
/// luminance lies in [ylo, yhi]. Where they cannot, the pair of kContrastPairs that stands in the
/// way: the text or a link against the background when none of its luminances meets it, else the
/// first link against the text at which no text is left.
struct Feasibility {
    bool possible;
    std::size_t blockingPair;
};
[[nodiscard]] Feasibility FeasibleOn(const TextAndLinks<const Luminances*>& roles, double ylo,
                                     double yhi, double minimum, double white, Precision precision);

}  // namespace colvane::detail
