// Matching selectors against elements, right to left: the rightmost compound against the subject,
// then each combinator leads to the candidates for the compound on its left.
//
// A failed match says how far the failure reaches, so that the loops over ancestors and earlier
// siblings stop as soon as no further candidate can succeed: "a ~ b ~ c" against a thousand
// siblings stays linear instead of going over every pair.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "page_style/an_plus_b.h"
#include "page_style/ascii.h"
#include "page_style/selector_storage.h"
#include "page_style/selectors.h"

namespace colvane::css {

namespace {

enum class Outcome : std::uint8_t {
    Matches,
    FailsLocally,      // fails for this element; others may still match
    FailsAllSiblings,  // fails for this element and every earlier sibling
    FailsCompletely,   // fails for this element and every element among its ancestors' children
};

/// An element with its place among its parent's element children.
struct Position {
    const Element* element = nullptr;
    std::span<Element* const> siblings;  // empty for the root
    std::size_t index = 0;
};

Position PositionOf(const Element& element) {
    Position position{&element, {}, 0};
    if (element.parent == nullptr) return position;
    const std::vector<Element*>& children = element.parent->children;
    if (element.index < children.size() && children[element.index] == &element) {
        position.siblings = children;
        position.index = element.index;
        return position;
    }
    // The subjects are mostly last children; search from the end.
    for (std::size_t i = children.size(); i-- > 0;) {
        if (children[i] == &element) {
            position.siblings = children;
            position.index = i;
            break;
        }
    }
    return position;
}

Position SiblingAt(const Position& position, std::size_t index) {
    return {position.siblings[index], position.siblings, index};
}

bool SameText(std::string_view x, std::string_view y, bool ignoreCase) {
    return ignoreCase ? EqualsIgnoringAsciiCase(x, y) : x == y;
}

/// Whether `word` is one of the whitespace-separated words of `list` (class, ~=).
bool HasWord(std::string_view list, std::string_view word, bool ignoreCase) {
    std::size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && IsAsciiWhitespace(list[pos])) ++pos;
        std::size_t end = pos;
        while (end < list.size() && !IsAsciiWhitespace(list[end])) ++end;
        if (end > pos && SameText(list.substr(pos, end - pos), word, ignoreCase)) return true;
        pos = end;
    }
    return false;
}

/// Knuth-Morris-Pratt, so that a long value and a long part cost their lengths added, not
/// multiplied; with `ignoreCase`, the part is folded once and each byte of the value as it comes.
bool HasSubstring(std::string_view text, std::string_view part, bool ignoreCase) {
    if (part.size() > text.size()) return false;
    const std::string folded = ignoreCase ? AsciiLower(part) : std::string(part);
    // border[i]: the length of the longest proper border of folded[0..i].
    std::vector<std::size_t> border(folded.size(), 0);
    for (std::size_t i = 1, k = 0; i < folded.size(); ++i) {
        while (k > 0 && folded[i] != folded[k]) k = border[k - 1];
        if (folded[i] == folded[k]) ++k;
        border[i] = k;
    }
    std::size_t matched = 0;
    for (const char raw : text) {
        const char c = ignoreCase ? AsciiLower(raw) : raw;
        while (matched > 0 && c != folded[matched]) matched = border[matched - 1];
        if (c == folded[matched]) ++matched;
        if (matched == folded.size()) return true;
    }
    return false;
}

