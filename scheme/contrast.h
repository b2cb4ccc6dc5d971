// How readable the scheme is: WCAG 2.2 contrast ratios of its colours and their verdicts.
#pragma once

#include "scheme/color_scheme.h"

namespace colvane {

/// Relative luminance of an sRGB colour, 0 for black to 1 for white.
[[nodiscard]] double RelativeLuminance(PackedColor color);

/// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter colour's luminance: 1 to 21.
[[nodiscard]] double ContrastRatio(PackedColor first, PackedColor second);

enum class ContrastVerdict {
    Aaa,        // 7 or more: body text at the enhanced level
    Aa,         // 4.5 or more: body text at the minimum level
    LargeOnly,  // 3 or more: large text only
    Fail,       // below 3
};

/// The verdict for text of a colour on a background; compares the unrounded ratio.
[[nodiscard]] ContrastVerdict TextVerdict(double ratio);

/// Whether links told apart from text by colour alone differ enough from it: 3 or more.
[[nodiscard]] bool LinkTextDistinct(double ratio);

}  // namespace colvane
