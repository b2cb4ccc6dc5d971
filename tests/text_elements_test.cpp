// Every text element of small pages: which elements count, and their colours, backgrounds,
// sizes, weights and flags, as the browser renders them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "page_style/element_styles.h"
#include "page_style/page_colors.h"

namespace colvane {
namespace {

std::string Hex(HexColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color));
    return text;
}

/// One line per text element: path, text, colour (and alpha where not 1), the shown colour where
/// it differs, background, size and weight, and what else holds.
std::string Describe(const TextElement& element) {
    std::string line = element.path + " '" + element.text + "' " + Hex(element.color);
    if (element.alpha != 1.0) {
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "/%.2g", element.alpha);
        line += alpha;
        line += " shown " + Hex(element.shownColor);
    }
    line += " on " + Hex(element.background);
    char font[32];
    std::snprintf(font, sizeof font, " %.4gpx %d", element.fontSize, element.fontWeight);
    line += font;
    if (element.large) line += " large";
    if (element.link) line += " link";
    if (element.underline) line += " underline";
    if (element.link) line += " around " + Hex(element.surroundingColor);
    const std::pair<TextFlag, const char*> flags[]{{kTextOverImage, " image"},
                                                   {kTextTranslucent, " translucent"},
                                                   {kTextFiltered, " filtered"},
                                                   {kTextPositioned, " positioned"},
                                                   {kTextShadowed, " shadowed"}};
    for (const auto& [flag, name] : flags) {
        if ((element.flags & flag) != 0) line += name;
    }
    return line;
}

std::vector<std::string> Elements(const std::string& html, bool dark = false) {
    testing::MemoryFileSystem files;
    const PageSchemes schemes =
        ReadPageSchemesFrom(html, "/site", false, nullptr, files, {.elements = true, .name = {}});
    std::vector<std::string> lines;
    for (const TextElement& element : (dark ? schemes.dark : schemes.light).elements) {
        lines.push_back(Describe(element));
    }
    return lines;
}

struct PageCase {
    const char* name;
    const char* html;
    std::vector<std::string> expected;
};

void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

class TextElementCases : public ::testing::TestWithParam<PageCase> {};

TEST_P(TextElementCases, ListsWhatTheBrowserRenders) {
    EXPECT_EQ(Elements(GetParam().html), GetParam().expected) << GetParam().html;
}

