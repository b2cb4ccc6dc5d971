#include "page_style/declarations.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

// The background shorthand and colour schemes.
INSTANTIATE_TEST_SUITE_P(
    BackgroundAndScheme, CascadeTest,
    testing::Values(
        Case{"ShorthandColour",
             {.css = "body { background: lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandWithImage",
             {.css = "body { background: url(x.png) no-repeat 0 0 lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandFinalLayerColour",
             {.css = "body { background: url(a.png), linear-gradient(red, blue) lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandColourOnlyInFinalLayer",
             {.css = "body { background: lime } body { background: red, url(x.png) }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandNoneResetsColour",
             {.css = "body { background-color: red; background: none }"},
             Where::BodyBackground,
             "transparent"},
        Case{"LonghandAfterShorthand",
             {.css = "body { background: red; background-color: lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandTwoRepeatsOfOneAxis",
             {.css = "body { background: lime } body { background: red repeat-x space }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandTwoColours",
             {.css = "body { background: lime } body { background: red red }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandInvalidWord",
             {.css = "body { background: lime } body { background: red bogus }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"HashlessInQuirks",
             {.css = "body { background-color: 00ff00 }", .quirks = true},
             Where::BodyBackground,
             "#00ff00"},
        Case{"NoHashlessInShorthand",
             {.css = "body { background: 00ff00 }", .quirks = true},
             Where::BodyBackground,
             "transparent"},
        Case{"NoUnitlessLengthInShorthand",
             {.css = "body { background: lime } body { background: red 10 20 }", .quirks = true},
             Where::BodyBackground,
             "#00ff00"},
        Case{"HashlessNotInStandards",
             {.css = "body { background-color: 00ff00 }"},
             Where::BodyBackground,
             "transparent"},
        Case{"DarkOnlyMeta", {.meta = "dark"}, Where::BodyColor, "#ffffff"},
        Case{"DarkOnlyMetaLink", {.meta = "dark"}, Where::Link, "#9e9eff"},
        Case{"DarkOnlyMetaVisited", {.meta = "dark"}, Where::Visited, "#d0adf0"},
        Case{"DarkOnlyMetaActive", {.meta = "dark"}, Where::Active, "#ff9e9e"},
        Case{"LightAndDarkMetaIsLight", {.meta = "dark light"}, Where::BodyColor, "#000000"},
        Case{"DarkProperty", {.css = ":root { color-scheme: only dark }"}, Where::Link, "#9e9eff"},
        Case{"LightDarkProperty",
             {.css = ":root { color-scheme: light dark }"},
             Where::Link,
             "#0000ee"},
        Case{"PropertyOverridesMeta",
             {.css = ":root { color-scheme: light }", .meta = "dark"},
             Where::BodyColor,
             "#000000"},
        Case{"NormalFollowsMeta",
             {.css = ":root { color-scheme: light } a { color-scheme: normal }", .meta = "dark"},
             Where::Link,
             "#9e9eff"},
        Case{"OnlyInsideTheListIsInvalid",
             {.css = ":root { color-scheme: dark } :root { color-scheme: light only dark }"},
             Where::Link,
             "#9e9eff"},
        Case{"SchemeInherits", {.css = "body { color-scheme: dark }"}, Where::Link, "#9e9eff"},
        Case{"SchemeFromVariable",
             {.css = ":root { --s: dark; color-scheme: var(--s) }"},
             Where::Link,
             "#9e9eff"}),
    CaseName);

TEST(CascadeElementTest, DisplayContainImageAndScheme) {
    struct Expect {
        const char* css;
        Display htmlDisplay, bodyDisplay;
        bool htmlContained, bodyContained, htmlImage, bodyImage;
    };
    const Expect cases[] = {
        {"", Display::Other, Display::Other, false, false, false, false},
        {"body { display: none }", Display::Other, Display::None, false, false, false, false},
        {"html { display: contents }", Display::Contents, Display::Other, false, false, false,
         false},
        {"body { display: none; display: flex }", Display::Other, Display::Other, false, false,
         false, false},
        {"body { display: none; display: bogus }", Display::Other, Display::None, false, false,
         false, false},
        {"html { contain: paint }", Display::Other, Display::Other, true, false, false, false},
        {"body { contain: strict }", Display::Other, Display::Other, false, true, false, false},
        {"body { contain: content }", Display::Other, Display::Other, false, true, false, false},
        {"body { contain: size style }", Display::Other, Display::Other, false, false, false,
         false},
        {"body { contain: style layout }", Display::Other, Display::Other, false, true, false,
         false},
        {"html { background-image: url(x.png) }", Display::Other, Display::Other, false, false,
         true, false},
        {"body { background: linear-gradient(red, blue) }", Display::Other, Display::Other, false,
         false, false, true},
        {"body { background-image: none, none }", Display::Other, Display::Other, false, false,
         false, false},
        {"html { background-image: url(x.png); background-image: element(#x) }", Display::Other,
         Display::Other, false, false, true, false},
        {"body { background-image: -moz-linear-gradient(red, blue) }", Display::Other,
         Display::Other, false, false, false, false},
        {"body { display: none; display: -webkit-flex }", Display::Other, Display::Other, false,
         false, false, false},
        {"body { background: url(x.png) red; background-image: none }", Display::Other,
         Display::Other, false, false, false, false},
    };
    for (const Expect& e : cases) {
        const Cascaded run({.css = e.css});
        EXPECT_EQ(run.result.html.display, e.htmlDisplay) << e.css;
        EXPECT_EQ(run.result.body.display, e.bodyDisplay) << e.css;
        EXPECT_EQ(run.result.html.contained, e.htmlContained) << e.css;
        EXPECT_EQ(run.result.body.contained, e.bodyContained) << e.css;
        EXPECT_EQ(run.result.html.hasBackgroundImage, e.htmlImage) << e.css;
        EXPECT_EQ(run.result.body.hasBackgroundImage, e.bodyImage) << e.css;
    }
}

/// How the cascade takes "name: value": the property or custom property it sets, its CSS-wide
/// keyword, "var" when it holds var(), "!important"; "dropped" when it takes nothing.
std::string Classified(const std::string& text, bool quirks) {
    TextArena arena;
    const std::vector<Declaration> parsed = ParseDeclarationList(ParseComponentValues(text, arena));
    if (parsed.size() != 1) return "not one declaration";
    const Declaration& d = parsed[0];
    const std::optional<detail::CascadeDeclaration> declaration =
        detail::Classify(d.name, d.value, d.important, quirks);
    if (!declaration) return "dropped";
    static constexpr std::array<const char*, detail::kPropertyCount> kLonghands{
        "color",
        "background-color",
        "background-image",
        "display",
        "contain",
        "color-scheme",
        "opacity",
        "filter",
        "backdrop-filter",
        "mix-blend-mode",
        "text-decoration-line",
        "font-size",
        "font-weight",
        "font-family",
        "visibility",
        "position",
        "text-shadow"};
    static constexpr std::array<const char*, 6> kKeywords{"",       " inherit", " initial",
                                                          " unset", " revert",  " revert-layer"};
    std::string result;
    switch (declaration->kind) {
        case detail::DeclarationKind::Longhand:
            result = kLonghands[detail::Index(declaration->property)];
            break;
        case detail::DeclarationKind::Background: result = "background"; break;
        case detail::DeclarationKind::TextDecoration: result = "text-decoration"; break;
        case detail::DeclarationKind::All: result = "all"; break;
        case detail::DeclarationKind::Custom: result = declaration->customName; break;
        case detail::DeclarationKind::Font: result = "font"; break;
    }
    result += kKeywords[static_cast<std::size_t>(declaration->keyword)];
    if (declaration->hasVar) result += " var";
    if (declaration->important) result += " !important";
    return result;
}

TEST(ClassifyTest, TakesWhatTheReadingNeedsAndDropsTheInvalid) {
    struct Expect {
        const char* declaration;
        bool quirks;
        const char* expected;
    };
    const Expect cases[] = {
        {"COLOR: Lime", false, "color"},
        {"color: lime !important", false, "color !important"},
        {"colour: red", false, "dropped"},
        {"content: 'x'", false, "dropped"},
        {"color: nonsense", false, "dropped"},
        {"background-color: 00ff00", true, "background-color"},
        {"background-color: 00ff00", false, "dropped"},
        {"background: 00ff00", true, "dropped"},
        {"background: url(x.png) lime", false, "background"},
        {"color: Inherit", false, "color inherit"},
        {"display: revert-layer !important", false, "display revert-layer !important"},
        {"all: unset", false, "all unset"},
        {"all: red", false, "dropped"},
        {"all: var(--x)", false, "all var"},
        {"--Brand: x 1px", false, "--Brand"},
        {"--: x", false, "dropped"},
        {"--a: var(x)", false, "dropped"},
        {"color: var(--x, red)", false, "color var"},
        {"color: rgb(var(--r) 0 0)", false, "color var"},
        {"color: var(--a,)", false, "color var"},
        {"color: var(x)", false, "dropped"},
        {"color: var(--a, var(b))", false, "dropped"},
        {"color: f(var(--a) var(b))", false, "dropped"},
        {"display: inline flow-root", false, "display"},
        {"display: inline none", false, "dropped"},
        {"display: block flow list-item math", false, "dropped"},
        {"contain: layout style paint", false, "contain"},
        {"contain: paint paint", false, "dropped"},
        {"contain: size inline-size", false, "dropped"},
        {"color-scheme: only dark", false, "color-scheme"},
        {"color-scheme: light dark only", false, "color-scheme"},
        {"color-scheme: light only dark", false, "dropped"},
        {"color-scheme: only only dark", false, "dropped"},
        {"color-scheme: light normal", false, "dropped"},
        {"color-scheme: brand", false, "color-scheme"},
        {"color-scheme: normal", false, "color-scheme"},
        {"color-scheme: only", false, "dropped"},
        {"color-scheme: normal only", false, "dropped"},
        {"color-scheme: dark only only", false, "dropped"},
        {"color-scheme: only dark only", false, "dropped"},
        {"color-scheme: dark none", false, "dropped"},
        {"color-scheme: dark revert", false, "dropped"},
        {"color-scheme: dark, light", false, "dropped"},
        {"background-image: url(a.png), none", false, "background-image"},
        {"background-image: url(a.png) none", false, "dropped"},
        {"background-image: none,", false, "dropped"},
        {"opacity: .5", false, "opacity"},
        {"opacity: 50%", false, "opacity"},
        {"opacity: calc(1 / 2)", false, "opacity"},
        {"opacity: half", false, "dropped"},
        {"opacity: 1px", false, "dropped"},
        {"filter: blur(2px) url(#f) sepia(1)", false, "filter"},
        {"filter: none", false, "filter"},
        {"filter: none blur(1px)", false, "dropped"},
        {"filter: shimmer(1)", false, "dropped"},
        {"backdrop-filter: blur(4px)", false, "backdrop-filter"},
        {"mix-blend-mode: Multiply", false, "mix-blend-mode"},
        {"mix-blend-mode: multiply screen", false, "dropped"},
        {"text-decoration-line: underline overline", false, "text-decoration-line"},
        {"font-size: 1.25rem", false, "font-size"},
        {"font-size: calc(1em + 2px)", false, "font-size"},
        {"font-size: -2px", false, "dropped"},
        {"font-size: 12", false, "dropped"},
        {"font-size: huge", false, "dropped"},
        {"font-weight: 1000", false, "font-weight"},
        {"font-weight: 1001", false, "dropped"},
        {"font-weight: bolder", false, "font-weight"},
        {"font: italic bold 12px/30px Georgia, serif", false, "font"},
        {"font: 12px", false, "dropped"},
        {"font: bold serif", false, "dropped"},
        {"visibility: collapse", false, "visibility"},
        {"visibility: gone", false, "dropped"},
        {"position: sticky", false, "position"},
        {"position: floating", false, "dropped"},
        {"text-shadow: 1px 1px 2px black", false, "text-shadow"},
        {"text-shadow: black", false, "dropped"},
        {"text-decoration-line: underline underline", false, "dropped"},
        {"text-decoration-line: underline red", false, "dropped"},
        {"text-decoration-line: none underline", false, "dropped"},
        {"text-decoration: underline dotted #f00 2px", false, "text-decoration"},
        {"text-decoration: none", false, "text-decoration"},
        {"text-decoration: red wavy from-font overline", false, "text-decoration"},
        {"text-decoration: 10% underline", false, "text-decoration"},
        {"text-decoration: underline red blue", false, "dropped"},
        {"text-decoration: none underline", false, "dropped"},
        {"text-decoration: 2 underline", false, "dropped"},
        {"text-decoration: var(--d)", false, "text-decoration var"},
    };
    for (const Expect& e : cases) {
        EXPECT_EQ(Classified(e.declaration, e.quirks), e.expected) << e.declaration;
    }
}

TEST(BackgroundTest, TakesTheColourOfTheFinalLayer) {
    struct Expect {
        const char* value;
        const char* expected;  // the colour's name or "-", ", image" when a layer has one
    };
    const Expect cases[] = {
        {"lime", "lime"},
        {"none", "-"},
        {"url(a.png) no-repeat 0 0 lime", "lime, image"},
        {"url(a.png), linear-gradient(red, blue) lime", "lime, image"},
        {"lime, url(a.png)", "invalid"},
        {"red lime", "invalid"},
        {"none url(a.png)", "invalid"},
        {"repeat no-repeat fixed lime", "lime"},
        {"repeat-x repeat", "invalid"},
        {"repeat space round", "invalid"},
        {"fixed scroll", "invalid"},
        {"center / cover padding-box text lime", "lime"},
        {"1em 50% calc(1px + 2%) lime", "lime"},
        {"10 20 lime", "invalid"},
        {"0 0 lime", "lime"},
        {"10qq lime", "invalid"},
        {"left * top", "invalid"},
        {",", "invalid"},
    };
    for (const Expect& e : cases) {
        TextArena arena;
        const ComponentValues value = ParseComponentValues(e.value, arena);
        const std::optional<detail::BackgroundValue> background = detail::ParseBackground(value);
        std::string described = "invalid";
        if (background) {
            described = background->color ? std::string(background->color->token.value) : "-";
            if (background->image) described += ", image";
        }
        EXPECT_EQ(described, e.expected) << e.value;
    }
}

}  // namespace
}  // namespace colvane::css
