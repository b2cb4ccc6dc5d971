#include "page_style/cascade.h"

#include "page_style/declarations.h"
#include "page_style/rule_collection.h"
#include "page_style/style_computation.h"

namespace colvane::css {
namespace {

ElementColors ColorsOf(const detail::Style& style) {
    const PaintEffects effects{style.translucent, style.filtered || style.backdropFiltered,
                               style.blended};
    return {style.color,   style.backgroundColor, style.hasBackgroundImage,
            style.display, style.contained,       style.dark,
            effects};
}

}  // namespace

CascadeResult ComputePageColors(const CascadeInput& input, const Element& html, const Element& body,
                                const Element& link) {
    using detail::CascadeDeclaration;
    CascadeResult result;
    const detail::RuleCollection rules(input, result.notes);
    bool colorTooDeep = false;
    const std::vector<CascadeDeclaration> htmlStyle =
        detail::ClassifyAll(input.htmlStyle, input.quirks, &colorTooDeep);
    const std::vector<CascadeDeclaration> bodyStyle =
        detail::ClassifyAll(input.bodyStyle, input.quirks, &colorTooDeep);
    if (colorTooDeep) result.notes.Add(NoteKind::ColorTooDeep);
    const auto styleAttribute = [&](const Element& element) {
        return &element == &html ? &htmlStyle : &element == &body ? &bodyStyle : nullptr;
    };
    detail::StyleComputer computer(input, rules, &result.notes);

    struct Chain {
        detail::Style html, body, link;
    };
    const auto computeChain = [&](const InteractionState& state) {
        Chain chain;
        chain.html = computer.Compute(html, styleAttribute(html), nullptr, state);
        chain.body = computer.Compute(body, styleAttribute(body), &chain.html, state);
        chain.link = computer.Compute(link, styleAttribute(link), &chain.body, state);
        return chain;
    };

    const Chain normal = computeChain({.link = &link});
    result.html = ColorsOf(normal.html);
    result.body = ColorsOf(normal.body);
    result.link = normal.link.color;

    // The ancestors of a visited link match what they match when it is unvisited.
    const ComputedColor visited = computer.VisitedColor(
        link, styleAttribute(link), normal.body, normal.link, {.link = &link, .visited = true});
    result.visited = {
        {visited.value.red, visited.value.green, visited.value.blue, normal.link.color.value.alpha},
        visited.source};

    const Chain pressed =
        computeChain({.link = &link, .hover = true, .active = true, .focus = true});
    result.active = pressed.link.color;
    // :visited changes colours only: a visited link is decorated as an unvisited one.
    result.linkUnderlined = {normal.link.decorated, normal.link.decorated, pressed.link.decorated};
    result.linkEffects = ColorsOf(normal.link).effects;
    result.linkEffects |= ColorsOf(pressed.link).effects;
    return result;
}

}  // namespace colvane::css
