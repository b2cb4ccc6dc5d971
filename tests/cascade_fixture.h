// The whole cascade as the page reading runs it: a small tree, a page in pieces (its sheet, the
// BODY attribute hints, style attributes, imported files) and the colours ComputePageColors gives.
// CascadeTest's cases are tables of a page, where to look and the colour the browser shows; the
// test itself is in cascade_test.cpp, and each subject's file instantiates its own tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/cascade.h"

namespace colvane::css::cascade_fixture {

/// html > (head, body > (p, a#l.c href)), wired as the page reading wires it.
struct Tree {
    Element html, head, body, paragraph, link;

    Tree() {
        html.localName = "html";
        head.localName = "head";
        body.localName = "body";
        body.attributes = {{"id", "b"}};
        paragraph.localName = "p";
        link.localName = "a";
        link.attributes = {{"id", "l"}, {"class", "c"}, {"href", "x.html"}};
        link.isLink = true;
        head.parent = body.parent = &html;
        html.children = {&head, &body};
        paragraph.parent = link.parent = &body;
        body.children = {&paragraph, &link};
    }
};

/// A page in pieces: its sheet, the BODY attribute hints, style attributes, imported files.
struct Page {
    std::string css{};
    std::string hints{};  // a first author sheet with source BodyAttribute
    std::string htmlStyle{};
    std::string bodyStyle{};
    std::string meta{};  // <meta name="color-scheme">
    bool quirks = false;
    std::map<std::string, std::string> files{};  // what @import finds
    bool bodyHidden = false;
    bool styleInBody = false;  // the sheet is a <style> in body, not a sheet outside the tree
    std::optional<std::uint32_t> link{}, vlink{}, alink{};  // BODY's attributes
};

/// Parses the page's texts and keeps them alive while the cascade runs over them.
class Cascaded {
  public:
    explicit Cascaded(const Page& page) {
        if (page.bodyHidden) tree_.body.attributes.push_back({"hidden", ""});
        for (const auto& [name, text] : page.files) files_.emplace(name, ParseStyleSheet(text));
        CascadeInput input;
        if (!page.hints.empty()) {
            sheets_.push_back(std::make_unique<StyleSheet>(ParseStyleSheet(page.hints)));
            input.sheets.push_back(
                {sheets_.back().get(), CascadeOrigin::Author, ColorOrigin::BodyAttribute, {}});
        }
        sheets_.push_back(std::make_unique<StyleSheet>(ParseStyleSheet(page.css)));
        input.sheets.push_back({sheets_.back().get(),
                                CascadeOrigin::Author,
                                ColorOrigin::StyleSheet,
                                {},
                                page.styleInBody ? &tree_.body : nullptr});
        input.htmlStyle = Attribute(page.htmlStyle);
        input.bodyStyle = Attribute(page.bodyStyle);
        input.metaColorScheme = page.meta;
        input.quirks = page.quirks;
        input.selectors.quirks = page.quirks;  // as the page reading sets it
        input.linkAttribute = page.link;
        input.vlinkAttribute = page.vlink;
        input.alinkAttribute = page.alink;
        input.resolveImport = [this](std::string_view url, const StyleSheet&) {
            if (!again_) ++imports;
            const auto it = files_.find(std::string(url));
            return it == files_.end() ? nullptr : &it->second;
        };
        result = ComputePageColors(input, tree_.html, tree_.body, tree_.link);
        // The same sheets read again take the first walk of their rules and match by bucket.
        again_ = true;
        again = ComputePageColors(input, tree_.html, tree_.body, tree_.link);
    }

    CascadeResult result;
    CascadeResult again;  // a second reading of the same page
    int imports = 0;      // in the first reading

  private:
    std::vector<Declaration> Attribute(const std::string& text) {
        texts_.push_back(std::make_unique<std::string>(text));
        return ParseDeclarationList(ParseComponentValues(*texts_.back(), arena_));
    }

    bool again_ = false;
    Tree tree_;
    std::map<std::string, StyleSheet> files_;
    std::vector<std::unique_ptr<StyleSheet>> sheets_;
    std::vector<std::unique_ptr<std::string>> texts_;
    TextArena arena_;
};

/// "#rrggbb", with " a=0.5" when not opaque, "transparent" when alpha is 0.
inline std::string Describe(const Rgba& color) {
    if (color.alpha == 0.0) return "transparent";
    char text[32];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(ToHexColor(color)));
    std::string result = text;
    if (color.alpha < 1.0) {
        std::snprintf(text, sizeof text, " a=%.2g", color.alpha);
        result += text;
    }
    return result;
}

enum class Where { HtmlColor, HtmlBackground, BodyColor, BodyBackground, Link, Visited, Active };

inline ComputedColor Pick(const CascadeResult& result, Where where) {
    switch (where) {
        case Where::HtmlColor: return result.html.color;
        case Where::HtmlBackground: return result.html.backgroundColor;
        case Where::BodyColor: return result.body.color;
        case Where::BodyBackground: return result.body.backgroundColor;
        case Where::Link: return result.link;
        case Where::Visited: return result.visited;
        case Where::Active: return result.active;
    }
    return {};
}

struct Case {
    const char* name;
    Page page;
    Where where;
    const char* expected;
};

inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CascadeTest : public testing::TestWithParam<Case> {};

inline std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

}  // namespace colvane::css::cascade_fixture
