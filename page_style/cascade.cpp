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

namespace detail {

PageChain ComputePageColorsWith(const CascadeInput& input, StyleComputer& computer,
                                const Element& html, const Element& body, const Element& link,
                                CascadeResult& result) {
    bool colorTooDeep = false;
    const std::vector<CascadeDeclaration> htmlStyle =
        ClassifyAll(input.htmlStyle, input.quirks, &colorTooDeep);
    const std::vector<CascadeDeclaration> bodyStyle =
        ClassifyAll(input.bodyStyle, input.quirks, &colorTooDeep);
    if (colorTooDeep) result.notes.Add(NoteKind::ColorTooDeep);
    const auto styleAttribute = [&](const Element& element) {
        return &element == &html ? &htmlStyle : &element == &body ? &bodyStyle : nullptr;
    };

    const auto computeChain = [&](const InteractionState& state) {
        PageChain chain;
        chain.html = computer.Compute(html, styleAttribute(html), nullptr, state);
        chain.body = computer.Compute(body, styleAttribute(body), &chain.html, state);
        chain.link = computer.Compute(link, styleAttribute(link), &chain.body, state);
        return chain;
    };

    PageChain normal = computeChain({.link = &link});
    result.html = ColorsOf(normal.html);
    result.body = ColorsOf(normal.body);
    result.link = normal.link.color;

    // The ancestors of a visited link match what they match when it is unvisited.
    const ComputedColor visited = computer.VisitedColor(
        link, styleAttribute(link), normal.body, normal.link, {.link = &link, .visited = true});
    result.visited = {
        {visited.value.red, visited.value.green, visited.value.blue, normal.link.color.value.alpha},
        visited.source};

    const PageChain pressed =
        computeChain({.link = &link, .hover = true, .active = true, .focus = true});
    result.active = pressed.link.color;
    // :visited changes colours only: a visited link is decorated as an unvisited one.
    result.linkUnderlined = {normal.link.decorated, normal.link.decorated, pressed.link.decorated};
    result.linkEffects = ColorsOf(normal.link).effects;
    result.linkEffects |= ColorsOf(pressed.link).effects;
    return normal;
}

}  // namespace detail

CascadeResult ComputePageColors(const CascadeInput& input, const Element& html, const Element& body,
                                const Element& link) {
    CascadeResult result;
    const detail::RuleCollection rules(input, result.notes);
    detail::StyleComputer computer(input, rules, &result.notes);
    (void)detail::ComputePageColorsWith(input, computer, html, body, link, result);
    return result;
}

}  // namespace colvane::css
