// Every text of a page as a browser paints it: each element with text of its own (a direct text
// child holding more than white space) that is rendered, with the colour of its text, the
// background it sits on, what static reading cannot know about that background, and the
// rules its colours came from. page_colors fills the list when it is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "page_style/color_origin.h"
#include "scheme/color_scheme.h"

namespace colvane {

/// What static reading cannot know of what lies behind or over an element's text; such an
/// element needs a person's review instead of a pass or a fail.
enum TextFlag : std::uint8_t {
    kTextOverImage = 1U << 0,    // a background image or gradient on it or an ancestor
    kTextTranslucent = 1U << 1,  // opacity below 1 on it or an ancestor
    kTextFiltered = 1U << 2,     // filter, backdrop-filter or mix-blend-mode on it or an ancestor
    kTextPositioned = 1U << 3,   // position absolute, fixed or sticky on it or an ancestor
    kTextShadowed = 1U << 4,     // text-shadow
};
using TextFlags = std::uint8_t;

/// The sheet and the selector a colour came from. Every element that the same rule (or the same
/// attribute) colours shares one, so that a page of many elements keeps each name once.
struct ValueSource {
    /// Its address as the page writes it (a linked or imported sheet), "<style> N" for the
    /// page's Nth style element (1-based), "style" for a style attribute, the attribute's name
    /// for a presentational hint (bgcolor, text, color).
    std::string sheet;
    std::string selector;  // the rule's selector, white space collapsed; empty when no rule
};

/// Where a computed colour came from: the declaration that won the cascade, or the attribute.
struct ValueFrom {
    ValueFrom() = default;
    ValueFrom(ColorOrigin from, std::string sheet, std::uint32_t atLine = 0,
              std::string selector = {})
        : origin(from),
          line(atLine),
          source(std::make_shared<const ValueSource>(
              ValueSource{std::move(sheet), std::move(selector)})) {}
    ValueFrom(ColorOrigin from, std::shared_ptr<const ValueSource> named, std::uint32_t atLine = 0)
        : origin(from), line(atLine), source(std::move(named)) {}

    /// Empty for the browser's default.
    [[nodiscard]] std::string_view sheet() const {
        return source != nullptr ? std::string_view(source->sheet) : std::string_view();
    }
    [[nodiscard]] std::string_view selector() const {
        return source != nullptr ? std::string_view(source->selector) : std::string_view();
    }

    ColorOrigin origin = ColorOrigin::BrowserDefault;
    std::uint32_t line = 0;  // the 1-based line of the rule in its sheet; 0 when none
    std::shared_ptr<const ValueSource> source;  // none for the browser's default
};

/// One text element as rated.
struct TextElement {
    // The members are ordered by size: a page may hold hundreds of thousands of these in each
    // of its two readings.

    /// Lower-case local names with the 1-based index among siblings of the same name, always
    /// written: /html[1]/body[1]/div[3]/p[1].
    std::string path;
    /// The element's direct text, white space collapsed and trimmed, its first 40 characters.
    std::string text;
    ValueFrom colorFrom;
    ValueFrom backgroundFrom;  // the element whose background is the topmost one behind it
    double alpha = 1.0;        // the text colour's alpha, 0..1
    double fontSize = 16.0;    // px
    HexColor color = 0x000000;       // the text's colour, without its alpha
    HexColor shownColor = 0x000000;  // the colour composited over the background
    /// The canvas, then the background colours of the elements from the root down to this one
    /// composited in order (the body's skipped where it was carried to the canvas).
    HexColor background = 0xFFFFFF;
    /// For a link: the shown colour of the text around it (its nearest ancestor outside the
    /// link); otherwise the same as shownColor.
    HexColor surroundingColor = 0x000000;
    int fontWeight = 400;
    TextFlags flags = 0;
    /// At least 24 px, or 18.66 px at weight 700 and above.
    bool large = false;
    bool link = false;       // inside an a (or area) with href
    bool underline = false;  // for a link: its text is underlined
};

}  // namespace colvane
