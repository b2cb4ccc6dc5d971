#include "page_style/page_result.h"

#include <array>
#include <utility>

namespace colvane::css {
namespace {

constexpr Rgba kWhite{1.0, 1.0, 1.0, 1.0};
/// The canvas of a page whose only colour scheme is dark, as the browser paints it.
constexpr Rgba kDarkCanvas{0x12 / 255.0, 0x12 / 255.0, 0x12 / 255.0, 1.0};

}  // namespace

PageColors ComposePageColors(const CascadeResult& result, PageNotes notes) {
    const ElementColors& html = result.html;
    const ElementColors& body = result.body;
    Rgba back = html.darkScheme ? kDarkCanvas : kWhite;
    ColorOrigin backSource = ColorOrigin::BrowserDefault;
    if (html.display != Display::None) {
        // CSS Backgrounds 3, 2.11.2 The Canvas Background and the HTML <body> Element.
        const bool propagate = html.backgroundColor.value.alpha == 0.0 &&
                               !html.hasBackgroundImage && !html.contained && !body.contained &&
                               body.display == Display::Other;
        const ComputedColor& canvas = propagate ? body.backgroundColor : html.backgroundColor;
        if (canvas.value.alpha > 0.0) {
            back = CompositeOver(canvas.value, back);
            backSource = canvas.source;
        }
        if (html.hasBackgroundImage || (body.hasBackgroundImage && body.display != Display::None)) {
            notes.Add(NoteKind::BackgroundImage);
        }
    } else {
        back = kWhite;
    }
    const std::array<std::pair<Rgba, ColorOrigin>, kRoleCount> roles{{
        {back, backSource},
        {CompositeOver(body.color.value, back), body.color.source},
        {CompositeOver(result.link.value, back), result.link.source},
        {CompositeOver(result.visited.value, back), result.visited.source},
        {CompositeOver(result.active.value, back), result.active.source},
    }};
    PageColors colors;
    for (std::size_t role = 0; role < kRoleCount; ++role) {
        colors.colors[role] = ToHexColor(roles[role].first);
        colors.origins[role] = roles[role].second;
    }
    notes.Add(result.notes);
    colors.notes = std::move(notes);
    return colors;
}

}  // namespace colvane::css