const PageCase kCases[] = {
    {"display_none_hides_the_subtree",
     R"h(<body><div style="display:none">a<p>b</p></div><p>c</p>)h",
     {"/html[1]/body[1]/p[1] 'c' #000000 on #ffffff 16px 400"}},
    {"contents_paints_no_background",
     R"h(<body><div style="display:contents;background:red">a<span>b</span></div>)h",
     {"/html[1]/body[1]/div[1] 'a' #000000 on #ffffff 16px 400",
      "/html[1]/body[1]/div[1]/span[1] 'b' #000000 on #ffffff 16px 400"}},
    {"visible_child_of_hidden",
     R"h(<body><div style="visibility:hidden">a<p style="visibility:visible">b</p><p>c</p></div>)h",
     {"/html[1]/body[1]/div[1]/p[1] 'b' #000000 on #ffffff 16px 400"}},
    {"opacity_zero_hides_translucent_flags",
     R"h(<body><div style="opacity:0">a<p style="opacity:1">b</p></div><p style="opacity:.5">c</p>)h",
     {"/html[1]/body[1]/p[1] 'c' #000000 on #ffffff 16px 400 translucent"}},
    {"hidden_attribute",
     R"h(<body><p hidden>a</p><p>b</p><p hidden style="display:block">c</p>)h",
     {"/html[1]/body[1]/p[2] 'b' #000000 on #ffffff 16px 400",
      "/html[1]/body[1]/p[3] 'c' #000000 on #ffffff 16px 400"}},
    {"closed_details_show_their_first_summary",
     R"h(<body><details><summary>s</summary>inner<p>p</p><summary>t</summary></details>)h"
     R"h(<details open><summary>u</summary><p>v</p></details>)h",
     {"/html[1]/body[1]/details[1]/summary[1] 's' #000000 on #ffffff 16px 400",
      "/html[1]/body[1]/details[2]/summary[1] 'u' #000000 on #ffffff 16px 400",
      "/html[1]/body[1]/details[2]/p[1] 'v' #000000 on #ffffff 16px 400"}},
    {"bgcolor_on_table_cells_and_font_color",
     R"h(<body><table bgcolor=#eeeeee><tr><td bgcolor=yellow>a</td><td>b</td></tr></table>)h"
     R"h(<p><font color=red>c</font></p>)h",
     {"/html[1]/body[1]/table[1]/tbody[1]/tr[1]/td[1] 'a' #000000 on #ffff00 16px 400",
      "/html[1]/body[1]/table[1]/tbody[1]/tr[1]/td[2] 'b' #000000 on #eeeeee 16px 400",
      "/html[1]/body[1]/p[1]/font[1] 'c' #ff0000 on #ffffff 16px 400"}},
    {"body_carried_to_the_canvas_and_translucent_layers",
     R"h(<body style="background:#336;color:#fff">x<div style="background:rgb(255 255 255/.5)">y)h"
     R"h(<p style="color:rgb(0 0 0/.5)">z</p></div>)h",
     {"/html[1]/body[1] 'x' #ffffff on #333366 16px 400",
      "/html[1]/body[1]/div[1] 'y' #ffffff on #9999b3 16px 400",
      "/html[1]/body[1]/div[1]/p[1] 'z' #000000/0.5 shown #4c4c59 on #9999b3 16px 400"}},
    {"body_over_a_painted_root",
     R"h(<html style="background:#eee"><body style="background:#000;color:#fff">x)h",
     {"/html[1]/body[1] 'x' #ffffff on #000000 16px 400"}},
    {"bolder_and_lighter_follow_the_parent",
     R"h(<body><p style="font-weight:300">a<b>b</b></p><h1>c<strong>d</strong></h1>)h"
     R"h(<div style="font-weight:800">e<span style="font-weight:lighter">f</span></div>)h",
     {"/html[1]/body[1]/p[1] 'a' #000000 on #ffffff 16px 300",
      "/html[1]/body[1]/p[1]/b[1] 'b' #000000 on #ffffff 16px 400",
      "/html[1]/body[1]/h1[1] 'c' #000000 on #ffffff 32px 700 large",
      "/html[1]/body[1]/h1[1]/strong[1] 'd' #000000 on #ffffff 32px 900 large",
      "/html[1]/body[1]/div[1] 'e' #000000 on #ffffff 16px 800",
      "/html[1]/body[1]/div[1]/span[1] 'f' #000000 on #ffffff 16px 700"}},
    {"em_rem_percent_and_math",
     R"h(<html style="font-size:20px"><body><div style="font-size:1.5em">a)h"
     R"h(<p style="font-size:2rem">b</p><span style="font-size:50%">c</span>)h"
     R"h(<i style="font:italic bold calc(1em - 11.4px)/2 serif">d</i></div>)h",
     {"/html[1]/body[1]/div[1] 'a' #000000 on #ffffff 30px 400 large",
      "/html[1]/body[1]/div[1]/p[1] 'b' #000000 on #ffffff 40px 400 large",
      "/html[1]/body[1]/div[1]/span[1] 'c' #000000 on #ffffff 15px 400",
      "/html[1]/body[1]/div[1]/i[1] 'd' #000000 on #ffffff 18.6px 700"}},
    {"font_relative_units_in_the_default_font",
     R"h(<body><p style="font-size:2ex">a</p><p style="font-size:3ch">b</p>)h"
     R"h(<p style="font-size:x-large">c<small>d</small></p>)h",
     {"/html[1]/body[1]/p[1] 'a' #000000 on #ffffff 14.69px 400",
      "/html[1]/body[1]/p[2] 'b' #000000 on #ffffff 24px 400 large",
      "/html[1]/body[1]/p[3] 'c' #000000 on #ffffff 24px 400 large",
      "/html[1]/body[1]/p[3]/small[1] 'd' #000000 on #ffffff 20px 400"}},
    {"links_and_the_text_around_them",
     R"h(<body><p style="color:#333">see <a href="/x">here <b>now</b></a> and <a>no</a></p>)h"
     R"h(<a href="/y" style="text-decoration:none">bare</a>)h",
     {"/html[1]/body[1]/p[1] 'see and' #333333 on #ffffff 16px 400",
      "/html[1]/body[1]/p[1]/a[1] 'here' #0000ee on #ffffff 16px 400 link underline around "
      "#333333",
      "/html[1]/body[1]/p[1]/a[1]/b[1] 'now' #0000ee on #ffffff 16px 700 link underline around "
      "#333333",
      "/html[1]/body[1]/p[1]/a[2] 'no' #333333 on #ffffff 16px 400",
      "/html[1]/body[1]/a[1] 'bare' #0000ee on #ffffff 16px 400 link around #000000"}},
    {"what_holds_no_text_of_the_page",
     R"h(<head><title>t</title></head><body><script>var a</script><style>p{}</style>)h"
     R"h(<template><p>x</p></template><svg><text>s</text></svg><math><mi>m</mi></math>)h"
     R"h(<select><option>o</option></select><textarea>t</textarea><input value=i>)h"
     R"h(<button>go</button><noscript><p>ns</p></noscript>)h",
     {"/html[1]/body[1]/button[1] 'go' #000000 on #efefef 13.33px 400",
      "/html[1]/body[1]/noscript[1]/p[1] 'ns' #000000 on #ffffff 16px 400"}},
    {"what_static_reading_cannot_see",
     R"h(<body><div style="background-image:linear-gradient(red,blue)"><p>a</p></div>)h"
     R"h(<div style="position:absolute">b</div><div style="filter:blur(1px)">c</div>)h"
     R"h(<p style="text-shadow:1px 1px red">d<span>e</span></p>)h",
     {"/html[1]/body[1]/div[1]/p[1] 'a' #000000 on #ffffff 16px 400 image",
      "/html[1]/body[1]/div[2] 'b' #000000 on #ffffff 16px 400 positioned",
      "/html[1]/body[1]/div[3] 'c' #000000 on #ffffff 16px 400 filtered",
      "/html[1]/body[1]/p[1] 'd' #000000 on #ffffff 16px 400 shadowed",
      "/html[1]/body[1]/p[1]/span[1] 'e' #000000 on #ffffff 16px 400 shadowed"}},
    {"text_collapsed_and_cut_at_forty_characters",
     "<body><p>  a \t b\n c  </p><p>"
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9"
     "</p>",
     {"/html[1]/body[1]/p[1] 'a b c' #000000 on #ffffff 16px 400",
      "/html[1]/body[1]/p[2] '"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "' #000000 on #ffffff 16px 400"}},
    {"text_around_children_joined_before_it_is_cut",
     "<body><p>\n   first   <b>bold</b>   second half of a paragraph that runs on and on</p>"
     "<p>                                                            late</p>",
     {"/html[1]/body[1]/p[1] 'first second half of a paragraph that ru' #000000 on #ffffff "
      "16px 400",
      "/html[1]/body[1]/p[1]/b[1] 'bold' #000000 on #ffffff 16px 700",
      "/html[1]/body[1]/p[2] 'late' #000000 on #ffffff 16px 400"}},
};

