#include "page_style/page_result.h"

#include <array>
#include <cstdint>
#include <utility>

#include "page_style/ascii.h"

namespace colvane::css {
namespace {

constexpr Rgba kWhite{1.0, 1.0, 1.0, 1.0};
/// The canvas where the root's used colour scheme is dark, as the browser paints it.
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
        // The body's text sits on the body's own box where it paints one over the canvas.
        if (!propagate && body.display == Display::Other &&
            body.backgroundColor.value.alpha > 0.0) {
            const Rgba onBody = CompositeOver(body.backgroundColor.value, back);
            if (ToHexColor(onBody) != ToHexColor(back)) {
                notes.Add(NoteKind::BodyOverCanvas,
                          HexColorText(static_cast<std::uint32_t>(ToHexColor(back))));
            }
            back = onBody;
            backSource = body.backgroundColor.source;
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
    colors.linkUnderlined = result.linkUnderlined;
    if (html.display != Display::None) {
        PaintEffects effects = result.linkEffects;
        effects |= html.effects;
        effects |= body.effects;
        if (effects.translucent) colors.review.push_back(ReviewReason::Opacity);
        if (effects.filtered) colors.review.push_back(ReviewReason::Filter);
        if (effects.blended) colors.review.push_back(ReviewReason::BlendMode);
        if (html.hasBackgroundImage || (body.hasBackgroundImage && body.display != Display::None)) {
            colors.review.push_back(ReviewReason::BackgroundImage);
        }
    }
    notes.Add(result.notes);
    colors.notes = std::move(notes);
    return colors;
}

}  // namespace colvane::css
