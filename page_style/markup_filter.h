// The markup that the reading of a page's colours needs, made small before the HTML parser sees
// it: the parser spends much of its time on text, and a page's text decides nothing about its
// colours. The filter follows the tokenizer of the HTML standard (data, tag, comment, raw text and
// script data states) and changes only what cannot change the elements or the style sources:
//   - a run of text becomes "x" (it holds more than white space, so the tree builder treats it
//     alike); runs of white space and runs with character references or NUL stay as they are;
//   - comments and bogus comments are dropped;
//   - start tags nested deeper than kMaxNestingDepth become text (see there);
//   - tags, and the contents of script, style, textarea, title, xmp, iframe, noembed, noframes,
//     CDATA sections and plaintext, pass unchanged, as do doctypes.
// The tokenizer's state depends on the tree in places that the filter does not follow, all of
// them far from real pages: inside SVG and MathML a style's content is markup, so a "</style>" in
// a comment there ends the filter's view of it too early; where the tree builder ignores the
// start tag of a raw text element (xmp, iframe, title, ... inside a select, or in a template
// that holds col elements), the element's content is markup too. After a frameset tag the rest
// passes unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace colvane::css {

/// Elements nested deeper than this in the markup are read as text. The HTML parser looks through
/// the stack of open elements for most start tags, so unbounded nesting costs time quadratic in
/// the depth (100,000 nested divs take the better part of a minute); real pages stay far below
/// this (browsers flatten the tree at 512 levels), and what lies that deep never decides the
/// page's colours.
inline constexpr std::size_t kMaxNestingDepth = 256;

/// The filtered markup; the parser builds from it the same elements as from `html` (up to the
/// nesting bound), with other text.
[[nodiscard]] std::string FilterMarkup(std::string_view html);

/// The text of a <style> element that the filter took out of the markup, and where its start tag
/// begins in the filtered markup (as the parser's position of the element tells).
struct TakenStyle {
    std::size_t tagOffset = 0;
    std::string text;
};

/// Markup filtered for the parser, with the texts of the style elements set aside.
struct FilteredPage {
    std::string markup;
    /// In the order of their offsets.
    std::vector<TakenStyle> styles;
    /// Start tags past the nesting bound were read as text.
    bool tooDeep = false;
};

/// The markup as FilterMarkup makes it, and the contents of the HTML style elements outside SVG
/// and MathML left out of it (the parser reads markup as slowly as text, and a style's text may
/// be most of a page). A style's text that is not valid UTF-8 stays in the markup, so that the
/// parser replaces what is invalid in it as it does everywhere else. Where `keepText`, the text
/// of the page stays as written (a start tag past the nesting bound is left out instead of
/// becoming text), for a reading of the page's texts.
[[nodiscard]] FilteredPage FilterPage(std::string_view html, bool keepText = false);

}  // namespace colvane::css
