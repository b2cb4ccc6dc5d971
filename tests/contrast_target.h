// Whether a scheme meets the whole contrast target, written out from the ratios for the tests:
// text and links 4.5:1 against the background, links 3:1 against the text.
#pragma once

#include "scheme/contrast.h"

namespace colvane::testing {

inline bool MeetsContrastTarget(const ColorScheme& s) {
    const PackedColor back = s.Composite(ColorRole::Back);
    const PackedColor text = s.Composite(ColorRole::Text);
    if (ContrastRatio(text, back) < 4.5) return false;
    for (ColorRole link : {ColorRole::Link, ColorRole::Vlink, ColorRole::Alink}) {
        if (ContrastRatio(s.Composite(link), back) < 4.5 ||
            ContrastRatio(s.Composite(link), text) < 3.0) {
            return false;
        }
    }
    return true;
}

}  // namespace colvane::testing
