// A dark scheme made from a light one, or a light one from a dark one.
//
// Every colour keeps its OKLCh hue and, where the sRGB gamut allows at its new lightness, its
// chroma; only its OKLab lightness is chosen anew. The background goes to the other end (at most
// kDarkBackgroundMaxL for a dark scheme, at least kLightBackgroundMinL for a light one). Text and
// links go to the background's other side, keeping their order of distance from the background
// (the text that stood farthest from it stays farthest), at lightnesses where
// they meet the contrast target against the background and the links 3:1 against the text, with a
// little room for the rounding to 8 bits. The hue-keeping contrast fix then meets the target
// wherever the placement could not (moving the background only where it must), so the result
// meets it at the chosen level; where no scheme does (AAA with links 3:1 from the text is met
// almost nowhere), text and links each meet the background alone, as the fix leaves them. No
// randomness: the same scheme gives the same result.
#pragma once

#include "scheme/color_scheme.h"
#include "scheme/contrast.h"

namespace colvane {

/// The highest OKLab lightness of a derived dark scheme's background.
inline constexpr double kDarkBackgroundMaxL = 0.25;
/// The lowest OKLab lightness of a derived light scheme's background.
inline constexpr double kLightBackgroundMinL = 0.75;

/// The scheme of the tone made from `from`, in its colour mode, meeting the level's target.
[[nodiscard]] ColorScheme DeriveScheme(const ColorScheme& from, SchemeTone tone,
                                       ContrastLevel level = ContrastLevel::AA);

}  // namespace colvane
