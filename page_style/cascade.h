// The cascade (CSS Cascade Level 5) for the few properties that decide a page's colours, on the
// three elements that show them: html, body and the link, the link in its unvisited, visited and
// pressed states.
//
// Sheets are taken in order: the browser's own sheet (user-agent origin, with the link colours of
// BODY's link, vlink and alink), the BODY attributes bgcolor and text as presentational hints, the
// author's sheets in document order with their @import, @media, @supports, @layer and @scope
// rules, then the style attributes of html and body. The cascade sorts the declarations by origin
// and importance, layer, specificity, scope proximity and order; `color` and custom properties
// inherit; var() is substituted with its fallbacks, and a cycle makes the property
// invalid at computed-value time. :visited rules change colours only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/color_origin.h"
#include "page_style/color_values.h"
#include "page_style/css_parser.h"
#include "page_style/element_tree.h"
#include "page_style/media_queries.h"
#include "page_style/page_notes.h"
#include "page_style/selectors.h"

namespace colvane::css {

enum class CascadeOrigin : std::uint8_t { UserAgent, Author };

/// One style sheet of the page, in cascade order.
struct CascadeSheet {
    const StyleSheet* sheet = nullptr;
    CascadeOrigin origin = CascadeOrigin::Author;
    /// What a declaration of this sheet counts as when it wins.
    ColorOrigin source = ColorOrigin::StyleSheet;
    /// Its name as the page writes it: the address of a linked sheet, "<style> N".
    std::string_view name;
    /// The parent of its <style> or <link> element, which a @scope without a start selector
    /// scopes to; null for a sheet outside a page's tree.
    const Element* ownerParent = nullptr;
};

/// Finds the sheet that an @import of `url` in `from` names, or nullptr when it cannot be had
/// (the resolver adds the note). The sheet must stay alive while the cascade runs.
using ImportResolver =
    std::function<const StyleSheet*(std::string_view url, const StyleSheet& from)>;

struct CascadeInput {
    std::vector<CascadeSheet> sheets;    // author sheets in document order
    std::vector<Declaration> htmlStyle;  // the style attribute of html
    std::vector<Declaration> bodyStyle;  // the style attribute of body
    ImportResolver resolveImport;
    SelectorContext selectors;
    /// Quirks mode: hex colours without "#" are accepted in color and background-color.
    bool quirks = false;
    /// The content of <meta name="color-scheme">, empty when there is none.
    std::string metaColorScheme;
    /// The reader's preferred colour scheme: @media and @import conditions, and which scheme an
    /// element that offers both uses.
    ColorSchemePreference preference = ColorSchemePreference::Light;
    /// The colours (0xRRGGBB) of BODY's link, vlink and alink attributes. They are no
    /// presentational hints: the browser's own sheet paints links in them instead of its defaults,
    /// so `link` alone leaves a pressed link in the pressed colour, and `revert` finds them.
    std::optional<std::uint32_t> linkAttribute, vlinkAttribute, alinkAttribute;
};

enum class Display : std::uint8_t { Other, None, Contents };

struct ComputedColor {
    Rgba value;
    ColorOrigin source = ColorOrigin::BrowserDefault;
};

/// What paints an element otherwise than in its colours alone.
struct PaintEffects {
    bool translucent = false;  // opacity below 1
    bool filtered = false;     // filter or backdrop-filter other than none
    bool blended = false;      // mix-blend-mode other than normal

    PaintEffects& operator|=(const PaintEffects& other) {
        translucent = translucent || other.translucent;
        filtered = filtered || other.filtered;
        blended = blended || other.blended;
        return *this;
    }
};

/// What the reading needs of one element's computed style.
struct ElementColors {
    ComputedColor color;
    ComputedColor backgroundColor;    // transparent unless set
    bool hasBackgroundImage = false;  // an image or gradient in background-image
    Display display = Display::Other;
    bool contained = false;   // contain: paint, layout, strict or content
    bool darkScheme = false;  // the used colour scheme is dark
    PaintEffects effects;
};

struct CascadeResult {
    ElementColors html;
    ElementColors body;
    ComputedColor link;     // the link, unvisited, not hovered, not focused
    ComputedColor visited;  // visited: its rgb from the visited style, its alpha from `link`
    ComputedColor active;   // pressed: :active, :hover and :focus, unvisited
    /// Whether the link's text is underlined, unvisited, visited and pressed: by its own
    /// text-decoration or by one that an ancestor's propagates to it.
    std::array<bool, 3> linkUnderlined{};
    PaintEffects linkEffects;  // the link's, unvisited or pressed
    PageNotes notes;
};

/// The computed colours of html, body and `link` (the body's last child in the tree).
[[nodiscard]] CascadeResult ComputePageColors(const CascadeInput& input, const Element& html,
                                              const Element& body, const Element& link);

}  // namespace colvane::css
