// The colours a page really shows: its five colours read from the HTML and CSS as a browser
// computes them, for the light colour scheme on a 1280 x 800 screen with scripts off.
//
// The pieces: legacy_colors (BODY attributes), css_tokenizer and css_parser (CSS syntax),
// selectors, media_queries and supports (conditions), color_values and named_colors (CSS
// colours), cascade (which declaration wins, inheritance, custom properties) and page_colors
// itself, which reads the file, parses the HTML with gumbo, gathers the style sheets in document
// order and puts the five colours together (background propagation to the canvas, alpha
// composited over the background).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "html_import/file_error.h"
#include "page_style/color_origin.h"
#include "page_style/page_file.h"
#include "page_style/page_notes.h"
#include "scheme/color_scheme.h"

namespace colvane {

struct PageColors {
    std::array<HexColor, kRoleCount> colors{0xFFFFFF, 0x000000, 0x0000EE, 0x551A8B, 0xFF0000};
    std::array<ColorOrigin, kRoleCount> origins{};
    /// What the reading could not take into account.
    PageNotes notes;
};

/// Parsed style sheets kept from one reading to the next, so that a sheet many pages link is
/// parsed once while it stays unchanged (same size and modification time). Its memory is bounded.
class StyleSheetCache {
  public:
    StyleSheetCache();
    ~StyleSheetCache();
    StyleSheetCache(const StyleSheetCache&) = delete;
    StyleSheetCache& operator=(const StyleSheetCache&) = delete;
    struct Impl;
    [[nodiscard]] Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

/// The colours of an HTML file, or of a CSS file read as a page whose only style is that sheet
/// (by its extension .css). Throws FileError when the file cannot be opened or read.
[[nodiscard]] PageColors ReadPageColors(const std::filesystem::path& file,
                                        StyleSheetCache* cache = nullptr);

/// The same for a page in memory; style sheets it links are looked up relative to `baseFolder`.
[[nodiscard]] PageColors ReadPageColorsFrom(std::string_view bytes,
                                            const std::filesystem::path& baseFolder,
                                            bool isStyleSheet = false,
                                            StyleSheetCache* cache = nullptr);

}  // namespace colvane
