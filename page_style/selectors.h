// Selectors Level 4: parsing a selector list from a rule's prelude and matching it against the
// elements of element_tree.h. A selector that the reader does not understand makes the whole list
// invalid, as the standard says; inside :is() and :where() the list is forgiving. Pseudo-elements
// parse but never match.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "page_style/css_parser.h"
#include "page_style/element_tree.h"

namespace colvane::css {

struct Specificity {
    std::uint32_t ids = 0, classes = 0, types = 0;
    friend auto operator<=>(const Specificity&, const Specificity&) = default;
};

class SelectorList {
  public:
    struct Impl;
    explicit SelectorList(std::shared_ptr<const Impl> impl);
    [[nodiscard]] const Impl& impl() const { return *impl_; }

  private:
    std::shared_ptr<const Impl> impl_;
};

/// The steps of matching (compounds tried, siblings counted) one reading may take. Nested :has()
/// and "of S" could otherwise cost a power of the number of elements; an ordinary page takes a
/// few hundred thousand steps, and this many take about a second.
inline constexpr std::uint64_t kMaxMatchSteps = 25'000'000;

/// What matching has left of its steps, shared by every match of a reading. Once they are spent,
/// selectors no longer match and `cut` is set.
struct MatchBudget {
    std::uint64_t steps = kMaxMatchSteps;
    bool cut = false;

    /// Takes `count` steps; false, and `cut`, once they are spent.
    [[nodiscard]] bool Spend(std::uint64_t count = 1) {
        if (steps < count) {
            steps = 0;
            cut = true;
            return false;
        }
        steps -= count;
        return true;
    }
};

/// Options of the document that change how selectors match.
struct SelectorContext {
    /// Quirks mode: class and id selectors match ASCII case-insensitively.
    bool quirks = false;
    /// The reading's steps; unbounded without one.
    MatchBudget* budget = nullptr;
    /// The element that :scope matches: a scoping root of @scope; the root element where null.
    const Element* scope = nullptr;
};

/// The selector list of a style rule's prelude, or none when it is invalid. `tooDeep`, where
/// given, tells whether it was invalid for nesting or length past the parser's bounds.
[[nodiscard]] std::optional<SelectorList> ParseSelectorList(std::span<const ComponentValue> prelude,
                                                            bool* tooDeep = nullptr);

/// Whether the reader supports the selector of @supports selector(...): one complex selector
/// that parses with nothing dropped, so an unknown selector inside :is() is not supported.
[[nodiscard]] bool SupportsSelector(std::span<const ComponentValue> selector);

/// The highest specificity among the list's selectors that match `element` in `state`, or none.
[[nodiscard]] std::optional<Specificity> MatchSelectorList(const SelectorList& list,
                                                           const Element& element,
                                                           const InteractionState& state,
                                                           const SelectorContext& context = {});

}  // namespace colvane::css
