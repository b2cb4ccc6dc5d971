// How each text element of a page reads against what lies behind it, as colvane-check and the
// window rate it: the colour shown (the text's colour composited over its background) against
// that background, as readers with the chosen colour vision see them, must reach 4.5:1 (7:1 at
// AAA), or 3:1 (4.5:1) for large text; a link that no underline tells apart from the text around
// it must also stand 3:1 from that text. An element over something the reading cannot see (an
// image, opacity, a filter, a position of its own, a shadow) is left to a person's review.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "page_style/text_elements.h"
#include "scheme/color_vision.h"
#include "scheme/contrast.h"

namespace colvane {

/// What a rating comes to, from the best to the worst: an element's, a scheme's or a page's.
enum class Verdict : std::uint8_t { Pass, Review, Fail };

struct TextRatingOptions {
    ContrastLevel level = ContrastLevel::AA;
    ColorVision vision = ColorVision::Normal;
    /// Links need 3:1 against the text around them even where they are underlined.
    bool strictLinks = false;
};

struct TextRating {
    double ratio = 1.0;        // the shown colour against the background
    double needed = kAaRatio;  // what that ratio must reach
    bool meets = false;        // ratio >= needed
    bool linkCounts = false;   // a link held to 3:1 against the text around it
    double linkRatio = 1.0;    // the shown colour against surroundingColor
    bool linkMeets = true;     // ratio >= 3 where the link counts; true where it does not
    Verdict verdict = Verdict::Fail;
};

/// The ratio the element's text must reach against its background at the level.
[[nodiscard]] double NeededRatio(const TextElement& element, ContrastLevel level);

/// The element rated: Review where it carries a flag, else Fail where a ratio falls short.
[[nodiscard]] TextRating RateTextElement(const TextElement& element,
                                         const TextRatingOptions& options);

/// How many of the elements fall short (flagged ones are never counted).
[[nodiscard]] std::size_t CountFailingElements(const std::vector<TextElement>& elements,
                                               const TextRatingOptions& options);

}  // namespace colvane
