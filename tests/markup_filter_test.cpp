// The markup filter keeps every element the parser builds: the tree of elements (names,
// namespaces, attributes) and the text of style elements, parsed from the filtered markup, are
// those parsed from the page itself.
#include "page_style/markup_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/html_document.h"

namespace colvane::css {
namespace {

void Describe(const GumboNode& node, std::string& out) {
    if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE) return;
    const GumboElement& element = node.v.element;
    out += '<';
    out += std::to_string(element.tag_namespace) + ':' + gumbo_normalized_tagname(element.tag);
    if (element.tag == GUMBO_TAG_UNKNOWN) {
        GumboStringPiece name = element.original_tag;
        // gumbo counts a dropped "</>" before a tag into the tag's original text.
        while (std::string_view(name.data, name.length).starts_with("</>")) {
            name.data += 3;
            name.length -= 3;
        }
        gumbo_tag_from_original_text(&name);
        out.append(name.data, name.length);
    }
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        out += ' ' + std::string(attribute.name) + "=\"" + attribute.value + '"';
    }
    out += '>';
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto& child = *static_cast<const GumboNode*>(element.children.data[i]);
        if (element.tag == GUMBO_TAG_STYLE && child.type == GUMBO_NODE_TEXT) {
            out += child.v.text.text;
        }
        Describe(child, out);
    }
    out += "</>";
}

std::string Elements(std::string_view html) {
    const HtmlDocument document(html, html.size());
    std::string out = document.quirks() ? "quirks " : "";
    const GumboVector& children = document.output().document->v.document.children;
    for (unsigned i = 0; i < children.length; ++i) {
        Describe(*static_cast<const GumboNode*>(children.data[i]), out);
    }
    return out;
}

void ExpectSameElements(const std::string& html) {
    const std::string filtered = FilterMarkup(html);
    EXPECT_EQ(Elements(filtered), Elements(html)) << "page: " << html << "\nfiltered: " << filtered;
}

TEST(MarkupFilter, TextBecomesShortAndTagsStay) {
    EXPECT_EQ(FilterMarkup("<p class=\"a b\">Some text <b>here</b>.</p>\n<!-- note -->"),
              "<p class=\"a b\">x<b>x</b>x</p>\n");
    EXPECT_EQ(FilterMarkup("<style>p > a { color: red }</style><script>if (a<b) x();</script>"),
              "<style>p > a { color: red }</style><script>if (a<b) x();</script>");
    EXPECT_EQ(FilterMarkup(std::string("a &amp; b\0 c<?pi?></>", 21)),
              std::string("a &amp; b\0 c", 12));
}

TEST(MarkupFilter, TrickyMarkupKeepsItsElements) {
    const char* const pages[] = {
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><p>x",
        "<!-- a --><!DOCTYPE html><html lang=ja><!--><head> text <link rel=stylesheet href=a>",
        "<head>  <!-- c --> <meta name=color-scheme content=dark>x<style>a{}</style>",
        "<p title=\"a>b\" data-x='<style>' c=d>e<p a = \"q\"/>",
        "<script><!--<script></script><style></script><div class=d></div>",
        "<script><!-- a --></script><script>-->x</script><div id=x>",
        "<script>a<!--b<script>c</script>d--></script>e</script><b>",
        "<title><b>t</b></title><textarea></textarea ><i>x</textarea><xmp><p></xmp>",
        "<style>a{}</stylex>b{}</style ><iframe><style></iframe>",
        "<svg><style><![CDATA[ a{} ]]></style><title><b>x</title></svg><style>c{}</style>",
        "<svg><![CDATA[ <p> ]]></svg><![CDATA[ <i> ]]><s>",
        "<math><mi><style>m{}</style></mi><annotation-xml encoding=text/html><div>",
        "<table> x <tr><td>a</td> <div class=f>foster</div> &#32;</table>",
        "<table><!-- c -->  x<tr>&#32;</tr>",
        "<b><p>x</b>y<div><i>z</p>w",
        "<frameset><frame></frameset>  x",
        "<body>x<frameset>",
        "<body>&#32;<frameset><frame>",
        "<select><option>a<option>b</select><p>",
        "<template><style>t{}</style></template><noscript><style>n{}</style></noscript>",
        "<p>a</p></body></html>  x <div class=late>",
        "</p></br><br/><img src=x>",
        "<ul><li>a<li>b</ul><dl><dt>t<dd>d</dl>",
        "<pre>\nx</pre><listing>\ny</listing>",
        "<a href=x><div><a href=y>z</a></div></a>",
        "<plaintext><p>all text",
        "<p>x<",
        "<p>x</",
        "<div a=\"unterminated",
        "<!-- unterminated comment <style>a{}</style>",
        "< p>&lt;<3 <!x> <?x> </ x> </3> <!---> <!----> --!> <p>",
    };
    for (const char* page : pages) ExpectSameElements(page);
}