bool MatchesAttributeValue(AttributeOp op, std::string_view actual, std::string_view wanted,
                           bool ignoreCase) {
    switch (op) {
        case AttributeOp::Exists: return true;
        case AttributeOp::Equals: return SameText(actual, wanted, ignoreCase);
        // The words have no whitespace and are never empty, so neither is a value they match.
        case AttributeOp::Includes: return HasWord(actual, wanted, ignoreCase);
        case AttributeOp::DashMatch:
            return SameText(actual, wanted, ignoreCase) ||
                   (actual.size() > wanted.size() && actual[wanted.size()] == '-' &&
                    SameText(actual.substr(0, wanted.size()), wanted, ignoreCase));
        case AttributeOp::Prefix:
            return !wanted.empty() && actual.size() >= wanted.size() &&
                   SameText(actual.substr(0, wanted.size()), wanted, ignoreCase);
        case AttributeOp::Suffix:
            return !wanted.empty() && actual.size() >= wanted.size() &&
                   SameText(actual.substr(actual.size() - wanted.size()), wanted, ignoreCase);
        case AttributeOp::Substring:
            return !wanted.empty() && HasSubstring(actual, wanted, ignoreCase);
    }
    return false;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// The input's type attribute in lower case; a missing or unknown type is "text".
std::string_view InputType(const Element& input) {
    const Attribute* type = input.attribute("type");
    if (type == nullptr) return "text";
    for (std::string_view known :
         {"button", "checkbox", "color", "date",   "datetime-local", "email",
          "file",   "hidden",   "image", "month",  "number",         "password",
          "radio",  "range",    "reset", "search", "submit",         "tel",
          "text",   "time",     "url",   "week"}) {
        if (SameText(type->value, known, true)) return known;
    }
    return "text";
}

/// Inputs whose value the user types: the only ones that are read-write or show a placeholder.
bool IsTextField(const Element& element) {
    return element.localName == "input" &&
           IsOneOf(InputType(element),
                   {"text", "search", "url", "tel", "email", "password", "number", "date", "month",
                    "week", "time", "datetime-local"});
}

bool IsFormControl(const Element& element) {
    return IsOneOf(element.localName,
                   {"button", "input", "select", "textarea", "optgroup", "option", "fieldset"});
}

bool IsDisabled(const Element& element) {
    return IsFormControl(element) && element.attribute("disabled") != nullptr;
}

bool IsRequired(const Element& element) {
    if (element.attribute("required") == nullptr) return false;
    if (element.localName == "select" || element.localName == "textarea") return true;
    return element.localName == "input" &&
           (IsTextField(element) || IsOneOf(InputType(element), {"checkbox", "radio", "file"}));
}

/// The nearest contenteditable attribute with a known value decides.
bool IsEditable(const Element& element) {
    for (const Element* e = &element; e != nullptr; e = e->parent) {
        const Attribute* editable = e->attribute("contenteditable");
        if (editable == nullptr) continue;
        if (editable->value.empty() || SameText(editable->value, "true", true) ||
            SameText(editable->value, "plaintext-only", true)) {
            return true;
        }
        if (SameText(editable->value, "false", true)) return false;
    }
    return false;
}

/// Inputs and text areas by their own attributes, whatever the editing around them; other
/// elements by editing.
bool IsReadWrite(const Element& element) {
    if (element.localName == "input" || element.localName == "textarea") {
        return (element.localName == "textarea" || IsTextField(element)) &&
               element.attribute("readonly") == nullptr && !IsDisabled(element);
    }
    return IsEditable(element);
}

bool ShowsPlaceholder(const Element& element) {
    const Attribute* placeholder = element.attribute("placeholder");
    if (placeholder == nullptr || placeholder->value.empty()) return false;
    if (element.localName == "textarea") return !element.hasText;
    if (!IsTextField(element)) return false;
    const Attribute* value = element.attribute("value");
    return value == nullptr || value->value.empty();
}

/// Left to right unless the nearest dir attribute says otherwise; "auto" would look at the text,
/// which the tree does not hold, and is taken as left to right.
bool IsRightToLeft(const Element& element) {
    for (const Element* e = &element; e != nullptr; e = e->parent) {
        const Attribute* dir = e->attribute("dir");
        if (dir == nullptr) continue;
        if (SameText(dir->value, "rtl", true)) return true;
        if (SameText(dir->value, "ltr", true) || SameText(dir->value, "auto", true)) return false;
    }
    return false;
}

/// Whether the element's language (its nearest lang attribute) is `range` or starts with it and
/// a "-"; an empty lang attribute means an unknown language.
bool MatchesLanguage(const Element& element, std::string_view range) {
    for (const Element* e = &element; e != nullptr; e = e->parent) {
        const Attribute* lang = e->attribute("lang");
        if (lang == nullptr) continue;
        const std::string_view language = lang->value;
        return !language.empty() && language.size() >= range.size() &&
               SameText(language.substr(0, range.size()), range, true) &&
               (language.size() == range.size() || language[range.size()] == '-');
    }
    return false;
}

enum class Validity : std::uint8_t { NotChecked, Valid, Invalid };

/// Constraint validation as far as attributes show it: a required control without a value is
/// invalid. A select's options are not in the tree, so a required select counts as having none.
Validity ValidityOf(const Element& element) {
    const std::string_view name = element.localName;
    if (name == "form" || name == "fieldset") return Validity::Valid;
    if (IsDisabled(element)) return Validity::NotChecked;
    bool missing = false;
    if (name == "input") {
        const std::string_view type = InputType(element);
        if (IsOneOf(type, {"hidden", "reset", "button"})) return Validity::NotChecked;
        if (IsTextField(element)) {
            if (element.attribute("readonly") != nullptr) return Validity::NotChecked;
            const Attribute* value = element.attribute("value");
            missing = value == nullptr || value->value.empty();
        } else if (type == "checkbox" || type == "radio") {
            missing = element.attribute("checked") == nullptr;
        } else {
            missing = type == "file";
        }
    } else if (name == "textarea") {
        if (element.attribute("readonly") != nullptr) return Validity::NotChecked;
        missing = !element.hasText;
    } else if (name == "select") {
        missing = true;
    } else if (name == "button") {
        const Attribute* type = element.attribute("type");
        if (type != nullptr &&
            (SameText(type->value, "button", true) || SameText(type->value, "reset", true))) {
            return Validity::NotChecked;
        }
    } else {
        return Validity::NotChecked;
    }
    return IsRequired(element) && missing ? Validity::Invalid : Validity::Valid;
}

/// A progress bar without a value, or a radio button when no button of its group is checked.
bool IsIndeterminate(const Element& element, std::span<Element* const> siblings) {
    if (element.localName == "progress") return element.attribute("value") == nullptr;
    if (element.localName != "input" || InputType(element) != "radio") return false;
    const auto checkedRadio = [](const Element& e) {
        return e.localName == "input" && InputType(e) == "radio" &&
               e.attribute("checked") != nullptr;
    };
    if (checkedRadio(element)) return false;
    const Attribute* name = element.attribute("name");
    if (name == nullptr || name->value.empty()) return true;
    return std::none_of(siblings.begin(), siblings.end(), [&](const Element* sibling) {
        const Attribute* other = sibling->attribute("name");
        return checkedRadio(*sibling) && other != nullptr && other->value == name->value;
    });
}

class Matcher {
  public:
    Matcher(const SelectorList::Impl& impl, const InteractionState& state,
            const SelectorContext& context)
        : impl_(impl), state_(state), context_(context) {}

    [[nodiscard]] bool matches(const ComplexSelector& complex, const Position& subject) const {
        return !complex.neverMatches &&
               matchFrom(complex, complex.compounds.count - 1, subject) == Outcome::Matches;
    }

    [[nodiscard]] bool matchesAny(SelectorRange list, const Position& subject) const {
        for (std::uint32_t i = 0; i < list.count; ++i) {
            if (matches(impl_.complexes[list.first + i], subject)) return true;
        }
        return false;
    }

  private:
    /// Matches the compounds 0..`last` of `complex` with `last` on `position`.
    [[nodiscard]] Outcome matchFrom(const ComplexSelector& complex, std::uint32_t last,
                                    const Position& position) const;
    [[nodiscard]] bool matchesCompound(const CompoundSelector& compound,
                                       const Position& position) const {
        for (std::uint32_t i = 0; i < compound.simples.count; ++i) {
            if (!matchesSimple(impl_.simples[compound.simples.first + i], position)) return false;
        }
        return true;
    }
    [[nodiscard]] bool matchesSimple(const SimpleSelector& simple, const Position& position) const;
    [[nodiscard]] bool matchesPseudoClass(PseudoClass pseudo, const Position& position) const;
    [[nodiscard]] bool matchesNth(const SimpleSelector& simple, const Position& position) const;
    [[nodiscard]] bool matchesHas(SelectorRange list, const Position& position) const;
    /// Whether `complex` matches a descendant of `element`.
    [[nodiscard]] bool matchesDescendant(const ComplexSelector& complex,
                                         const Element& element) const;

    /// Takes `steps` of the reading's budget; false once they are spent.
    [[nodiscard]] bool spend(std::uint64_t steps = 1) const {
        return context_.budget == nullptr || context_.budget->Spend(steps);
    }
    /// Whether `element` matches the "of S" list of an :nth-child(), remembered per element: the
    /// lists nest, and each level counts over the siblings again.
    [[nodiscard]] bool matchesOf(SelectorRange list, const Position& position) const;

    /// The element whose interaction state this is.
    [[nodiscard]] bool isStateLink(const Element& element) const { return state_.link == &element; }
    [[nodiscard]] bool isStateLinkOrAncestor(const Element& element) const {
        for (const Element* e = state_.link; e != nullptr; e = e->parent) {
            if (e == &element) return true;
        }
        return false;
    }

    const SelectorList::Impl& impl_;
    const InteractionState& state_;
    const SelectorContext& context_;
    /// The element whose :has() is being matched (:has() holds no other :has()).
    mutable const Element* anchor_ = nullptr;
    struct OfKey {
        std::uint32_t first, count;
        const Element* element;
        friend bool operator==(const OfKey&, const OfKey&) = default;
    };
    struct OfKeyHash {
        std::size_t operator()(const OfKey& key) const {
            return std::hash<const Element*>{}(key.element) * 31 + key.first;
        }
    };
    mutable std::unordered_map<OfKey, bool, OfKeyHash> ofMatches_;
};

bool Matcher::matchesOf(SelectorRange list, const Position& position) const {
    const OfKey key{list.first, list.count, position.element};
    if (const auto found = ofMatches_.find(key); found != ofMatches_.end()) return found->second;
    const bool matched = matchesAny(list, position);
    ofMatches_.emplace(key, matched);
    return matched;
}

bool Matcher::matchesDescendant(const ComplexSelector& complex, const Element& element) const {
    for (std::size_t i = 0; i < element.children.size(); ++i) {
        const Position child{element.children[i], element.children, i};
        if (matches(complex, child) || matchesDescendant(complex, *child.element)) return true;
    }
    return false;
}

bool Matcher::matchesHas(SelectorRange list, const Position& position) const {
    const Element* outer = anchor_;
    anchor_ = position.element;
    bool found = false;
    for (std::uint32_t i = 0; i < list.count && !found; ++i) {
        const ComplexSelector& relative = impl_.complexes[list.first + i];
        // The compound after the anchor says where the candidates are.
        const Combinator leading = impl_.compounds[relative.compounds.first + 1].combinator;
        if (leading == Combinator::Descendant || leading == Combinator::Child) {
            found = matchesDescendant(relative, *position.element);
            continue;
        }
        for (std::size_t j = position.index + 1; j < position.siblings.size() && !found; ++j) {
            const Position sibling = SiblingAt(position, j);
            found = matches(relative, sibling) || matchesDescendant(relative, *sibling.element);
        }
    }
    anchor_ = outer;
    return found;
}

Outcome Matcher::matchFrom(const ComplexSelector& complex, std::uint32_t last,
                           const Position& position) const {
    const CompoundSelector& compound = impl_.compounds[complex.compounds.first + last];
    if (!spend()) return Outcome::FailsCompletely;
    if (!matchesCompound(compound, position)) return Outcome::FailsLocally;
    if (last == 0) return Outcome::Matches;
    const Element* parent = position.element->parent;
    switch (compound.combinator) {
        case Combinator::None: return Outcome::Matches;
        case Combinator::Descendant:
            for (const Element* ancestor = parent; ancestor != nullptr;
                 ancestor = ancestor->parent) {
                const Outcome outcome = matchFrom(complex, last - 1, PositionOf(*ancestor));
                if (outcome == Outcome::Matches || outcome == Outcome::FailsCompletely) {
                    return outcome;
                }
            }
            return Outcome::FailsCompletely;
        case Combinator::Child: {
            if (parent == nullptr) return Outcome::FailsCompletely;
            const Outcome outcome = matchFrom(complex, last - 1, PositionOf(*parent));
            // Earlier siblings have the same parent.
            return outcome == Outcome::FailsLocally ? Outcome::FailsAllSiblings : outcome;
        }
        case Combinator::NextSibling:
            if (position.index == 0 || position.siblings.empty()) return Outcome::FailsAllSiblings;
            return matchFrom(complex, last - 1, SiblingAt(position, position.index - 1));
        case Combinator::SubsequentSibling:
            for (std::size_t i = position.index; i-- > 0;) {
                const Outcome outcome = matchFrom(complex, last - 1, SiblingAt(position, i));
                if (outcome != Outcome::FailsLocally) return outcome;
            }
            return Outcome::FailsAllSiblings;
    }
    return Outcome::FailsLocally;
}

bool Matcher::matchesSimple(const SimpleSelector& simple, const Position& position) const {
    const Element& element = *position.element;
    switch (simple.kind) {
        case SimpleKind::Never: return false;
        case SimpleKind::Type: return element.localName == impl_.str(simple.name);
        case SimpleKind::Id: {
            const Attribute* id = element.attribute("id");
            return id != nullptr && SameText(id->value, impl_.str(simple.name), context_.quirks);
        }
        case SimpleKind::Class: {
            const Attribute* classes = element.attribute("class");
            return classes != nullptr &&
                   HasWord(classes->value, impl_.str(simple.name), context_.quirks);
        }
        case SimpleKind::Attribute: {
            const Attribute* attribute = element.attribute(impl_.str(simple.name));
            // A search through a long value costs as much as a step per this many bytes.
            constexpr std::size_t kBytesPerStep = 16;
            return attribute != nullptr && spend(attribute->value.size() / kBytesPerStep) &&
                   MatchesAttributeValue(simple.op, attribute->value, impl_.str(simple.value),
                                         simple.ignoreCase);
        }
        case SimpleKind::PseudoClass: return matchesPseudoClass(simple.pseudo, position);
        case SimpleKind::NthChild:
        case SimpleKind::NthLastChild:
        case SimpleKind::NthOfType:
        case SimpleKind::NthLastOfType: return matchesNth(simple, position);
        case SimpleKind::Is: return matchesAny(simple.list, position);
        case SimpleKind::Not: return !matchesAny(simple.list, position);
        case SimpleKind::Lang: return MatchesLanguage(element, impl_.str(simple.value));
        case SimpleKind::Has: return matchesHas(simple.list, position);
        case SimpleKind::HasAnchor: return &element == anchor_;
    }
    return false;
}

bool Matcher::matchesPseudoClass(PseudoClass pseudo, const Position& position) const {
    const Element& element = *position.element;
    switch (pseudo) {
        case PseudoClass::Root: return element.parent == nullptr;
        // Outside @scope, the scoping root is the root element.
        case PseudoClass::Scope:
            return context_.scope != nullptr ? &element == context_.scope
                                             : element.parent == nullptr;
        case PseudoClass::Link: return element.isLink && !(isStateLink(element) && state_.visited);
        case PseudoClass::Visited: return element.isLink && isStateLink(element) && state_.visited;
        case PseudoClass::AnyLink: return element.isLink;
        case PseudoClass::Hover: return state_.hover && isStateLinkOrAncestor(element);
        case PseudoClass::Active: return state_.active && isStateLinkOrAncestor(element);
        case PseudoClass::Focus: return state_.focus && isStateLink(element);
        // The focus comes from the mouse, which does not show a focus ring.
        case PseudoClass::FocusVisible: return false;
        case PseudoClass::FocusWithin: return state_.focus && isStateLinkOrAncestor(element);
        case PseudoClass::OnlyChild: return position.siblings.size() <= 1;
        case PseudoClass::OnlyOfType:
            return spend(position.siblings.size()) &&
                   std::none_of(position.siblings.begin(), position.siblings.end(),
                                [&](const Element* sibling) {
                                    return sibling != &element &&
                                           sibling->localName == element.localName;
                                });
        case PseudoClass::Empty: return element.children.empty() && !element.hasText;
        // A custom element is defined by a script, and the page's scripts do not run.
        case PseudoClass::Defined: return element.localName.find('-') == std::string::npos;
        case PseudoClass::Disabled: return IsDisabled(element);
        case PseudoClass::Enabled: return IsFormControl(element) && !IsDisabled(element);
        case PseudoClass::Checked:
            if (element.localName == "option") return element.attribute("selected") != nullptr;
            return element.localName == "input" &&
                   IsOneOf(InputType(element), {"checkbox", "radio"}) &&
                   element.attribute("checked") != nullptr;
        case PseudoClass::Required: return IsRequired(element);
        case PseudoClass::Optional:
            return IsOneOf(element.localName, {"input", "select", "textarea", "button"}) &&
                   !IsRequired(element);
        case PseudoClass::ReadOnly: return !IsReadWrite(element);
        case PseudoClass::ReadWrite: return IsReadWrite(element);
        case PseudoClass::PlaceholderShown: return ShowsPlaceholder(element);
        case PseudoClass::DirLtr: return !IsRightToLeft(element);
        case PseudoClass::DirRtl: return IsRightToLeft(element);
        case PseudoClass::Valid: return ValidityOf(element) == Validity::Valid;
        case PseudoClass::Invalid: return ValidityOf(element) == Validity::Invalid;
        case PseudoClass::Indeterminate:
            return spend(position.siblings.size()) && IsIndeterminate(element, position.siblings);
    }
    return false;
}

bool Matcher::matchesNth(const SimpleSelector& simple, const Position& position) const {
    const bool ofType =
        simple.kind == SimpleKind::NthOfType || simple.kind == SimpleKind::NthLastOfType;
    const bool fromEnd =
        simple.kind == SimpleKind::NthLastChild || simple.kind == SimpleKind::NthLastOfType;
    const bool hasOf = simple.list.count > 0;
    if (hasOf && !matchesOf(simple.list, position)) return false;
    const auto counts = [&](std::size_t i) {
        if (!spend()) return false;
        const Element& sibling = *position.siblings[i];
        if (ofType) return sibling.localName == position.element->localName;
        return !hasOf || matchesOf(simple.list, SiblingAt(position, i));
    };
    // The root has no siblings and stands first.
    std::int64_t index = 1;
    if (!position.siblings.empty() && !ofType && !hasOf) {
        // Every sibling counts: the position says it.
        index += static_cast<std::int64_t>(fromEnd ? position.siblings.size() - 1 - position.index
                                                   : position.index);
    } else if (!position.siblings.empty()) {
        if (fromEnd) {
            for (std::size_t i = position.index + 1; i < position.siblings.size(); ++i) {
                index += counts(i) ? 1 : 0;
            }
        } else {
            for (std::size_t i = 0; i < position.index; ++i) index += counts(i) ? 1 : 0;
        }
    }
    return MatchesAnPlusB({simple.a, simple.b}, index);
}

}  // namespace

std::optional<Specificity> MatchSelectorList(const SelectorList& list, const Element& element,
                                             const InteractionState& state,
                                             const SelectorContext& context) {
    const SelectorList::Impl& impl = list.impl();
    const Matcher matcher(impl, state, context);
    const Position subject = PositionOf(element);
    // The list is sorted by specificity, highest first: the first match is the answer.
    for (std::uint32_t i = 0; i < impl.top.count; ++i) {
        const ComplexSelector& complex = impl.complexes[impl.top.first + i];
        if (matcher.matches(complex, subject)) return complex.specificity;
    }
    return std::nullopt;
}

}  // namespace colvane::css
