// colvane-check: the contrast workbench from the command line, for whole sites and CI.
//
// The program (main.cpp) parses its options with CLI11 and goes through its paths one file after
// another: site_walk finds the pages and style sheets of a folder in sorted order, the page
// reader's PageFile reads one file (or standard input) into a buffer that is reused from file to
// file, the page_style library reads the page's five colours (with one StyleSheetCache for the
// run, so a shared sheet is parsed once), scheme's RatePairs rates them as the window's contrast
// panel does, and this file writes the result as text for people or as one JSON object per line
// for machines. Nothing here holds more than one page at a time.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "page_style/page_colors.h"
#include "scheme/color_scheme.h"
#include "scheme/color_vision.h"
#include "scheme/contrast.h"
#include "scheme/contrast_fix.h"
#include "scheme/pair_rating.h"

namespace colvane::check {

struct CheckOptions {
    /// The target: text and links against the background 4.5:1 (AA) or 7:1 (AAA); links against
    /// the text 3:1 at both levels. The fix aims at the same target.
    ContrastLevel level = ContrastLevel::AA;
    ColorVision vision = ColorVision::Normal;
    bool fix = false;
    /// How the fix moves colours: its level is taken from `level`.
    ContrastFixOptions fixOptions;
};

/// The least change that meets the target, as FixContrast finds it for the page's colours.
struct FixSuggestion {
    ContrastFixResult result;
    std::array<HexColor, kRoleCount> colors{};
};

/// A page's colours rated against the target.
struct PageCheck {
    PageColors page;
    PairRatings pairs{};
    bool passes = false;
    std::optional<FixSuggestion> fix;  // only when asked for and the page falls short
};

/// Rates the page's colours as the contrast panel does (under the colour vision of the options)
/// and, with options.fix and a page that falls short, finds the least change that meets the target.
[[nodiscard]] PageCheck CheckPage(PageColors page, const CheckOptions& options);

/// How a file's result is written for people; `colored` adds terminal colours (SGR sequences).
[[nodiscard]] std::string TextReport(std::string_view file, const PageCheck& check,
                                     const CheckOptions& options, bool colored);

/// The result as one line of JSON (ending in a line feed), keys in a fixed order.
[[nodiscard]] std::string JsonReport(std::string_view file, const PageCheck& check);

/// A file that could not be read, as one line of JSON: {"file": ..., "error": ...}.
[[nodiscard]] std::string JsonError(std::string_view file, std::string_view error);

/// The text shown for a name or a note: control characters and bytes that are no UTF-8 written as
/// escapes (\n, \t, \x1b, \xff), so that no name can move the cursor or split a line.
[[nodiscard]] std::string PrintableText(std::string_view text);

/// The columns a UTF-8 text takes in a terminal: 2 for wide (CJK, full-width) characters, 1 for
/// half-width katakana and the rest.
[[nodiscard]] std::size_t DisplayWidth(std::string_view text);

}  // namespace colvane::check
