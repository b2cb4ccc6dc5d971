// The colours a page really shows: its five colours read from the HTML and CSS as a browser
// computes them on a 1280 x 800 screen with scripts off, for a reader who prefers the light
// colour scheme and for one who prefers the dark one.
//
// The pieces: page_file reads the page's file, page_document takes the elements and the style
// sources out of the parsed HTML, sheet_loader reads the sheets the page links and imports
// (through a FileSystem, with a StyleSheetCache between readings), cascade decides which
// declarations win (with css_tokenizer and css_parser for the syntax; selectors, media_queries
// and supports for the conditions; color_values, named_colors and legacy_colors for colours),
// and page_result puts the five colours together (background propagation to the canvas, the
// body's own background over it, alpha composited over the background). page_colors itself
// parses the page and its sheets once and runs the cascade for each preference.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "html_import/file_error.h"
#include "page_style/color_origin.h"
#include "page_style/page_file.h"
#include "page_style/page_notes.h"
#include "page_style/sheet_loader.h"
#include "page_style/text_elements.h"
#include "scheme/color_scheme.h"

namespace colvane {

/// What static reading cannot know of what is painted behind or over the text, so that its
/// colours need a person's review.
enum class ReviewReason : std::uint8_t {
    Opacity,          // opacity below 1 on the text's element or an ancestor
    Filter,           // filter, backdrop-filter
    BlendMode,        // mix-blend-mode other than normal
    BackgroundImage,  // an image or gradient behind the text
};

struct PageColors {
    std::array<HexColor, kRoleCount> colors{0xFFFFFF, 0x000000, 0x0000EE, 0x551A8B, 0xFF0000};
    std::array<ColorOrigin, kRoleCount> origins{};
    /// Whether the link's text is underlined, unvisited, visited and pressed: links with an
    /// underline need not stand 3:1 apart from the text around them.
    std::array<bool, 3> linkUnderlined{true, true, true};
    /// Why the colours need review; empty when the reading can be sure of them.
    std::vector<ReviewReason> review;
    /// Every text element in document order, when the reading was asked for them.
    std::vector<TextElement> elements;
    /// What the reading could not take into account.
    PageNotes notes;
};

/// What a reading computes beyond the page's five colours.
struct PageReadOptions {
    /// The style of every element, and the text elements in PageColors::elements.
    bool elements = false;
    /// The page's name, as notes on the page itself name it (a style sheet read as a page whose
    /// values are cut); a page read from a file is named by its file.
    std::string name;
};

/// The colours of an HTML file under the light preference, or of a CSS file read as a page whose
/// only style is that sheet (by its extension .css), with the sheets it links read from inside
/// WindowSiteRoot of its folder. Throws FileError when the file cannot be opened or read.
[[nodiscard]] PageColors ReadPageColors(const std::filesystem::path& file,
                                        StyleSheetCache* cache = nullptr);

/// A page read under the light and under the dark preference.
struct PageSchemes {
    PageColors light;
    PageColors dark;
    /// The page has a dark scheme: its dark reading differs from its light one.
    bool hasDarkScheme = false;
};

/// Both readings of an HTML or CSS file; throws FileError as ReadPageColors does.
[[nodiscard]] PageSchemes ReadPageSchemes(const std::filesystem::path& file,
                                          StyleSheetCache* cache = nullptr,
                                          const PageReadOptions& options = {});

/// The same for a page in memory; style sheets it links are looked up relative to `baseFolder`
/// in `files`.
[[nodiscard]] PageColors ReadPageColorsFrom(std::string_view bytes,
                                            const std::filesystem::path& baseFolder,
                                            bool isStyleSheet = false,
                                            StyleSheetCache* cache = nullptr,
                                            css::FileSystem& files = css::DiskFileSystem());

/// Both readings of a page in memory, its sheets found as ReadPageColorsFrom finds them.
[[nodiscard]] PageSchemes ReadPageSchemesFrom(std::string_view bytes,
                                              const std::filesystem::path& baseFolder,
                                              bool isStyleSheet = false,
                                              StyleSheetCache* cache = nullptr,
                                              css::FileSystem& files = css::DiskFileSystem(),
                                              const PageReadOptions& options = {});

}  // namespace colvane
