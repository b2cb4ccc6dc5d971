#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/page_check.h"
#include "check/report.h"
#include "tests/json_lines.h"
#include "tests/memory_file_system.h"

namespace colvane::check {
namespace {

using testing::JsonLines;
using testing::KeysOf;
using Json = nlohmann::ordered_json;

ValueFrom Rule(std::string sheet, std::uint32_t line, std::string selector) {
    return {ColorOrigin::StyleSheet, std::move(sheet), line, std::move(selector)};
}

/// A text element on white with its colour from the browser's default.
TextElement Element(std::string path, std::string text, HexColor color) {
    TextElement element;
    element.path = std::move(path);
    element.text = std::move(text);
    element.color = color;
    element.shownColor = color;
    element.surroundingColor = color;
    return element;
}

TextElement From(TextElement element, ValueFrom color, ValueFrom background = {}) {
    element.colorFrom = std::move(color);
    element.backgroundFrom = std::move(background);
    return element;
}

TextElement Flagged(TextElement element, TextFlags flags) {
    element.flags = flags;
    return element;
}

/// A page whose five colours all pass, holding the elements.
PageColors Page(std::vector<TextElement> elements) {
    PageColors page;
    page.colors = {0xFFFFFF, 0x000000, 0x595959, 0x595959, 0x595959};
    page.elements = std::move(elements);
    return page;
}

PageCheck Rated(const PageColors& page, const CheckOptions& options) {
    PageSchemes read;
    read.light = page;
    read.dark = page;
    return RatePage(read, options);
}

CheckOptions Listing(ElementChoice elements, ContrastLevel level = ContrastLevel::AA) {
    CheckOptions options;
    options.elements = elements;
    options.level = level;
    return options;
}

const TextElement kBlack = Element("/html[1]/body[1]/p[1]", "Black", 0x000000);
const TextElement kPale = From(Element("/html[1]/body[1]/p[2]", "Pale", 0xBBBBBB),
                               Rule("css/site.css", 12, ".card .muted"));
const TextElement kOverImage =
    Flagged(Element("/html[1]/body[1]/p[3]", "Photo", 0xFFFFFF), kTextOverImage | kTextShadowed);

// ---- Verdicts ---------------------------------------------------------------------------------

struct ElementVerdictCase {
    const char* name;
    std::vector<TextElement> elements;
    ElementChoice choice;
    Verdict verdict;
};
class ElementVerdictTest : public ::testing::TestWithParam<ElementVerdictCase> {};

TEST_P(ElementVerdictTest, APageFailsByAnUnflaggedElementAndIsReviewedByAFlaggedOne) {
    const ElementVerdictCase& c = GetParam();
    const PageCheck check = Rated(Page(c.elements), Listing(c.choice));
    ASSERT_EQ(check.schemes.size(), 1u);
    EXPECT_TRUE(check.schemes[0].passes);  // the five colours themselves
    EXPECT_EQ(check.verdict(), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ElementVerdictTest,
    ::testing::Values(
        ElementVerdictCase{"AllElementsPass", {kBlack}, ElementChoice::Failing, Verdict::Pass},
        ElementVerdictCase{
            "OneElementFails", {kBlack, kPale}, ElementChoice::Failing, Verdict::Fail},
        ElementVerdictCase{"FailingWhateverIsListed", {kPale}, ElementChoice::All, Verdict::Fail},
        ElementVerdictCase{
            "FlaggedIsReviewed", {kBlack, kOverImage}, ElementChoice::Failing, Verdict::Review},
        ElementVerdictCase{
            "AFailureOutweighsAReview", {kOverImage, kPale}, ElementChoice::Failing, Verdict::Fail},
        ElementVerdictCase{
            "NoneLeavesElementsOut", {kPale, kOverImage}, ElementChoice::None, Verdict::Pass}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ElementVerdict, EachReadingRatesItsOwnElements) {
    PageSchemes read;
    read.light = Page({kBlack});
    read.dark = Page({kBlack});
    read.dark.colors = {0x000000, 0xFFFFFF, 0xAAAAAA, 0xAAAAAA, 0xAAAAAA};
    read.dark.elements[0].background = 0x000000;  // black text on black
    read.hasDarkScheme = true;
    for (const bool taking : {false, true}) {
        PageSchemes rated = read;
        const PageCheck check = taking ? RatePageTakingElements(rated, {}) : RatePage(rated, {});
        ASSERT_EQ(check.schemes.size(), 2u);
        EXPECT_EQ(check.schemes[0].verdict(), Verdict::Pass) << taking;
        EXPECT_EQ(check.schemes[1].verdict(), Verdict::Fail) << taking;
        EXPECT_EQ(check.schemes[1].page.elements.size(), 1u) << taking;
        // What the fix reads afterwards stays.
        EXPECT_EQ(rated.dark.colors, read.dark.colors) << taking;
    }
}

// ---- Text -------------------------------------------------------------------------------------

/// The lines of a report after the scheme's pairs: its elements.
std::string ElementLines(const std::string& report) {
    const std::size_t start = report.find("    文字要素");
    return start == std::string::npos ? std::string() : report.substr(start);
}

TEST(ElementText, FailingOnesWithTheirOriginsAndEveryOneWithAll) {
    TextElement link = From(Element("/html[1]/body[1]/p[1]/a[1]", "link", 0x0000EE),
                            Rule("css/site.css", 3, "main a"), Rule("<style> 1", 2, "main"));
    link.link = true;
    link.surroundingColor = 0x000000;
    TextElement faint = Element("/html[1]/body[1]/p[4]", "Faint\x1b[2J", 0x000000);
    faint.alpha = 0.25;
    faint.shownColor = 0xBFBFBF;
    const PageColors page = Page({kBlack, kPale, link, kOverImage, faint});
    const std::string failing =
        "    文字要素 /html[1]/body[1]/p[2]「Pale」\n"
        "      #bbbbbb / #ffffff  1.91（4.5:1 に届きません）  不適合\n"
        "      文字色: css/site.css:12 .card .muted\n"
        "      背景色: 初期値\n"
        "    文字要素 /html[1]/body[1]/p[1]/a[1]「link」\n"
        "      #0000ee / #ffffff  9.39  不適合（周囲の文字色に対して 2.23:1）\n"
        "      文字色: css/site.css:3 main a\n"
        "      背景色: <style> 1:2 main\n"
        "      リンク／周囲の文字 #000000  2.23（3:1 に届きません）\n"
        "    文字要素 /html[1]/body[1]/p[3]「Photo」\n"
        "      #ffffff / #ffffff  1.00（4.5:1 に届きません）  要確認\n"
        "      文字色: 初期値\n"
        "      背景色: 初期値\n"
        "      要確認: 文字の背後に画像かグラデーションがあります\n"
        "      要確認: 文字に影があります（text-shadow）\n"
        "    文字要素 /html[1]/body[1]/p[4]「Faint\\x1b[2J」\n"
        "      #000000（不透明度 0.25） / #ffffff  1.83（4.5:1 に届きません）"
        "  不適合\n"
        "      文字色: 初期値\n"
        "      背景色: 初期値\n";
    const CheckOptions options = Listing(ElementChoice::Failing);
    EXPECT_EQ(ElementLines(TextReport("a.html", Rated(page, options), options, false)), failing);

    const CheckOptions all = Listing(ElementChoice::All);
    const std::string everything = ElementLines(TextReport("a.html", Rated(page, all), all, false));
    EXPECT_TRUE(
        everything.starts_with("    文字要素 /html[1]/body[1]/p[1]「Black」\n"
                               "      #000000 / #ffffff  21.00  適合\n"))
        << everything;
    EXPECT_TRUE(everything.ends_with(failing)) << everything;

    const CheckOptions none = Listing(ElementChoice::None);
    EXPECT_EQ(ElementLines(TextReport("a.html", Rated(page, none), none, false)), "");
}

TEST(ElementText, AttributesAndTheTargetOfLargeTextAtAaa) {
    TextElement heading = From(Element("/html[1]/body[1]/h1[1]", "Title", 0x949494),
                               {ColorOrigin::BodyAttribute, "color", 0, ""},
                               {ColorOrigin::BodyAttribute, "bgcolor", 0, ""});
    heading.large = true;
    const CheckOptions options = Listing(ElementChoice::Failing, ContrastLevel::AAA);
    EXPECT_EQ(ElementLines(TextReport("a.html", Rated(Page({heading}), options), options, false)),
              "    文字要素 /html[1]/body[1]/h1[1]「Title」\n"
              "      #949494 / #ffffff  3.03（4.5:1 に届きません）  不適合\n"
              "      文字色: color属性\n"
              "      背景色: bgcolor属性\n");
}

// ---- JSON -------------------------------------------------------------------------------------

Json ElementsJson(const PageColors& page, ElementChoice choice) {
    const CheckOptions options = Listing(choice);
    return JsonLines(JsonReport("a.html", Rated(page, options), options))[0];
}

TEST(ElementJson, EveryKeyInItsOrder) {
    TextElement link = From(Element("/html[1]/body[1]/main[1]/a[1]", "ｘ", 0x0000EE),
                            Rule("css/site.css", 120, ".card .muted"));
    link.alpha = 0.5;
    link.shownColor = 0x7F7FF6;
    link.fontSize = 13.5;
    link.fontWeight = 700;
    link.link = true;
    link.underline = true;
    link.flags = kTextTranslucent | kTextPositioned;
    const Json json = ElementsJson(Page({link}), ElementChoice::Failing);
    EXPECT_EQ(KeysOf(json).back(), "elements");
    ASSERT_EQ(json["elements"].size(), 1u);
    const Json& element = json["elements"][0];
    EXPECT_EQ(KeysOf(element),
              (std::vector<std::string>{"path", "text", "color", "alpha", "background", "flags",
                                        "font_size", "font_weight", "large", "link", "underline",
                                        "ratio", "needed", "verdict", "color_from",
                                        "background_from", "link_ratio"}));
    EXPECT_EQ(element["path"], "/html[1]/body[1]/main[1]/a[1]");
    EXPECT_EQ(element["text"], "ｘ");
    EXPECT_EQ(element["color"], "#0000ee");
    EXPECT_EQ(element["alpha"], 0.5);
    EXPECT_EQ(element["background"], "#ffffff");
    EXPECT_EQ(element["flags"], Json::array({"opacity", "positioned"}));
    EXPECT_EQ(element["font_size"], 13.5);
    EXPECT_EQ(element["font_weight"], 700);
    EXPECT_EQ(element["large"], false);
    EXPECT_EQ(element["link"], true);
    EXPECT_EQ(element["underline"], true);
    EXPECT_NEAR(element["ratio"].get<double>(), 3.35, 0.01);  // the shown colour's
    EXPECT_EQ(element["needed"], 4.5);
    EXPECT_EQ(element["verdict"], "review");
    EXPECT_EQ(element["color_from"],
              Json::parse(R"({"sheet":"css/site.css","line":120,"selector":".card .muted"})"));
    EXPECT_EQ(KeysOf(element["color_from"]),
              (std::vector<std::string>{"sheet", "line", "selector"}));
    EXPECT_TRUE(element["background_from"].is_null());
    EXPECT_TRUE(element["link_ratio"].is_null());  // underlined: not held to its surroundings
    EXPECT_EQ(json["pass"], true);
    EXPECT_EQ(json["review"], true);
}

// A link apart from its background but too close to the text around it: the verdict says fail
// with a passing ratio, and link_ratio tells why; an underlined link is not held to it.
TEST(ElementJson, LinkRatioAgainstTheTextAround) {
    TextElement bare = Element("/html[1]/body[1]/p[1]/a[1]", "bare", 0x0000EE);
    bare.link = true;
    bare.surroundingColor = 0x000000;
    TextElement underlined = bare;
    underlined.underline = true;
    TextElement apart = bare;
    apart.surroundingColor = 0xFFFF00;
    const struct {
        TextElement element;
        const char* verdict;
        double linkRatio;  // 0 for null
    } cases[] = {{bare, "fail", 2.23}, {underlined, "pass", 0.0}, {apart, "pass", 8.75}};
    for (const auto& c : cases) {
        const Json element = ElementsJson(Page({c.element}), ElementChoice::All)["elements"][0];
        EXPECT_EQ(element["verdict"], c.verdict) << c.element.surroundingColor;
        EXPECT_NEAR(element["ratio"].get<double>(), 9.39, 0.01);
        if (c.linkRatio == 0.0) {
            EXPECT_TRUE(element["link_ratio"].is_null());
        } else {
            EXPECT_NEAR(element["link_ratio"].get<double>(), c.linkRatio, 0.01);
        }
    }
}

TEST(ElementJson, WhichElementsTheChoiceLists) {
    const PageColors page = Page({kBlack, kPale, kOverImage});
    const auto paths = [&page](ElementChoice choice) {
        std::vector<std::string> listed;
        const Json json = ElementsJson(page, choice);
        for (const Json& element : json["elements"]) {
            listed.push_back(element["path"]);
        }
        return listed;
    };
    EXPECT_EQ(paths(ElementChoice::Failing),
              (std::vector<std::string>{"/html[1]/body[1]/p[2]", "/html[1]/body[1]/p[3]"}));
    EXPECT_EQ(paths(ElementChoice::All),
              (std::vector<std::string>{"/html[1]/body[1]/p[1]", "/html[1]/body[1]/p[2]",
                                        "/html[1]/body[1]/p[3]"}));
    EXPECT_EQ(ElementsJson(page, ElementChoice::All)["elements"][1]["verdict"], "fail");
    EXPECT_EQ(ElementsJson(page, ElementChoice::All)["elements"][0]["verdict"], "pass");
    EXPECT_EQ(ElementsJson(page, ElementChoice::Failing)["pass"], false);
    EXPECT_FALSE(ElementsJson(page, ElementChoice::None).contains("elements"));
    EXPECT_EQ(ElementsJson(Page({kBlack}), ElementChoice::Failing)["elements"], Json::array());
}

// ---- GitHub -----------------------------------------------------------------------------------

TEST(ElementGithub, AnErrorForEachFailingElementAndAWarningForEachToReview) {
    const CheckOptions options = Listing(ElementChoice::Failing);
    EXPECT_EQ(
        GithubReport("site/a.html", Rated(Page({kBlack, kPale, kOverImage}), options), options),
        "::error file=site/a.html,title=文字要素のコントラスト不足（ライト）::ライト AA: "
        "/html[1]/body[1]/p[2]「Pale」 #bbbbbb / #ffffff 1.91（4.5:1 に届きません）。"
        "文字色: css/site.css:12 .card .muted、背景色: 初期値\n"
        "::warning file=site/a.html,title=文字要素の要確認（ライト）::ライト AA: "
        "/html[1]/body[1]/p[3]「Photo」 #ffffff / #ffffff 1.00（4.5:1 に届きません）。"
        "文字色: 初期値、背景色: 初期値。文字の背後に画像かグラデーションがあります。"
        "文字に影があります（text-shadow）\n");
}

// ---- Failures that pages share --------------------------------------------------------------

TEST(SharedFailures, OneLineForARuleThatFailsOnSeveralPages) {
    const CheckOptions options;
    const ValueFrom muted = Rule("css/site.css", 120, ".card .muted");
    const TextElement pale = From(Element("/html[1]/body[1]/p[1]", "Pale", 0xBBBBBB), muted);
    TextElement fromAbove = pale;
    fromAbove.colorFrom = Rule("../css/site.css", 120, ".card .muted");
    // Black text on a dark background from the root's sheet: the background's rule.
    const TextElement dark = From(Element("/html[1]/body[1]/main[1]/p[1]", "Dark", 0x000000), {},
                                  Rule("/theme.css", 4, "main"));
    // The page's own style element is no other page's.
    const TextElement own = From(pale, Rule("<style> 1", 1, "p"));
    TextElement darkBack = dark;
    darkBack.background = 0x222222;

    SharedFailures shared;
    // Two failures of the same rule on one page count it once.
    shared.Add("site/index.html", Rated(Page({pale, pale, darkBack, own}), options));
    shared.Add("site/blog/post.html", Rated(Page({fromAbove, darkBack, own}), options));
    shared.Add("site/about.html", Rated(Page({pale, Flagged(dark, kTextOverImage)}), options));
    shared.Add("site/other.html",
               Rated(Page({From(pale, Rule("css/other.css", 1, "p"))}), options));
    EXPECT_EQ(shared.Text(),
              "文字色 site/css/site.css:120 .card .muted: 3 ページで不適合\n"
              "背景色 /theme.css:4 main: 2 ページで不適合\n");
}

TEST(SharedFailures, TheMostSharedFirstAndTheRestCounted) {
    SharedFailures shared;
    EXPECT_EQ(shared.Text(), "");
    for (int page = 0; page < 3; ++page) {
        std::vector<TextElement> elements;
        for (std::uint32_t line = 1; line <= SharedFailures::kListed + 2; ++line) {
            if (page == 2 && line != SharedFailures::kListed + 2) continue;
            elements.push_back(From(Element("/p", "x", 0xEEEEEE), Rule("a.css", line, "p")));
        }
        shared.Add("p" + std::to_string(page) + ".html", Rated(Page(elements), {}));
    }
    const std::string text = shared.Text();
    EXPECT_TRUE(
        text.starts_with("文字色 a.css:22 p: 3 ページで不適合\n"
                         "文字色 a.css:1 p: 2 ページで不適合\n"))
        << text;
    EXPECT_TRUE(text.ends_with("文字色 a.css:19 p: 2 ページで不適合\nほか 2 件\n")) << text;
}

// ---- Pages read whole ---------------------------------------------------------------------------

/// A page of the site whose five colours pass (the links underlined), with the site's sheet.
std::string SitePage(std::string_view sheetAddress) {
    return "<!doctype html><link rel=stylesheet href=" + std::string(sheetAddress) +
           "><body link=#767676 vlink=#767676 alink=#767676>"
           "<main><p>Text <a href=\"x\">link</a></p></main>";
}

/// The page at `file` checked with its sheets served from `files`.
PageCheck CheckSitePage(testing::MemoryFileSystem& files, const std::string& bytes,
                        const std::filesystem::path& file, const CheckOptions& options) {
    PageSource source;
    source.bytes = bytes;
    source.baseFolder = file.parent_path();
    source.files = &files;
    return CheckPage(source, options);
}

struct SiteCase {
    const char* name;
    const char* sheet;
    std::vector<std::string> failing;  // the paths
    ValueFrom from;                    // of the first failing element's colour or background
};
class SiteTest : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteTest, ColoursOfTheContentFailThePageWhoseFiveColoursPass) {
    const SiteCase& c = GetParam();
    testing::MemoryFileSystem files;
    files.Write("site/css/site.css", c.sheet);
    const std::string page = SitePage("css/site.css");
    const PageCheck check = CheckSitePage(files, page, "site/index.html", {});
    ASSERT_EQ(check.schemes.size(), 1u);
    const SchemeCheck& rated = check.schemes[0];
    EXPECT_TRUE(rated.passes);
    std::vector<std::string> failing;
    const TextElement* first = nullptr;
    for (std::size_t i = 0; i < rated.elements.size(); ++i) {
        if (rated.elements[i].verdict != Verdict::Fail) continue;
        failing.push_back(rated.page.elements[i].path);
        if (first == nullptr) first = &rated.page.elements[i];
    }
    EXPECT_EQ(failing, c.failing);
    EXPECT_EQ(check.verdict(), c.failing.empty() ? Verdict::Pass : Verdict::Fail);
    if (first != nullptr) {
        const ValueFrom& from = first->colorFrom.origin == ColorOrigin::StyleSheet
                                    ? first->colorFrom
                                    : first->backgroundFrom;
        EXPECT_EQ(from.sheet(), c.from.sheet());
        EXPECT_EQ(from.line, c.from.line);
        EXPECT_EQ(from.selector(), c.from.selector());
    }
    // Without elements only the five colours count.
    EXPECT_EQ(CheckSitePage(files, page, "site/index.html", Listing(ElementChoice::None)).verdict(),
              Verdict::Pass);
}

const std::string kParagraph = "/html[1]/body[1]/main[1]/p[1]";
const std::string kLink = "/html[1]/body[1]/main[1]/p[1]/a[1]";

INSTANTIATE_TEST_SUITE_P(
    Sheets, SiteTest,
    ::testing::Values(
        SiteCase{
            "PaleLinksInMain", "main a{color:#ccc}", {kLink}, Rule("css/site.css", 1, "main a")},
        SiteCase{"PaleParagraphs", "\np{color:#bbb}", {kParagraph}, Rule("css/site.css", 2, "p")},
        // Black text and a #767676 link on a dark main: both fall short.
        SiteCase{"DarkMain",
                 "main{background:#222}",
                 {kParagraph, kLink},
                 Rule("css/site.css", 1, "main")},
        SiteCase{"DarkGreyParagraphs", "p{color:#333}", {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Site, PagesInOtherFoldersShareTheFailureOfTheirSheet) {
    testing::MemoryFileSystem files;
    files.Write("site/css/site.css", "main a{color:#ccc}");
    SharedFailures shared;
    for (const auto& [file, address] : {std::pair{"site/index.html", "css/site.css"},
                                        std::pair{"site/blog/post.html", "../css/site.css"}}) {
        const std::string page = SitePage(address);
        shared.Add(file, CheckSitePage(files, page, file, {}));
    }
    EXPECT_EQ(shared.Text(), "文字色 site/css/site.css:1 main a: 2 ページで不適合\n");
}

}  // namespace
}  // namespace colvane::check