// Random markup from pieces that make parsers stumble. SVG, MathML, select and col stay out: they
// change how the tokenizer reads raw text elements in ways the filter does not follow (see
// markup_filter.h; TrickyMarkupKeepsItsElements has what it does get right there).
TEST(MarkupFilter, RandomMarkupKeepsItsElements) {
    const std::vector<std::string> pieces = {
        "<div>", "</div>", "<p>", "</p>", "<b>", "</b>", "<i class=c>", "</i>", "<table>",
        "</table>", "<tr>", "<td>", "</td>", "<caption>", "text", " ", "\n", "&amp;", "&#32;",
        "\0", "<!-- c -->", "<!-->", "-->", "<!--", "<script>", "</script>", "<!--<script>",
        "<style>", "a{}", "</style>", "<![CDATA[", "]]>", "<title>", "</title>", "<textarea>", "</textarea>", "<noscript>",
        "</noscript>", "<template>", "</template>", "<link rel=stylesheet href=x.css>",
        "<meta name=color-scheme content=dark>", "<body class=b>", "</body>", "<head>", "</head>",
        "<html lang=ja>", "</html>", "<a href=x>", "</a>", "<span id=s>", "</span>",
        "<input type=hidden>", "<font color=red>", "</font>", "<option>", "<frameset>", "<frame>", "<base href=q/>", "<x-y data-a='1>2'>", "</ x>", "</>",
        "<?pi>", "<!bogus>", "<!DOCTYPE html>", "<br/>", "<h1>", "<h2 class=h>", "</h1>",
        "<li>", "<ul>", "</ul>", "<dd>", "<button>", "<form>", "</form>", "<nobr>", "<object>",
        "<xmp>", "</xmp>", "<iframe>", "</iframe>", "<pre>", "<",
        ">", "=", "\"", "'", "<p a=\"x>y\" b='z' c=w>", "<a b = \"c\">", "</p a=b>", "<image>",
        "<tbody>", "<th>", "<plaintext>"};
    std::mt19937 random(15);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int n = 0; n < 3000; ++n) {
        std::string page;
        for (int k = length(random); k > 0; --k) page += pieces[piece(random)];
        ExpectSameElements(page);
        if (HasFailure()) break;
    }
}

TEST(MarkupFilter, FixturePagesKeepTheirElements) {
    const auto folder = std::filesystem::path(COLVANE_SOURCE_DIR) / "tests" / "pages";
    int pages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        ExpectSameElements(std::string(std::istreambuf_iterator<char>(in), {}));
        ++pages;
    }
    EXPECT_GT(pages, 0);
}

std::size_t Depth(const GumboNode& node) {
    if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE) return 0;
    std::size_t deepest = 0;
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        deepest = std::max(deepest, Depth(*static_cast<const GumboNode*>(children.data[i])));
    }
    return deepest + 1;
}

