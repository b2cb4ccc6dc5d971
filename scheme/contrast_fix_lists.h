// The contrast fix's fifth idea: where each colour may take only a few hundred values (the 216
// colours of the 216-colour mode, or the colours along a hue line), every text candidate is
// simply tried, and for each, each link takes the nearest of its own candidates that the text
// allows.
#pragma once

#include <vector>

#include "scheme/contrast_fix_text_links.h"

namespace colvane::detail {

/// A colour one role may take, with its luminance and its distance from that role's original.
struct Candidate {
    PackedColor color;
    double luminance;
    double distance;
};

/// The candidates of a colour: each listed colour with its luminance and its distance from the
/// original, in the order listed.
[[nodiscard]] std::vector<Candidate> CandidatesOf(const ColorSpace& space,
                                                  const std::vector<PackedColor>& colors,
                                                  PackedColor original);

/// The 216 colours of the 216-colour mode, red slowest, blue fastest.
[[nodiscard]] std::vector<PackedColor> Colours216();

/// The least summed distance over the listed candidates that meet the target: text and links
/// within the setting, links 3:1 against the text. Of equally near candidates, the one listed
/// first.
[[nodiscard]] Choice SearchListed(const Setting& setting,
                                  const TextAndLinks<std::vector<Candidate>>& lists);

/// The nearest listed candidate that meets the background alone; none (infinite distance) when
/// none does.
[[nodiscard]] Nearest NearestMeetingBack(const Setting& setting,
                                         const std::vector<Candidate>& list);

}  // namespace colvane::detail
