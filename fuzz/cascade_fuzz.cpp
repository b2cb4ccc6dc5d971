// Feeds arbitrary bytes to the cascade over a tree made from them: the first bytes choose the
// document's options and the body's children (their names, classes, ids, attributes and text),
// the rest is the style sheet. What must hold for any input: no crash, no hang, colours whose
// channels are numbers, and the notes within their bound. Selector matching runs under the
// reading's step budget, as the page reading runs it.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "page_style/cascade.h"

namespace {

using namespace colvane::css;

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckColor(const ComputedColor& color) {
    for (double channel : {color.value.red, color.value.green, color.value.blue, color.value.alpha})
        Check(!std::isnan(channel));
}

constexpr std::array<std::string_view, 8> kNames{"p", "div", "a",       "span",
                                                 "b", "li",  "section", "input"};
constexpr std::array<std::string_view, 4> kClasses{"c", "d", "c d", "C"};

/// The bytes as they are taken: one at a time, zero once they are spent.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::uint8_t Next() {
        if (pos_ >= data_.size()) return 0;
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    [[nodiscard]] std::string_view Rest() const { return data_.substr(pos_); }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

/// html > (head, body > (children..., a href)), the body's children described by bytes.
struct Tree {
    Element html, head, body;
    std::deque<Element> children;
    Element* link = nullptr;

    Tree(Bytes& bytes, std::size_t count) {
        html.localName = "html";
        head.localName = "head";
        body.localName = "body";
        head.parent = body.parent = &html;
        html.children = {&head, &body};
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t kind = bytes.Next();
            Element& child = children.emplace_back();
            child.localName = kNames[kind & 7];
            if ((kind & 8) != 0)
                child.attributes.push_back({"class", std::string(kClasses[(kind >> 4) & 3])});
            if ((kind & 64) != 0) child.attributes.push_back({"id", "i" + std::to_string(i % 4)});
            if ((kind & 128) != 0) child.attributes.push_back({"data-k", std::string(i % 3, 'v')});
            child.hasText = (kind & 0x30) == 0x30;
            if (child.localName == "a" && (kind & 8) != 0) {
                child.attributes.push_back({"href", "x"});
                child.isLink = true;
            }
            child.parent = &body;
            body.children.push_back(&child);
        }
        Element& added = children.emplace_back();
        added.localName = "a";
        added.attributes = {{"href", "x"}};
        added.isLink = true;
        added.parent = &body;
        body.children.push_back(&added);
        link = &added;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::uint8_t options = bytes.Next();
    // Up to 4080 children: matching costs grow with the siblings that :has() and "of S" visit.
    const std::size_t count = std::size_t{bytes.Next()} * ((options & 4) != 0 ? 16 : 1);
    Tree tree(bytes, count);
    const StyleSheet sheet = ParseStyleSheet(std::string(bytes.Rest()));

    CascadeInput input;
    input.sheets.push_back({&sheet, CascadeOrigin::Author, colvane::ColorOrigin::StyleSheet, {}});
    input.quirks = (options & 1) != 0;
    input.selectors.quirks = input.quirks;
    input.preference =
        (options & 2) != 0 ? ColorSchemePreference::Dark : ColorSchemePreference::Light;
    if ((options & 8) != 0) input.metaColorScheme = "light dark";
    // Every import finds the sheet itself: the cascade must see the cycle.
    input.resolveImport = [&sheet](std::string_view, const StyleSheet&) { return &sheet; };
    MatchBudget budget;
    input.selectors.budget = &budget;

    const CascadeResult result = ComputePageColors(input, tree.html, tree.body, *tree.link);
    for (const ComputedColor& color :
         {result.html.color, result.html.backgroundColor, result.body.color,
          result.body.backgroundColor, result.link, result.visited, result.active}) {
        CheckColor(color);
    }
    Check(result.notes.size() <= colvane::kMaxListedNotes);
    return 0;
}
