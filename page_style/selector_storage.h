// How a parsed selector list is stored, shared by the selector parser and the matcher.
//
// A list is a few flat arrays instead of a tree of small objects: the simple selectors, the
// compound selectors (a run of simple selectors and the combinator to the compound on their
// left), the complex selectors (a run of compounds, left to right) and one string with every
// name and value. A functional pseudo-class such as :is() refers to its argument list as a run of
// complex selectors in the same arrays, so a whole list costs a handful of allocations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/selectors.h"

namespace colvane::css {

/// A run of entries in one of the list's arrays, or of characters in its text.
struct SelectorRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

enum class SimpleKind : std::uint8_t {
    Never,          // |a, |*, a pseudo-element: nothing on the page matches it
    Id,             // name
    Class,          // name
    Type,           // name, in lower case
    Attribute,      // name in lower case, op, value, ignoreCase
    PseudoClass,    // pseudo
    NthChild,       // a, b, list (the "of S" selectors; empty without)
    NthLastChild,   // a, b, list
    NthOfType,      // a, b
    NthLastOfType,  // a, b
    Is,             // list: :is() and :where()
    Not,            // list
    Lang,           // value: the language range, in lower case
    Has,            // list: relative selectors, each starting with a HasAnchor compound
    HasAnchor,      // the element whose :has() is being matched
};

enum class AttributeOp : std::uint8_t {
    Exists,
    Equals,
    Includes,
    DashMatch,
    Prefix,
    Suffix,
    Substring
};

enum class PseudoClass : std::uint8_t {
    Root,
    Scope,
    Link,
    Visited,
    AnyLink,
    Hover,
    Active,
    Focus,
    FocusVisible,
    FocusWithin,
    OnlyChild,
    OnlyOfType,
    Empty,
    Defined,
    Disabled,
    Enabled,
    Checked,
    Required,
    Optional,
    ReadOnly,
    ReadWrite,
    PlaceholderShown,
    DirLtr,
    DirRtl,
    Valid,
    Invalid,
    Indeterminate,
};

struct SimpleSelector {
    SimpleKind kind = SimpleKind::Never;
    AttributeOp op = AttributeOp::Exists;
    PseudoClass pseudo = PseudoClass::Root;
    bool ignoreCase = false;    // attribute values compared ASCII case-insensitively
    std::int32_t a = 0, b = 0;  // An+B
    SelectorRange name;         // in the text
    SelectorRange value;        // in the text
    SelectorRange list;         // in the complex selectors
};

enum class Combinator : std::uint8_t { None, Descendant, Child, NextSibling, SubsequentSibling };

struct CompoundSelector {
    SelectorRange simples;
    /// How this compound relates to the compound on its left; None for the leftmost.
    Combinator combinator = Combinator::None;
};

struct ComplexSelector {
    SelectorRange compounds;
    Specificity specificity;
    /// Has a pseudo-element, so it never matches an element.
    bool neverMatches = false;
};

struct SelectorList::Impl {
    std::string text;
    std::vector<SimpleSelector> simples;
    std::vector<CompoundSelector> compounds;
    std::vector<ComplexSelector> complexes;
    /// The list itself, ordered by specificity, highest first.
    SelectorRange top;

    [[nodiscard]] std::string_view str(SelectorRange range) const {
        return std::string_view(text).substr(range.first, range.count);
    }
};

}  // namespace colvane::css
