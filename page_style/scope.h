// @scope (CSS Cascading and Inheritance 6, 2.5 Scoping Styles): the rules inside apply to the
// elements of a subtree, from a scoping root (an element that matches the start selector, or the
// parent of the sheet's <style> where there is none) down to, and without, the scoping limits
// (its descendants that match the end selector). The rule collection reads each @scope's prelude
// once per sheet and numbers the @scope rules of a reading; matching a scoped rule looks for the
// nearest scoping root under which its selector matches, and the cascade takes the number of
// generations between that root and the element as the scope proximity.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "page_style/css_parser.h"
#include "page_style/selectors.h"

namespace colvane::css::detail {

/// A rule outside any @scope.
inline constexpr std::uint32_t kNoScope = UINT32_MAX;

/// How deep @scope rules may nest in each other; deeper ones are dropped. Each level multiplies
/// the ancestors that matching looks at.
inline constexpr std::size_t kMaxScopeNesting = 8;

/// The selectors of a @scope prelude, `(<scope-start>)? [to (<scope-end>)]?`.
struct ScopePrelude {
    std::optional<SelectorList> start;  // none: the parent of the sheet's owner element
    std::optional<SelectorList> end;    // none: no limits
};

/// The prelude, or none where it is invalid (the whole rule is dropped). The start selector is
/// relative to `parent`, the selector of the style rule the @scope is nested in, if any; else,
/// `inScope`, to the root of the @scope it is written in, as the selectors of scoped rules are.
[[nodiscard]] std::optional<ScopePrelude> ParseScopePrelude(
    std::span<const ComponentValue> prelude, std::span<const ComponentValue> parent = {},
    bool inScope = false);

/// A relative selector list made absolute: each "&" replaced by `anchor`, and `anchor` and a space
/// put before each item of the list that has no "&" (nor :scope, where `scopeAnchors`). None
/// where an item of the list is empty: that makes the whole list invalid.
[[nodiscard]] std::optional<ComponentValues> AnchorSelector(
    std::span<const ComponentValue> selector, std::span<const ComponentValue> anchor,
    bool scopeAnchors);

/// ":is(<parent>)": what "&" stands for in a rule nested in a style rule whose selector is
/// `parent`.
[[nodiscard]] ComponentValues NestingAnchor(std::span<const ComponentValue> parent);

/// ":where(:scope)": the selector of the declarations written directly in a @scope block.
[[nodiscard]] const ComponentValues& ScopeRootSelector();

/// A selector of a rule inside @scope as it is matched: "&" stands for :where(:scope), and a
/// selector with neither "&" nor :scope is relative to the scoping root, as if it began with
/// ":where(:scope) ". None where an item of the list is empty.
[[nodiscard]] std::optional<ComponentValues> ScopedSelector(
    std::span<const ComponentValue> selector);

/// A rule in a sheet that no element of the page holds: an imported one, the browser's own.
inline constexpr std::uint32_t kNoOwnerSheet = UINT32_MAX;

/// One @scope rule of a reading.
struct ScopeEntry {
    const ScopePrelude* prelude = nullptr;
    /// The scoping root where the prelude has no start: the parent of the sheet's <style> or
    /// <link>; none in an imported sheet or a sheet read alone, where the rule scopes nothing.
    const Element* ownerParent = nullptr;
    /// The @scope this one is written in, whose scope its roots must be in; or kNoScope.
    std::uint32_t outer = kNoScope;
    /// The sheet it is written in, by its place among the reading's sheets (the browser's own
    /// first), which gives `ownerParent` in each reading that takes the same walk; or
    /// kNoOwnerSheet.
    std::uint32_t ownerSheet = kNoOwnerSheet;
};

struct ScopedMatch {
    Specificity specificity;
    /// Generations from the scoping root down to the element: 0 on the root itself.
    std::uint32_t proximity = 0;
};

/// Whether the selector list of a rule in `scopes[scope]` matches `element` under one of the
/// scope's roots that has the element in scope, and how near the nearest such root is.
[[nodiscard]] std::optional<ScopedMatch> MatchScoped(const std::vector<ScopeEntry>& scopes,
                                                     std::uint32_t scope, const SelectorList& list,
                                                     const Element& element,
                                                     const InteractionState& state,
                                                     const SelectorContext& context);

}  // namespace colvane::css::detail
