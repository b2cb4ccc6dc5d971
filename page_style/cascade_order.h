// Cascade order on one element: the declarations of the collected rules that match it and of its
// style attribute, each with its priority (origin and importance, the style attribute, layer,
// specificity, scope proximity, order of appearance), and for each property the declaration that
// wins once revert and revert-layer have rolled the cascade back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "page_style/declarations.h"
#include "page_style/rule_collection.h"

namespace colvane::css::detail {

/// The closeness of a rule outside any @scope: its scope proximity is infinite.
inline constexpr std::uint32_t kUnscoped = 0;

/// The closeness of a scoped rule whose scoping root is `proximity` generations up.
[[nodiscard]] constexpr std::uint32_t ClosenessOf(std::uint32_t proximity) {
    return UINT32_MAX - proximity;
}

/// Everything that orders two declarations of one property, most significant first
/// (CSS Cascade 6, 6.1 Cascade Sorting Order).
struct Priority {
    std::uint8_t level = 0;     // user-agent normal, author normal, author important, UA important
    std::uint8_t attached = 0;  // the element's own style attribute
    std::int32_t layer = 0;
    Specificity specificity;
    /// The scope proximity, the nearer the higher: kUnscoped or ClosenessOf().
    std::uint32_t closeness = kUnscoped;
    std::uint32_t order = 0;
    /// Where the declaration's layer stands in the layer order whatever its importance (the
    /// presentational hints first, the style attribute last), for revert-layer. It never decides
    /// between two declarations: `order` differs first.
    std::int32_t layerOrder = 0;
    friend auto operator<=>(const Priority&, const Priority&) = default;

    [[nodiscard]] bool userAgent() const { return level == 0 || level == 3; }
};

/// Where a declaration comes from, as far as its priority goes.
struct DeclarationPlace {
    CascadeOrigin origin = CascadeOrigin::Author;
    ColorOrigin source = ColorOrigin::StyleSheet;
    bool important = false;
    bool styleAttribute = false;  // in the element's style attribute rather than a rule
    std::int32_t layerRank = 0;   // the rule's layer's rank (LayerTree::Ranks)
    Specificity specificity{};
    std::uint32_t closeness = kUnscoped;
    std::uint32_t order = 0;  // among the element's declarations
};

/// The priority of a declaration among those of layers ranked 0 to `layerCount` - 1.
[[nodiscard]] Priority PriorityOf(const DeclarationPlace& place, std::int32_t layerCount);

struct Candidate {
    const CascadeDeclaration* declaration = nullptr;
    Priority priority;
    ColorOrigin source = ColorOrigin::StyleSheet;
    /// The rule it is written in; null for a style attribute or an attribute's hint.
    const RuleEntry* rule = nullptr;
    /// The attribute a presentational hint comes from; empty otherwise.
    std::string_view hint;
};

/// The declarations that apply to one element, by property.
struct ElementDeclarations {
    std::array<std::vector<Candidate>, kPropertyCount> longhands;
    std::unordered_map<std::string_view, std::vector<Candidate>> custom;
    /// A rule that applies dropped a colour for its nesting.
    bool colorTooDeep = false;

    void Add(const Candidate& candidate, bool visitedColorsOnly);
    void Add(const CascadeDeclaration& declaration, const Priority& priority, ColorOrigin source,
             bool visitedColorsOnly) {
        Add({&declaration, priority, source, nullptr, {}}, visitedColorsOnly);
    }
};

/// A declaration of an element's presentational hint: what an attribute such as bgcolor says.
struct HintDeclaration {
    CascadeDeclaration declaration;
    std::string_view attribute;
};

/// What else than the rules' declarations applies to one element.
struct ElementExtras {
    /// Its presentational hints, below every author rule.
    std::span<const HintDeclaration> hints;
};

/// The declarations of `rules` that apply to `element` in `state`, then those of its style
/// attribute (null when it has none). With `visitedColorsOnly`, only the colours: what rules that
/// match a visited link may set.
[[nodiscard]] ElementDeclarations CollectDeclarations(
    const RuleCollection& rules, const Element& element, const InteractionState& state,
    const std::vector<CascadeDeclaration>* styleAttribute, const SelectorContext& selectors,
    bool quirks, bool visitedColorsOnly, const ElementExtras& extras = {});

/// The declaration that wins among `candidates`, after revert and revert-layer have rolled the
/// cascade back; null when none is left (the property takes its default: inherited or initial)
/// (CSS Cascade 5, 7.3 Explicit Defaulting).
[[nodiscard]] const Candidate* Winner(std::vector<Candidate>& candidates);

}  // namespace colvane::css::detail
