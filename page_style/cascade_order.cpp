#include "page_style/cascade_order.h"

#include <algorithm>

#include "page_style/rule_buckets.h"

namespace colvane::css::detail {

Priority PriorityOf(const DeclarationPlace& place, std::int32_t layerCount) {
    Priority priority;
    priority.order = place.order;
    if (place.styleAttribute) {
        priority.level = place.important ? 2 : 1;
        priority.attached = 1;
        priority.layerOrder = layerCount;
        return priority;
    }
    priority.specificity = place.specificity;
    priority.closeness = place.closeness;
    // Presentational hints sit in a layer below every author layer.
    priority.layerOrder = place.source == ColorOrigin::BodyAttribute ? -1 : place.layerRank;
    if (place.origin == CascadeOrigin::UserAgent) {
        priority.level = place.important ? 3 : 0;
    } else if (place.important) {
        priority.level = 2;
        priority.layer = priority.layerOrder < 0 ? -1 : layerCount - 1 - place.layerRank;
    } else {
        priority.level = 1;
        priority.layer = priority.layerOrder;
    }
    return priority;
}

void ElementDeclarations::Add(const Candidate& candidate, bool visitedColorsOnly) {
    const CascadeDeclaration& declaration = *candidate.declaration;
    switch (declaration.kind) {
        case DeclarationKind::Longhand:
            if (!visitedColorsOnly || IsVisitedDependent(declaration.property)) {
                longhands[Index(declaration.property)].push_back(candidate);
            }
            break;
        case DeclarationKind::Background:
            longhands[Index(Property::BackgroundColor)].push_back(candidate);
            if (!visitedColorsOnly) {
                longhands[Index(Property::BackgroundImage)].push_back(candidate);
            }
            break;
        case DeclarationKind::TextDecoration:
            if (!visitedColorsOnly) {
                longhands[Index(Property::TextDecorationLine)].push_back(candidate);
            }
            break;
        case DeclarationKind::Font:
            if (!visitedColorsOnly) {
                longhands[Index(Property::FontSize)].push_back(candidate);
                longhands[Index(Property::FontWeight)].push_back(candidate);
                longhands[Index(Property::FontFamily)].push_back(candidate);
            }
            break;
        case DeclarationKind::All:
            for (std::size_t p = 0; p < kPropertyCount; ++p) {
                if (!visitedColorsOnly || IsVisitedDependent(static_cast<Property>(p))) {
                    longhands[p].push_back(candidate);
                }
            }
            break;
        case DeclarationKind::Custom:
            if (!visitedColorsOnly) custom[declaration.customName].push_back(candidate);
            break;
    }
}

ElementDeclarations CollectDeclarations(const RuleCollection& rules, const Element& element,
                                        const InteractionState& state,
                                        const std::vector<CascadeDeclaration>* styleAttribute,
                                        const SelectorContext& selectors, bool quirks,
                                        bool visitedColorsOnly, const ElementExtras& extras) {
    ElementDeclarations declarations;
    const std::vector<std::int32_t>& ranks = rules.layerRanks();
    const auto layerCount = static_cast<std::int32_t>(ranks.size());
    std::uint32_t order = 0;
    for (const HintDeclaration& hint : extras.hints) {
        const DeclarationPlace place{.source = ColorOrigin::BodyAttribute, .order = order++};
        declarations.Add({&hint.declaration, PriorityOf(place, layerCount),
                          ColorOrigin::BodyAttribute, nullptr, hint.attribute},
                         visitedColorsOnly);
    }
    const auto tryRule = [&](const RuleEntry& entry) {
        std::optional<Specificity> specificity;
        std::uint32_t closeness = kUnscoped;
        if (entry.scope == kNoScope) {
            specificity = MatchSelectorList(*entry.rule->selectors, element, state, selectors);
        } else if (const std::optional<ScopedMatch> scoped =
                       MatchScoped(rules.scopes(), entry.scope, *entry.rule->selectors, element,
                                   state, selectors)) {
            specificity = scoped->specificity;
            closeness = ClosenessOf(scoped->proximity);
        }
        if (!specificity) return;
        const std::vector<CascadeDeclaration>& relevant = entry.rule->Relevant(quirks);
        declarations.colorTooDeep = declarations.colorTooDeep || entry.rule->colorTooDeep;
        for (const CascadeDeclaration& declaration : relevant) {
            const DeclarationPlace place{.origin = entry.origin,
                                         .source = entry.source,
                                         .important = declaration.important,
                                         .layerRank = ranks[entry.layer],
                                         .specificity = *specificity,
                                         .closeness = closeness,
                                         .order = order++};
            declarations.Add(
                {&declaration, PriorityOf(place, layerCount), entry.source, &entry, {}},
                visitedColorsOnly);
        }
    };
    const std::vector<RuleEntry>& all = rules.rules();
    if (const RuleBuckets* buckets = rules.bucketsIfMade()) {
        thread_local std::vector<std::uint32_t> candidates;
        buckets->Candidates(element, candidates);
        for (const std::uint32_t index : candidates) tryRule(all[index]);
    } else {
        for (const RuleEntry& entry : all) tryRule(entry);
    }
    if (styleAttribute != nullptr) {
        for (const CascadeDeclaration& declaration : *styleAttribute) {
            const DeclarationPlace place{
                .important = declaration.important, .styleAttribute = true, .order = order++};
            declarations.Add(
                {&declaration, PriorityOf(place, layerCount), ColorOrigin::StyleSheet, nullptr, {}},
                visitedColorsOnly);
        }
    }
    return declarations;
}

const Candidate* Winner(std::vector<Candidate>& candidates) {
    if (candidates.empty()) return nullptr;
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.priority > b.priority; });
    std::size_t i = 0;
    while (i < candidates.size()) {
        const Candidate& winner = candidates[i];
        const WideKeyword keyword = winner.declaration->keyword;
        if (keyword != WideKeyword::Revert && keyword != WideKeyword::RevertLayer) return &winner;
        if (winner.priority.userAgent()) return nullptr;  // revert in the browser's sheet: unset
        // revert goes back to the browser's declarations; revert-layer to those of the layers
        // before this one in the layer order, important or not (the browser's when there are
        // none). Either kind stands below the winner in priority order.
        std::size_t next = i + 1;
        while (next < candidates.size() && !candidates[next].priority.userAgent() &&
               (keyword == WideKeyword::Revert ||
                candidates[next].priority.layerOrder >= winner.priority.layerOrder)) {
            ++next;
        }
        i = next;
    }
    return nullptr;
}

}  // namespace colvane::css::detail
