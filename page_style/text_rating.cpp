/*
 * Rates one text element by comparing its shown colour with its background, as readers with the
 * chosen colour vision see them, and, for a link that counts, with the colour of the text around
 * it. NeededRatio picks the threshold, RateTextElement fills a TextRating and CountFailingElements
 * rates each element afresh.
 */
#include "page_style/text_rating.h"

#include <algorithm>

#include "scheme/pair_rating.h"

namespace colvane {
namespace {

// Converts a HexColor into the PackedColor that the contrast functions take, by swapping its red
// and blue channels.
PackedColor ToPacked(HexColor hex) { return SwapRedBlue(static_cast<std::uint32_t>(hex)); }

}  // namespace

double NeededRatio(const TextElement& element, ContrastLevel level) {
    // Large text drops one step: at AAA it needs the normal-text AA ratio, otherwise the
    // large-text ratio.
    if (!element.large) return MinimumOf(level);
    return level == ContrastLevel::AAA ? kAaRatio : kLargeTextRatio;
}

TextRating RateTextElement(const TextElement& element, const TextRatingOptions& options) {
    TextRating rating;
    const PackedColor shown = ToPacked(element.shownColor);
    rating.ratio = SeenContrastRatio(shown, ToPacked(element.background), options.vision);
    rating.needed = NeededRatio(element, options.level);
    rating.meets = rating.ratio >= rating.needed;
    // An underlined link is held to the 3:1 rule against its surrounding text only when
    // strictLinks is on.
    rating.linkCounts = element.link && (options.strictLinks || !element.underline);
    if (rating.linkCounts) {
        rating.linkRatio =
            SeenContrastRatio(shown, ToPacked(element.surroundingColor), options.vision);
        rating.linkMeets = rating.linkRatio >= kLinkTextRatio;
    }
    // A flag outranks the ratios, so a flagged element is Review even when both fall short;
    // linkMeets stays true for a link that does not count, so it cannot cause a Fail.
    if (element.flags != 0) {
        rating.verdict = Verdict::Review;
    } else {
        rating.verdict = rating.meets && rating.linkMeets ? Verdict::Pass : Verdict::Fail;
    }
    return rating;
}

std::size_t CountFailingElements(const std::vector<TextElement>& elements,
                                 const TextRatingOptions& options) {
    return static_cast<std::size_t>(
        std::count_if(elements.begin(), elements.end(), [&options](const TextElement& element) {
            return RateTextElement(element, options).verdict == Verdict::Fail;
        }));
}

}  // namespace colvane
