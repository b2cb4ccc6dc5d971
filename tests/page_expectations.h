// Comparing a page's colours with what the browser showed: the colour as text, and how far two
// colours are apart in their farthest channel.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scheme/color_scheme.h"

namespace colvane::testing {

inline std::string Hex(HexColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color));
    return text;
}

inline int ChannelDistance(HexColor a, HexColor b) {
    int most = 0;
    for (int shift : {16, 8, 0}) {
        most = std::max(most, std::abs((a >> shift & 0xFF) - (b >> shift & 0xFF)));
    }
    return most;
}

}  // namespace colvane::testing
