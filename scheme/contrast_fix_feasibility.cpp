#include "scheme/contrast_fix_feasibility.h"

#include <algorithm>

#include "scheme/contrast.h"

namespace colvane::detail {

Luminances::Luminances(std::vector<double> values) : sorted_(std::move(values)) {
    std::sort(sorted_.begin(), sorted_.end());
}

double Luminances::AtOrAbove(double y, bool continuous) const {
    if (space_ == nullptr) {
        const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), y);
        return at == sorted_.end() ? kInfinity : *at;
    }
    const double white = space_->White();
    if (y > white) return kInfinity;
    if (continuous) return std::max(y, 0.0);
    // Luminance rises with every channel: for each red and green, the least blue that reaches y
    // falls as green rises, so one staircase per red finds the least luminance at or above y.
    double best = kInfinity;
    for (int r = 0; r < 256; ++r) {
        int b = 255;
        for (int g = 0; g < 256; ++g) {
            auto at = [&](int blue) {
                return space_->Luminance({static_cast<std::uint8_t>(r),
                                          static_cast<std::uint8_t>(g),
                                          static_cast<std::uint8_t>(blue)});
            };
            if (at(b) < y) continue;
            while (b > 0 && at(b - 1) >= y) --b;
            best = std::min(best, at(b));
        }
    }
    return best;
}

double Luminances::AtOrBelow(double y, bool continuous) const {
    if (space_ == nullptr) {
        const auto at = std::upper_bound(sorted_.begin(), sorted_.end(), y);
        return at == sorted_.begin() ? -kInfinity : *(at - 1);
    }
    const double white = space_->White();
    if (y < 0.0) return -kInfinity;
    if (continuous || y >= white) return std::min(y, white);
    // The mirror of AtOrAbove: for each red and green the greatest blue at or below y rises as
    // green falls.
    double best = -kInfinity;
    for (int r = 0; r < 256; ++r) {
        int b = 0;
        for (int g = 255; g >= 0; --g) {
            auto at = [&](int blue) {
                return space_->Luminance({static_cast<std::uint8_t>(r),
                                          static_cast<std::uint8_t>(g),
                                          static_cast<std::uint8_t>(blue)});
            };
            if (at(b) > y) continue;
            while (b < 255 && at(b + 1) <= y) ++b;
            best = std::max(best, at(b));
        }
    }
    return best;
}

namespace {

/// A union of closed spans of luminance, kept as a short list.
using Spans = std::vector<Span>;

/// The part of the spans at or below `upTo` or at or above `from`.
Spans KeepOutside(const Spans& spans, double upTo, double from) {
    if (from <= upTo) return spans;  // the two rays cover every luminance
    Spans kept;
    for (const Span& s : spans) {
        if (s.lo <= std::min(s.hi, upTo)) kept.push_back({s.lo, std::min(s.hi, upTo)});
        if (std::max(s.lo, from) <= s.hi) kept.push_back({std::max(s.lo, from), s.hi});
    }
    return kept;
}

bool AnyWithin(const Luminances& set, const Spans& spans, bool continuous) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const Span& s) { return set.Within(s, continuous); });
}

}  // namespace

Feasibility FeasibleOn(const TextAndLinks<const Luminances*>& roles, double ylo, double yhi,
                       double minimum, double white, Precision precision) {
    const bool continuous = precision == Precision::Relaxed;
    // Over the range of backgrounds, the dark side reaches furthest at the lightest background
    // and the light side at the darkest.
    const Span dark{0.0, ClearanceOf(yhi, minimum, white).below};
    const Span light{ClearanceOf(ylo, minimum, white).above, white};
    const Spans back{dark, light};

    if (!AnyWithin(*roles.text, back, continuous)) return {false, 0};
    // Each link's darkest and lightest luminance beside the background.
    std::array<double, 3> darkest{}, lightest{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Luminances& link = *roles.links[i];
        if (!AnyWithin(link, back, continuous)) return {false, 1 + i};
        const double lowest = link.AtOrAbove(0.0, continuous);
        darkest[i] = lowest <= dark.hi ? lowest : link.AtOrAbove(light.lo, continuous);
        const double highest = link.AtOrBelow(white, continuous);
        lightest[i] = highest >= light.lo ? highest : link.AtOrBelow(dark.hi, continuous);
    }
    // The text may lie where the background allows it and every link can stand 3:1 from it:
    // below the link's lightest by 3:1, or above its darkest by 3:1.
    Spans text = back;
    for (std::size_t i = 0; i < 3; ++i) {
        const double upTo = ClearanceOf(lightest[i], kLinkTextRatio, white).below;
        const double from = ClearanceOf(darkest[i], kLinkTextRatio, white).above;
        text = KeepOutside(text, upTo, from);
        if (!AnyWithin(*roles.text, text, continuous)) return {false, 4 + i};
    }
    return {true, 0};
}

}  // namespace colvane::detail
