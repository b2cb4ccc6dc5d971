// CSS colour values (CSS Color 4 and 5): every form a <color> can be written in, computed to one
// sRGB colour with alpha. Colours from other spaces are converted to sRGB and may fall outside
// 0..1; ToHexColor clips them per channel, as the browser shows them on an sRGB screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "page_style/css_parser.h"
#include "scheme/color_scheme.h"

namespace colvane::css {

/// An sRGB colour with alpha; channels 0..1 in gamut, possibly outside before ToHexColor.
struct Rgba {
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// What a colour value depends on besides its own text.
struct ColorContext {
    /// The element's used colour scheme is dark: light-dark() takes its second colour and the
    /// system colours are the dark ones.
    bool dark = false;
    /// Quirks mode and a property that allows it: "ff0000" and "123" read as hex colours.
    bool hashlessHex = false;
    /// What currentColor stands for.
    Rgba currentColor{0.0, 0.0, 0.0, 1.0};
    /// What font-relative lengths in a channel's math resolve against (1em / 1px): the font size
    /// for em, ex, ch, ... and the root's for rem, rex, rch, ..., in px.
    struct FontSizes {
        double em = 16.0;
        double rem = 16.0;
    };
    FontSizes fonts{};
};

/// The colour a <color> value computes to, or none when the value is no valid colour.
/// `value` may hold surrounding whitespace.
[[nodiscard]] std::optional<Rgba> ParseColor(std::span<const ComponentValue> value,
                                             const ColorContext& context = {});

/// Whether `value` nests its functions and blocks deeper than a colour is read: such a value is
/// no valid colour.
[[nodiscard]] bool NestsTooDeepForColor(std::span<const ComponentValue> value);

/// The colour of a system colour keyword (Canvas, CanvasText, LinkText, VisitedText, ActiveText,
/// ButtonFace, ...), light or dark, or none for another name. ASCII case-insensitive. The
/// deprecated CSS 2 names and the browser's own -webkit-link and -webkit-activelink (its default
/// link colours; a pressed link in the dark scheme is #ff9e9e, not ActiveText) are included.
[[nodiscard]] std::optional<Rgba> SystemColor(std::string_view name, bool dark);

/// `top` painted over the opaque `bottom` (source-over).
[[nodiscard]] Rgba CompositeOver(const Rgba& top, const Rgba& bottom);

/// The colour as 0xRRGGBB: each channel clipped to 0..1 and rounded to the nearest of 256 levels;
/// alpha is ignored.
[[nodiscard]] HexColor ToHexColor(const Rgba& color);

}  // namespace colvane::css