INSTANTIATE_TEST_SUITE_P(Pages, TextElementCases, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The monospace family's default size: a size that comes from a keyword (medium by default)
// follows the generic family, a length does not. Sizes as Chromium 156 computes them for the
// element that holds 'x'.
TEST(MonospaceSizeTest, KeywordSizesFollowTheGenericFamily) {
    const std::pair<const char*, const char*> cases[] = {
        {"<code>x</code>", "13px"},
        {"<p>a<pre>x</pre></p>", "13px"},
        {"<xmp>x</xmp>", "13px"},
        {"<style>body{font-size:16px}</style><code>x</code>", "16px"},
        {"<style>body{font-size:1.25em}</style><code>x</code>", "16.25px"},
        {"<style>body{font-size:125%}</style><code>x</code>", "16.25px"},
        {"<style>body{font-size:large}</style><code>x</code>", "16px"},
        {"<style>body{font-size:small}</style><code>x</code>", "12px"},
        {"<style>body{font-size:xx-large}</style><code>x</code>", "26px"},
        {"<style>body{font-size:larger}</style><code>x</code>", "15.6px"},
        {"<style>body{font-size:1rem}</style><code>x</code>", "16px"},
        {"<style>body{font-size:calc(1em + 0px)}</style><code>x</code>", "16px"},
        {"<h1>a<code>x</code></h1>", "26px"},
        {"<h3>a<code>x</code></h3>", "15.21px"},
        {"<small>a<code>x</code></small>", "10.83px"},
        {"<div style='font-family:monospace'>x</div>", "13px"},
        {"<div style='font-family:monospace'>a<span style='font-size:2em'>x</span></div>", "26px"},
        {"<div style='font-family:monospace'>a<span style='font-family:serif'>x</span></div>",
         "16px"},
        {"<div style='font-family:monospace, monospace'>x</div>", "16px"},
        {"<div style='font-family:\"monospace\"'>x</div>", "16px"},
        {"<div style='font-family:MONOSPACE'>x</div>", "13px"},
        {"<div style='--f:monospace;font-family:var(--f)'>x</div>", "13px"},
        {"<code style='font-family:inherit'>x</code>", "16px"},
        {"<style>code{font-size:.875em;font-family:SFMono-Regular,Menlo,monospace}</style>"
         "<p>a<code>x</code></p>",
         "14px"},
        {"<style>code{font-size:.875em}</style><p>a<code>x</code></p>", "11.38px"},
        {"<style>body{font-size:16px}code{font-size:.875em}</style><code>x</code>", "14px"},
        {"<style>code{font-size:2ex}</style><code>x</code>", "11.93px"},
        {"<div style='font-size:x-large'>a<code style='font-size:1.5em'>x</code></div>", "29.25px"},
        {"<code style='font-size:12px'>a<span style='font-family:serif'>x</span></code>", "12px"},
        {"<table><tr><td>a<pre>x</pre></td></tr></table>", "13px"},
        {"<div style='font-family:monospace'>a<p style='font-size:inherit'>x</p></div>", "13px"},
        {"<div style='font-family:monospace'>a<p style='font-size:initial'>x</p></div>", "13px"},
        {"<div style='font:1em monospace'>x</div>", "13px"},
        {"<p style='font:12px serif'>a<code>x</code></p>", "12px"},
    };
    for (const auto& [html, size] : cases) {
        std::string found;
        for (const std::string& line : Elements(std::string("<!doctype html>") + html)) {
            const std::size_t at = line.find("'x' ");
            if (at == std::string::npos) continue;
            const std::size_t start = line.find(' ', line.find(" on #") + 5) + 1;
            found = line.substr(start, line.find(' ', start) - start);
        }
        EXPECT_EQ(found, size) << html;
    }
}

std::string DescribeFrom(const ValueFrom& from) {
    const char* origins[] = {"default", "attribute", "sheet"};
    std::string text = origins[static_cast<int>(from.origin)];
    if (!from.sheet().empty()) text += " " + std::string(from.sheet());
    if (from.line != 0) text += ":" + std::to_string(from.line);
    if (!from.selector().empty()) text += " " + std::string(from.selector());
    return text;
}

TEST(TextElementFromTest, NamesTheRuleThatGaveEachColour) {
    testing::MemoryFileSystem files;
    files.Write("/site/css/site.css", "p { margin: 0 }\n\n.note {\n  color: #222 }\n");
    const std::string html =
        "<!doctype html>\n"
        "<link rel=stylesheet href=css/site.css>\n"
        "<style>\n"
        "main  >\n  div { color: green; background: #eee }\n"
        ".box { & span { color: navy } }\n"
        "</style>\n"
        "<body text=maroon bgcolor=silver>\n"
        "<p>plain</p><main><div>a<em>b</em></div></main>\n"
        "<p class=note style='background-color: white'>c</p>\n"
        "<div class=box><span>d</span></div><table><tr><td bgcolor=red>e"
        "</table><a href=x>f</a>";
    const PageSchemes schemes =
        ReadPageSchemesFrom(html, "/site", false, nullptr, files, {.elements = true, .name = {}});
    std::vector<std::string> lines;
    for (const TextElement& element : schemes.light.elements) {
        lines.push_back(element.path + " color " + DescribeFrom(element.colorFrom) +
                        ", background " + DescribeFrom(element.backgroundFrom));
    }
    const std::vector<std::string> expected{
        "/html[1]/body[1]/p[1] color attribute text, background attribute bgcolor",
        "/html[1]/body[1]/main[1]/div[1] color sheet <style> 1:2 main > div, background sheet "
        "<style> 1:2 main > div",
        "/html[1]/body[1]/main[1]/div[1]/em[1] color sheet <style> 1:2 main > div, background "
        "sheet <style> 1:2 main > div",
        "/html[1]/body[1]/p[2] color sheet css/site.css:3 .note, background sheet style",
        "/html[1]/body[1]/div[1]/span[1] color sheet <style> 1:4 & span, background "
        "attribute bgcolor",
        "/html[1]/body[1]/table[1]/tbody[1]/tr[1]/td[1] color attribute text, background "
        "attribute bgcolor",
        "/html[1]/body[1]/a[1] color default, background attribute bgcolor",
    };
    EXPECT_EQ(lines, expected);
    // One name for each rule or attribute, however many elements and colours it gives.
    const std::vector<TextElement>& read = schemes.light.elements;
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_EQ(read[1].colorFrom.source, read[2].colorFrom.source);
    EXPECT_EQ(read[1].colorFrom.source, read[1].backgroundFrom.source);
    EXPECT_EQ(read[0].backgroundFrom.source, read[6].backgroundFrom.source);
    EXPECT_NE(read[1].colorFrom.source, read[4].colorFrom.source);
}

TEST(TextElementSchemeTest, ReadsEachSchemeAndNothingUnasked) {
    const std::string html =
        "<meta name=color-scheme content='light dark'><style>@media (prefers-color-scheme: dark)"
        "{ p { color: #ccc } }</style><p>a</p>";
    EXPECT_EQ(Elements(html, true),
              std::vector<std::string>{"/html[1]/body[1]/p[1] 'a' #cccccc on #121212 16px 400"});
    EXPECT_EQ(Elements(html, false),
              std::vector<std::string>{"/html[1]/body[1]/p[1] 'a' #000000 on #ffffff 16px 400"});
    testing::MemoryFileSystem files;
    EXPECT_TRUE(ReadPageSchemesFrom(html, "/site", false, nullptr, files).light.elements.empty());
}

/// What the page reference script prints for each text element: path, colour and alpha,
/// background, size and weight.
std::string ReferenceLine(const TextElement& element) {
    char line[96];
    std::snprintf(line, sizeof line, " %s/%g on %s %gpx %d", Hex(element.color).c_str(),
                  element.alpha, Hex(element.background).c_str(),
                  std::round(element.fontSize * 100.0) / 100.0, element.fontWeight);
    return element.path + line;
}

// Framework pages and a page of many cases, as Chromium rendered them (text_elements_expected.txt
// in tests/pages, printed by text_elements_reference.mjs there).
TEST(TextElementReferenceTest, ListsWhatChromiumRenders) {
    const std::filesystem::path folder = std::filesystem::path(COLVANE_SOURCE_DIR) / "tests/pages";
    std::ifstream expectedFile(folder / "text_elements_expected.txt");
    ASSERT_TRUE(expectedFile) << "text_elements_expected.txt";
    std::map<std::string, std::vector<std::string>> expected;
    for (std::string line; std::getline(expectedFile, line);) {
        const std::size_t space = line.find(' ');
        expected[line.substr(0, space)].push_back(line.substr(space + 1));
    }
    ASSERT_FALSE(expected.empty());
    for (const auto& [page, lines] : expected) {
        std::ifstream file(folder / page, std::ios::binary);
        const std::string html{std::istreambuf_iterator<char>(file), {}};
        const PageSchemes schemes =
            ReadPageSchemesFrom(html, (folder / page).parent_path(), false, nullptr,
                                css::DiskFileSystem(), {.elements = true, .name = {}});
        std::vector<std::string> read;
        for (const TextElement& element : schemes.light.elements) {
            read.push_back("light " + ReferenceLine(element));
        }
        for (const TextElement& element : schemes.dark.elements) {
            read.push_back("dark " + ReferenceLine(element));
        }
        // The script composites with the alpha as written; the browser paints with it in 8
        // bits, which may move a background by one step.
        ASSERT_EQ(read.size(), lines.size()) << page;
        for (std::size_t i = 0; i < read.size(); ++i) {
            const std::size_t at = lines[i].find(" on #");
            ASSERT_NE(at, std::string::npos) << lines[i];
            const auto background = [&](const std::string& line) {
                return std::stoul(line.substr(at + 5, 6), nullptr, 16);
            };
            const unsigned long ours = background(read[i]), theirs = background(lines[i]);
            for (const int shift : {0, 8, 16}) {
                const long step = static_cast<long>((ours >> shift) & 0xFFU) -
                                  static_cast<long>((theirs >> shift) & 0xFFU);
                EXPECT_LE(std::abs(step), 1) << page << "\n  " << read[i] << "\n  " << lines[i];
            }
            std::string without = read[i], expectedWithout = lines[i];
            without.replace(at + 5, 6, "");
            expectedWithout.replace(at + 5, 6, "");
            EXPECT_EQ(without, expectedWithout) << page;
        }
    }
}

}  // namespace
}  // namespace colvane