/// The texts of the HTML style elements that the parser builds from `markup`, in tree order,
/// each after the text set aside for it in `taken`, with the newlines and NULs that the CSS
/// tokenizer reads alike made alike.
std::vector<std::string> StyleTexts(std::string_view markup,
                                    std::span<const TakenStyle> taken = {}) {
    const HtmlDocument document(markup, markup.size());
    std::vector<std::string> texts;
    std::vector<const GumboNode*> stack{document.output().root};
    while (!stack.empty()) {
        const GumboElement& element = stack.back()->v.element;
        stack.pop_back();
        if (element.tag == GUMBO_TAG_STYLE && element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            std::string text;
            for (const TakenStyle& style : taken) {
                if (style.tagOffset == element.start_pos.offset) text += style.text;
            }
            for (unsigned i = 0; i < element.children.length; ++i) {
                const auto& child = *static_cast<const GumboNode*>(element.children.data[i]);
                if (child.type == GUMBO_NODE_TEXT) text += child.v.text.text;
            }
            std::string& read = texts.emplace_back();
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\r') {
                    read += '\n';
                    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                } else if (text[i] == '\0') {
                    read += "\xEF\xBF\xBD";
                } else {
                    read += text[i];
                }
            }
        }
        for (unsigned i = element.children.length; i-- > 0;) {
            const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT) stack.push_back(child);
        }
    }
    return texts;
}

TEST(MarkupFilter, StyleTextsSetAsideAreTheOnesTheParserReads) {
    using namespace std::string_literals;
    const std::string pages[] = {
        "<style>a{color:red}</style><p>x<style media=print>b{}</style>",
        "<head><style>\r\nx{}\r</style><style>a\0b{}</style>"s,
        "<style>\xff{}</style><style>\xed\xa0\x80{}</style><style>\xe3\x81\x82{}</style>",
        "<svg><style>svg{}</style></svg><style>c{}</style>",
        "<template><style>t{}</style></template><style>u{}</style>",
        "<table><style>t{}</style><tr><td>x</table><select><style>s{}</style></select>",
        "<title><style>no{}</style></title><noscript><style>n{}</style></noscript><style></style>",
        "<style>a{}</style ><style>b{}</STYLE><style>open{",
    };
    for (const std::string& page : pages) {
        const FilteredPage filtered = FilterPage(page);
        EXPECT_FALSE(filtered.styles.empty()) << page;
        EXPECT_EQ(StyleTexts(filtered.markup, filtered.styles), StyleTexts(page)) << page;
    }
}

TEST(MarkupFilter, DeepNestingBecomesText) {
    std::string page;
    for (int i = 0; i < 1000; ++i) page += "<div>";
    page += "<style>s{}</style><link rel=stylesheet href=x>";
    std::string expected;
    for (std::size_t i = 0; i < kMaxNestingDepth; ++i) expected += "<div>";
    expected += std::string(1000 - kMaxNestingDepth, 'x') +
                "<style>s{}</style><link rel=stylesheet href=x>";
    EXPECT_EQ(FilterMarkup(page), expected);
}

TEST(MarkupFilter, TreeStaysWithinTheBoundWhereTheParserKeepsElementsOpen) {
    // Each of these leaves elements open in the parser's tree: an end tag across an object or a
    // marquee is ignored, a formatting element's end tag leaves the block inside it open, a table
    // opens four levels (table, tbody, tr, td) where the filter counts one.
    for (const char* piece : {"<div>", "<div><object></div>", "<span><marquee></span>",
                              "<b><div></b>", "<ul><li><ol>", "<svg><g>",
                              "<table><tr><td><table><tr><td>"}) {
        std::string page;
        for (int i = 0; i < 2000; ++i) page += piece;
        const std::string filtered = FilterMarkup(page);
        const HtmlDocument document(filtered, filtered.size());
        EXPECT_LE(Depth(*document.output().root), 5 * kMaxNestingDepth) << piece;
    }
}

}  // namespace
}  // namespace colvane::css
