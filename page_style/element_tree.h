// The elements that selectors are matched against: every element of the page, in a tree, with
// the link that the reading adds as the body's last child, and what the reading of texts needs of
// each (its direct text, whether it is an HTML element).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace colvane::css {

struct Attribute {
    std::string name;  // lower case, as the HTML parser gives it
    std::string value;
};

struct Element {
    std::string localName;  // lower case
    std::vector<Attribute> attributes;
    Element* parent = nullptr;
    std::vector<Element*> children;  // element children in document order
    /// Its place among its parent's children, where the tree's builder records it (a search
    /// finds it otherwise).
    std::size_t index = 0;
    /// a, area or link element with an href attribute: matches :link / :visited / :any-link.
    bool isLink = false;
    /// It has text of its own (a text child, even whitespace): with no children it would
    /// otherwise match :empty. The reading's link has none.
    bool hasText = false;
    /// In the HTML namespace (not svg or math).
    bool html = true;
    /// The concatenated text of its direct child text nodes as the reading shows it: white
    /// space collapsed and trimmed, its first 40 characters (ShortText).
    std::string text;

    [[nodiscard]] const Attribute* attribute(std::string_view lowerName) const {
        for (const Attribute& a : attributes) {
            if (a.name == lowerName) return &a;
        }
        return nullptr;
    }
};

/// The state of the user's interaction in which one style is computed. `link` is the element
/// whose states these are; its ancestors match :hover and :active with it, and :focus-within
/// while it has the focus.
struct InteractionState {
    const Element* link = nullptr;
    bool visited = false;  // the link matches :visited instead of :link
    bool hover = false;
    bool active = false;
    bool focus = false;  // :focus (not :focus-visible: the focus comes from the mouse)
};

}  // namespace colvane::css
