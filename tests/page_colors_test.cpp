// Reading a page: the HTML parse and its style sources, the file and its encoding, linked and
// imported sheets, the cache, and how the five colours are put together. The expected colours
// of the small pages are what Chromium showed for them (a link "<a href=x>" appended as the body's
// last child; the canvas read from a screenshot).
#include "page_style/page_colors.h"
#include "page_style/page_document.h"
#include "tests/page_expectations.h"
#include "tests/page_note_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace colvane {
namespace {

using testing::ScratchFolder;
using Colors = std::array<HexColor, kRoleCount>;

// The five colours a page has when nothing sets them, in role order back, text, link, vlink, alink
// (the order of kNames below); rows that change only some roles copy the other entries from here.
constexpr Colors kDefaults{0xffffff, 0x000000, 0x0000ee, 0x551a8b, 0xff0000};

using testing::ChannelDistance;
using testing::Hex;

// Each role is checked on its own, so a failure names the role and shows both hex values. A
// tolerance of 0 demands an exact match. A tolerance of 1 lets a composited channel land on either
// side of a .5: 127.5 may be read as 0x7f or as 0x80.
void ExpectColors(const PageColors& read, const Colors& expected, int tolerance = 0) {
    constexpr std::array<const char*, kRoleCount> kNames{"back", "text", "link", "vlink", "alink"};
    for (std::size_t role = 0; role < kRoleCount; ++role) {
        EXPECT_LE(ChannelDistance(read.colors[role], expected[role]), tolerance)
            << kNames[role] << ": read " << Hex(read.colors[role]) << ", expected "
            << Hex(expected[role]);
    }
}

// Reads markup held in memory, with /nonexistent as the page's path for resolving any relative
// address; MissingLinks100000 expects its links to find no file there.
PageColors Read(std::string_view html) { return ReadPageColorsFrom(html, "/nonexistent"); }

// One row of the main table: a name, the markup, the five expected colours in role order, and the
// per-channel tolerance handed to ExpectColors, which is 0 unless alpha compositing can round
// either way.
struct PageCase {
    const char* name;
    const char* html;
    Colors colors;
    int tolerance = 0;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

// Every row must read without any note, so pages that hit a bound or carry an image go to the
// later suites. The legacy body-attribute rules show here: bgcolor="chucknorris" gives 0xc00000
// and a hashless "0000ff" gives blue, while an empty bgcolor and a "transparent" text leave the
// defaults. The two quirks cases differ only in the doctype: hashless hex counts in full quirks
// mode and is dropped under a limited-quirks doctype.
const PageCase kPages[] = {
    {"Empty", "", kDefaults},
    {"BodyAttributesByTheLegacyRules",
     R"(<body bgcolor="chucknorris" text="#abc" link="0000ff" vlink="red" alink="lime">)",
     {0xc00000, 0xaabbcc, 0x0000ff, 0xff0000, 0x00ff00}},
    {"UnusableBodyAttributesLeaveTheDefaults", R"(<body bgcolor="" text="transparent">)",
     kDefaults},
    {"PressedLinkKeepsTheDefaultWithoutAlink",
     R"(<body link="#020202" vlink="#030303">)",
     {0xffffff, 0x000000, 0x020202, 0x030303, 0xff0000}},
    {"RevertFindsTheBodysLinkColours",
     R"(<body link="#00aa00" vlink="#aa00aa" alink="#0000aa">)"
     "<style>a{color:#ff0000;color:revert}</style>",
     {0xffffff, 0x000000, 0x00aa00, 0xaa00aa, 0x0000aa}},
    {"AuthorRulesBeatBodyAttributes",
     R"(<body link="#ff0000" vlink="#ff0000" alink="#ffff00" text="#ff0000">)"
     "<style>a{color:#00aa00} body{color:#0000aa}</style>",
     {0xffffff, 0x0000aa, 0x00aa00, 0x00aa00, 0x00aa00}},
    {"SecondBodyTagAddsItsAttributes",
     R"(<body text="#111111"><p>x</p><body text="#222222" bgcolor="#333333">)",
     {0x333333, 0x111111, 0x0000ee, 0x551a8b, 0xff0000}},
    {"NoscriptContentAppliesWithScriptsOff",
     "<!doctype html><noscript><style>html{background:#010203}</style></noscript>"
     "<body><noscript><style>body{color:#040506}</style></noscript>",
     {0x010203, 0x040506, 0x0000ee, 0x551a8b, 0xff0000}},
    {"TemplateContentDoesNotApply",
     "<!doctype html><template><style>html{background:#ff0000}</style></template>", kDefaults},
    {"SvgStyleApplies",
     "<!doctype html><body><svg><style>body{color:#0a0b0c}</style></svg>",
     {0xffffff, 0x0a0b0c, 0x0000ee, 0x551a8b, 0xff0000}},
    {"MathStyleDoesNot", "<!doctype html><body><math><style>body{color:#0a0b0c}</style></math>",
     kDefaults},
    {"StyleMediaAndType",
     R"(<!doctype html><style media="print">html{background:#ff0000}</style>)"
     R"-(<style media="screen and (min-width: 1000px)">body{color:#00aa00}</style>)-"
     R"(<style type="text/plain">body{color:#ff0000}</style>)"
     R"(<style type="TEXT/CSS">a{color:#0000aa}</style>)",
     {0xffffff, 0x00aa00, 0x0000aa, 0x0000aa, 0x0000aa}},
    {"QuirksModeTakesHashlessHex",
     "<style>body{color:123456}</style>",
     {0xffffff, 0x123456, 0x0000ee, 0x551a8b, 0xff0000}},
    {"StandardsModeDoesNot", "<!doctype html><style>body{color:123456}</style>", kDefaults},
    {"LimitedQuirksModeDoesNot",
     R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN">)"
     "<style>body{color:123456}</style>",
     kDefaults},
    {"BodyBackgroundPropagatesToTheCanvas",
     "<!doctype html><style>body{background:#224466}</style>",
     {0x224466, 0x000000, 0x0000ee, 0x551a8b, 0xff0000}},
    {"BodyWithoutBoxKeepsItsBackground",
     "<!doctype html><style>body{background:#224466;display:contents}</style>", kDefaults},
    {"HiddenRootLeavesAWhiteCanvas",
     "<!doctype html><style>html{display:none;background:#224466}</style>", kDefaults},
    {"AlphaIsCompositedOverTheCanvas",
     "<!doctype html><style>html{background:rgba(0,0,255,.5)}"
     "body{color:rgba(255,255,255,.5)}</style>",
     {0x7f7fff, 0xbfbfff, 0x0000ee, 0x551a8b, 0xff0000},
     1},
    {"DarkOnlyPage",
     R"(<!doctype html><meta name="color-scheme" content="dark">)",
     {0x121212, 0xffffff, 0x9e9eff, 0xd0adf0, 0xff9e9e}},
    {"ColorSchemeMetaInBodyCounts",
     R"(<!doctype html><body><meta name="Color-Scheme" content="dark">)",
     {0x121212, 0xffffff, 0x9e9eff, 0xd0adf0, 0xff9e9e}},
    {"FirstValidColorSchemeMetaCounts",
     R"(<meta name="color-scheme" content=" "><meta name="color-scheme">)"
     R"(<meta name="color-scheme" content="dark only"><meta name="color-scheme" content="light">)",
     {0x121212, 0xffffff, 0x9e9eff, 0xd0adf0, 0xff9e9e}},
    {"MetaReadAsTheColorSchemeProperty",
     R"(<meta name="color-scheme" content="none"><meta name="color-scheme" content="dark, light">)"
     R"(<meta name="color-scheme" content="\64 ark">)",
     {0x121212, 0xffffff, 0x9e9eff, 0xd0adf0, 0xff9e9e}},
    {"UnknownSchemeNamesMakeAValidMeta",
     R"(<meta name="color-scheme" content="foo bar"><meta name="color-scheme" content="dark">)",
     kDefaults},
    {"StyleAttributesOfHtmlAndBody",
     R"(<!doctype html><html style="background:#0000aa;color:#aaaa00">)"
     R"(<body style="color:#00aa00">)",
     {0x0000aa, 0x00aa00, 0x0000ee, 0x551a8b, 0xff0000}},
    {"TheLinkIsTheBodysLastChild",
     R"(<!doctype html><html lang="ja"><body><p>x</p><div class="D"></div><style>)"
     "div + a{color:#00aa00} p ~ a:last-child:nth-child(4){background:red}"
     " html:lang(ja) body > :nth-child(2).D ~ a { color: #0000aa }</style>",
     {0xffffff, 0x000000, 0x0000aa, 0x0000aa, 0x0000aa}},
    {"OnlyThePreferredTitledSheetApplies",
     R"(<!doctype html><style title="A">body{color:#00aa00}</style>)"
     R"(<style title="B">body{color:#ff0000}</style><style>a{color:#0000aa}</style>)",
     {0xffffff, 0x00aa00, 0x0000aa, 0x0000aa, 0x0000aa}},
    {"TextKeepsAnElementFromBeingEmpty",
     "<!doctype html><style>div:empty ~ a{color:#00aa00} p:empty ~ a{color:#ff0000}</style>"
     "<body><p>x</p><div></div>",
     {0xffffff, 0x000000, 0x00aa00, 0x00aa00, 0x00aa00}},
    {"WhiteSpaceToo",
     "<!doctype html><style>div:empty ~ a{color:#00aa00} p:empty ~ a{color:#ff0000}</style>"
     "<body><p> </p><div></div>",
     {0xffffff, 0x000000, 0x00aa00, 0x00aa00, 0x00aa00}},
    {"PageWithoutBodyTagHasABody",
     "<title>x</title><style>body{background:#0a0a0a;color:#fafafa}</style>",
     {0x0a0a0a, 0xfafafa, 0x0000ee, 0x551a8b, 0xff0000}},
};

class PageTest : public ::testing::TestWithParam<PageCase> {};

// Each page must match its colours and also leave the note list empty, which is what separates
// these rows from the bounded and hostile suites.
TEST_P(PageTest, ReadsWhatChromiumShows) {
    const PageCase& page = GetParam();
    const PageColors read = Read(page.html);
    ExpectColors(read, page.colors, page.tolerance);
    EXPECT_TRUE(read.notes.empty()) << ::testing::PrintToString(read.notes.list());
}

// The name generator turns each case's name field into the test's name, so a gtest filter can pick
// a single page.
INSTANTIATE_TEST_SUITE_P(Pages, PageTest, ::testing::ValuesIn(kPages),
                         [](const auto& test) { return std::string(test.param.name); });

// bgcolor and link come from body attributes and the :visited rule from a sheet; text and alink
// are set by nothing and stay BrowserDefault. The origins follow the same role order as the
// colours.
TEST(PageOrigins, EachColourSaysWhereItCameFrom) {
    const PageColors read =
        Read(R"(<body bgcolor="#010101" link="#020202"><style>a:visited{color:#030303}</style>)");
    EXPECT_EQ(read.origins, (std::array<ColorOrigin, kRoleCount>{
                                ColorOrigin::BodyAttribute, ColorOrigin::BrowserDefault,
                                ColorOrigin::BodyAttribute, ColorOrigin::StyleSheet,
                                ColorOrigin::BrowserDefault}));
}

// The shorthand carries both a colour and a gradient: the colour is still read as the background,
// and the image is reported by one BackgroundImage note with an empty subject.
TEST(PageNotes, BackgroundImagesAreNoColours) {
    const PageColors read =
        Read("<!doctype html><style>body{background:#102030 linear-gradient(red,blue)}</style>");
    EXPECT_EQ(read.colors[0], 0x102030);
    EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::BackgroundImage, ""}}));
}

TEST(PageNotes, RootImageStopsThePropagation) {
    // The body keeps its background on its own box, over the white canvas.
    const PageColors read = Read(
        "<!doctype html><style>html{background-image:url(x.png)}body{background:#224466}</style>");
    // The notes come in this order: BodyOverCanvas, naming the white canvas, before the
    // BackgroundImage note for html's image.
    EXPECT_EQ(read.colors[0], 0x224466);
    EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::BodyOverCanvas, "#ffffff"},
                                                        {NoteKind::BackgroundImage, ""}}));
}

// Notes 1 to 150 are added twice. The second pass changes nothing, so a repeat is recognised both
// among the listed notes and among those past the listing limit.
TEST(PageNotes, ListTheFirstHundredAndCountTheRestOnce) {
    const auto missing = [](int i) { return PageNote{NoteKind::SheetMissing, std::to_string(i)}; };
    PageNotes light;
    for (int i = 1; i <= 150; ++i) light.Add(missing(i));
    for (int i = 1; i <= 150; ++i) light.Add(missing(i));
    // The list is full and holds notes 1 to 100 in the order they were added; notes 101 to 150 are
    // counted as 50 unlisted, not 100.
    EXPECT_EQ(light.size(), kMaxListedNotes);
    EXPECT_EQ(light.list().back(), missing(100));
    EXPECT_EQ(light.unlisted(), 50u);
    // Joining another reading's notes counts those both have once, listed or not.
    PageNotes dark;
    // dark holds note 0 plus notes 120 to 180, which is 1 + 61 = 62 notes.
    dark.Add(missing(0));
    for (int i = 120; i <= 180; ++i) dark.Add(missing(i));
    // Merging dark into the full list works out as follows. Note 0 is new but no longer fits,
    // which adds 1. Notes 120 to 150 (31 of them) are already known, listed or not, and add
    // nothing. Notes 151 to 180 add 30. The total is 50 + 1 + 30 = 81.
    light.Add(dark);
    EXPECT_EQ(light.size(), kMaxListedNotes);
    EXPECT_EQ(light.unlisted(), 50u + 1u + 30u);
    // An empty PageNotes takes dark's notes in dark's order. All 62 fit under the listing limit,
    // so note 0 stays first.
    PageNotes first;
    first.Add(dark);
    EXPECT_EQ(first.list().front(), missing(0));
    EXPECT_EQ(first.size(), 62u);
}

/// `count` copies of `text`, "%" in it replaced by the copy's number from 1.
std::string Numbered(std::string_view text, int count) {
    std::string out;
    // Every '%' in a copy gets that copy's number: Numbered("<p class=\"p%\">", 2) gives "<p
    // class=\"p1\"><p class=\"p2\">".
    for (int i = 1; i <= count; ++i) {
        for (char c : text) {
            if (c == '%') {
                out += std::to_string(i);
            } else {
                out += c;
            }
        }
    }
    return out;
}

// The expected outcome of one hostile page. Only the text colour, the kinds of the listed notes in
// order, and the unlisted count are compared; note subjects are not.
struct HostileCase {
    const char* name;
    std::string page;
    HexColor text;
    std::vector<NoteKind> notes;  // the kinds of the listed notes, in order
    std::size_t unlisted = 0;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostilePage : public ::testing::TestWithParam<HostileCase> {};

/// Pages written to cost as much as their size allows: each reading ends, with its colours and
/// with a note wherever a bound changed the answer. (bench/hostile_pages.sh measures their time
/// and memory.)
TEST_P(HostilePage, EndsWithTheRightNotes) {
    const HostileCase& c = GetParam();
    const PageColors read = Read(c.page);
    EXPECT_EQ(read.colors[1], c.text) << Hex(read.colors[1]);
    std::vector<NoteKind> kinds;
    // Only the kinds are kept, so the expectations need not spell out a subject for each of
    // 100,000 missing links.
    for (const PageNote& note : read.notes) kinds.push_back(note.kind);
    // The size is checked first so that a length mismatch shows up on its own before the
    // whole-vector comparison.
    EXPECT_EQ(kinds.size(), c.notes.size());
    EXPECT_TRUE(kinds == c.notes);
    EXPECT_EQ(read.notes.unlisted(), c.unlisted);
}

// HasNestedOf200 gives the body 200 <p> children, so the nested :nth-child chain under :has can
// reach its 200th and the colour applies with no note. In HasRules20000 every rule wants .q<n>
// while the elements carry p<n>, so none matches; the expected result is black plus one
// MatchingCut note. In Substring1M the 5001-character needle ends in 'b' and the attribute holds
// only 'A's, so even case-insensitively nothing matches. MissingLinks100000 lists kMaxListedNotes
// SheetMissing notes and counts the rest.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostilePage,
    ::testing::Values(
        HostileCase{"HasNestedOf200",
                    "<style>body:has(> :nth-child(200 of :nth-child(n of :nth-child(n of "
                    ":nth-child(n of :nth-child(n of *)))))) { color: #123456 }</style><body>" +
                        Numbered("<p>", 200),
                    0x123456,
                    {}},
        HostileCase{"HasRules20000",
                    "<style>" + Numbered("body:has(.q%) { color: #123456 }\n", 20000) +
                        "</style><body>" + Numbered("<p class=\"p%\">", 20000),
                    0x000000,
                    {NoteKind::MatchingCut}},
        HostileCase{"Substring1M",
                    "<style>body[x*=\"" + std::string(5000, 'a') +
                        "b\" i] { color: #123456 }</style><body x=\"" + std::string(1000000, 'A') +
                        "\">",
                    0x000000,
                    {}},
        HostileCase{"MissingLinks100000",
                    Numbered("<link rel=\"stylesheet\" href=\"missing%.css\">", 100000), 0x000000,
                    std::vector<NoteKind>(kMaxListedNotes, NoteKind::SheetMissing),
                    100000 - kMaxListedNotes}),
    [](const auto& test) { return std::string(test.param.name); });

/// `open`, `count` times, then `middle`, then `close` as often.
std::string Nested(std::string_view open, int count, std::string_view middle,
                   std::string_view close) {
    // Nested(":is(", 2, "body", ")") gives ":is(:is(body))". With an empty close, as in the markup
    // cases, only the opening part repeats.
    std::string out;
    for (int i = 0; i < count; ++i) out += open;
    out += middle;
    for (int i = 0; i < count; ++i) out += close;
    return out;
}

/// Custom properties on the body that each refer to the next, `length` of them, the last
/// #123456: the first is resolved first, so the chain recurses as deep as it is long.
std::string VarChain(int length) {
    // VarChain(3) gives "--v1:var(--v2);--v2:var(--v3);--v3:#123456;". Only the last property
    // holds a colour, so resolving --v1 walks the whole chain.
    std::string chain;
    for (int i = 1; i < length; ++i) {
        chain += "--v" + std::to_string(i) + ":var(--v" + std::to_string(i + 1) + ");";
    }
    return chain + "--v" + std::to_string(length) + ":#123456;";
}

// Unlike HostileCase, this compares the text colour's origin and the full notes, subjects
// included.
struct BoundCase {
    const char* name;
    std::string page;
    HexColor text;
    ColorOrigin textOrigin;
    std::vector<PageNote> notes;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class BoundedReading : public ::testing::TestWithParam<BoundCase> {};

/// Where a bound of the reader leaves something out, the reading says so, and what is left out
/// acts as a browser's invalid value would.
TEST_P(BoundedReading, SaysWhatItLeftOut) {
    const BoundCase& c = GetParam();
    const PageColors read = Read(c.page);
    EXPECT_EQ(read.colors[1], c.text) << Hex(read.colors[1]);
    // The origin shows where a dropped value's fallback came from: inherited from the default root
    // colour (BrowserDefault), or from an ancestor's sheet rule (StyleSheet).
    EXPECT_EQ(read.origins[1], c.textOrigin);
    EXPECT_EQ(read.notes.list(), c.notes);
}

constexpr auto kSheet = ColorOrigin::StyleSheet;
constexpr auto kDefault = ColorOrigin::BrowserDefault;
// 33 nested light-dark( calls around #123456, one more than ColorNested32, which still reads. The
// three ColorNested33 cases share it so that a sheet rule, a style attribute and a custom property
// all meet the same value.
const std::string kDeepColor = Nested("light-dark(", 33, "#123456", ", #000)");

// Each bound is shown at its edge. 256 nested divs pass; 257 add MarkupTooDeep, yet the style
// inside still applies. A var chain of 500 resolves; 600 is cut with the note naming --v513, and
// the colour is inherited: black by default, or #445566 from html. 16 nested :is() pass and 17
// drop the rule, as do 300 compounds (299 '* ' plus body). 32 nested light-dark pass; 33 are
// dropped like an invalid value.
INSTANTIATE_TEST_SUITE_P(
    Pages, BoundedReading,
    ::testing::Values(
        BoundCase{"Markup256Deep",
                  Nested("<div>", 256, "<style>body{color:#010203}</style>x", ""),
                  0x010203,
                  kSheet,
                  {}},
        BoundCase{"Markup257DeepBecomesText",
                  Nested("<div>", 257, "<style>body{color:#010203}</style>x", ""),
                  0x010203,
                  kSheet,
                  {{NoteKind::MarkupTooDeep, ""}}},
        BoundCase{"VarChainWithinTheBound",
                  "<style>body{" + VarChain(500) + "color:var(--v1)}",
                  0x123456,
                  kSheet,
                  {}},
        BoundCase{"VarChainPastTheBoundInheritsItsColour",
                  "<style>body{" + VarChain(600) + "color:var(--v1)}",
                  0x000000,
                  kDefault,
                  {{NoteKind::VarTooDeep, "--v513"}}},
        BoundCase{"VarChainPastTheBoundInheritsFromTheParent",
                  "<style>html{color:#445566}body{" + VarChain(600) + "color:var(--v1)}",
                  0x445566,
                  kSheet,
                  {{NoteKind::VarTooDeep, "--v513"}}},
        BoundCase{"SelectorNested16",
                  "<style>" + Nested(":is(", 16, "body", ")") + "{color:#123456}",
                  0x123456,
                  kSheet,
                  {}},
        BoundCase{"SelectorNested17",
                  "<style>" + Nested(":is(", 17, "body", ")") + "{color:#123456}",
                  0x000000,
                  kDefault,
                  {{NoteKind::SelectorTooDeep, ""}}},
        BoundCase{"SelectorOf300Compounds",
                  "<style>" + Nested("* ", 299, "body", "") + "{color:#123456}",
                  0x000000,
                  kDefault,
                  {{NoteKind::SelectorTooDeep, ""}}},
        BoundCase{"ColorNested32",
                  "<style>body{color:" + Nested("light-dark(", 32, "#123456", ", #000)") + "}",
                  0x123456,
                  kSheet,
                  {}},
        BoundCase{"ColorNested33",
                  "<style>body{color:" + kDeepColor + "}",
                  0x000000,
                  kDefault,
                  {{NoteKind::ColorTooDeep, ""}}},
        BoundCase{"ColorNested33InAStyleAttribute",
                  "<body style=\"color:" + kDeepColor + "\">",
                  0x000000,
                  kDefault,
                  {{NoteKind::ColorTooDeep, ""}}},
        BoundCase{"ColorNested33ThroughVar",
                  "<style>html{color:#445566}body{--c:" + kDeepColor + ";color:var(--c)}",
                  0x445566,
                  kSheet,
                  {{NoteKind::ColorTooDeep, ""}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The background is the one the body's text sits on: the body's own box where it paints one
// (the canvas then shows the html's background), else the canvas. The note names the canvas's
// colour where the two differ.
struct BodyBoxCase {
    const char* name;
    const char* html;
    Colors colors;
    const char* canvas;  // the subject of the note, or null for none
    int tolerance = 0;
};

void PrintTo(const BodyBoxCase& page, std::ostream* out) { *out << page.name; }

// In HtmlAndBodyPaintDifferentColours, html has a background, so the body paints its own white
// box; back is #ffffff and the note names the canvas #333333. In the half-transparent case, 50%
// white over black gives 0x80 (127.5, hence tolerance 1), and 50% black text over that gives 0x40.
// In the last case the half-blue body moves to the canvas and sits over white: 0x7f7fff.
const BodyBoxCase kBodyBoxes[] = {
    {"HtmlAndBodyPaintDifferentColours",
     "<!doctype html><style>html{background:#333}body{background:#fff;color:#555}</style>",
     {0xffffff, 0x555555, 0x0000ee, 0x551a8b, 0xff0000},
     "#333333"},
    {"RootBackgroundStaysOnTheCanvas",
     "<!doctype html><style>html{background-color:#aa0000}body{background:#224466}</style>",
     {0x224466, 0x000000, 0x0000ee, 0x551a8b, 0xff0000},
     "#aa0000"},
    {"ContainedBodyPaintsItsOwnBox",
     "<!doctype html><style>body{background:#224466;contain:paint}</style>",
     {0x224466, 0x000000, 0x0000ee, 0x551a8b, 0xff0000},
     "#ffffff"},
    {"HalfTransparentBodyOverADarkRoot",
     "<!doctype html><style>html{background:#000}body{background:rgb(255 255 255/50%);"
     "color:rgb(0 0 0/50%)}</style>",
     {0x808080, 0x404040, 0x0000ee, 0x551a8b, 0xff0000},
     "#000000",
     1},
    {"SameColourTwiceNeedsNoNote",
     "<!doctype html><style>html,body{background:#123456}</style>",
     {0x123456, 0x000000, 0x0000ee, 0x551a8b, 0xff0000},
     nullptr},
    {"TransparentBodyShowsTheCanvas",
     "<!doctype html><style>html{background:#123456}body{background:transparent}</style>",
     {0x123456, 0x000000, 0x0000ee, 0x551a8b, 0xff0000},
     nullptr},
    {"BodyWithoutABoxPaintsNothing",
     "<!doctype html><style>html{background:#123456}body{background:#fff;display:contents}"
     "</style>",
     {0x123456, 0x000000, 0x0000ee, 0x551a8b, 0xff0000},
     nullptr},
    {"PropagatedBodyIsTheCanvas",
     "<!doctype html><style>body{background:rgb(0 0 255/50%)}</style>",
     {0x7f7fff, 0x000000, 0x0000ee, 0x551a8b, 0xff0000},
     nullptr,
     1},
};

class BodyBoxTest : public ::testing::TestWithParam<BodyBoxCase> {};

TEST_P(BodyBoxTest, TextSitsOnTheBodysBox) {
    const BodyBoxCase& page = GetParam();
    const PageColors read = Read(page.html);
    ExpectColors(read, page.colors, page.tolerance);
    std::vector<PageNote> notes;
    // A null canvas means an empty note list, so any BodyOverCanvas note in such a case fails the
    // comparison below.
    if (page.canvas != nullptr) notes.push_back({NoteKind::BodyOverCanvas, page.canvas});
    EXPECT_EQ(read.notes.list(), notes);
}

INSTANTIATE_TEST_SUITE_P(Pages, BodyBoxTest, ::testing::ValuesIn(kBodyBoxes),
                         [](const auto& param) { return std::string(param.param.name); });

// A page read under both preferences: what Chromium shows with the light and with the dark
// colour scheme emulated.
struct SchemesCase {
    const char* name;
    const char* html;
    Colors light;
    Colors dark;
};

void PrintTo(const SchemesCase& page, std::ostream* out) { *out << page.name; }

// The dark defaults the expected rows use; the dark-only and meta cases in kPages expect the same
// five values for their single reading.
constexpr Colors kDarkDefaults{0x121212, 0xffffff, 0x9e9eff, 0xd0adf0, 0xff9e9e};

// A page that offers no dark scheme reads the same both ways. One that offers light and dark, by
// meta or by the color-scheme property, takes kDarkDefaults under the dark preference. 'only
// light' stays light, and a dark-only page is dark in both. light-dark() takes its second value
// only where the page allows dark; otherwise it takes the first under both preferences.
const SchemesCase kSchemes[] = {
    {"NoColourSchemeStaysLight", "<!doctype html><p>x", kDefaults, kDefaults},
    {"PrefersColorSchemeBlock",
     "<!doctype html><style>body{background:#fff;color:#111}"
     "@media (prefers-color-scheme:dark){body{background:#222;color:#eee}a{color:#8af}}</style>",
     {0xffffff, 0x111111, 0x0000ee, 0x551a8b, 0xff0000},
     {0x222222, 0xeeeeee, 0x88aaff, 0x88aaff, 0x88aaff}},
    {"MetaOffersBoth", R"(<!doctype html><meta name="color-scheme" content="light dark">)",
     kDefaults, kDarkDefaults},
    {"PropertyOffersBoth", "<!doctype html><style>:root{color-scheme:light dark}</style>",
     kDefaults, kDarkDefaults},
    {"OnlyLightStaysLight", "<!doctype html><style>:root{color-scheme:only light}</style>",
     kDefaults, kDefaults},
    {"DarkOnlyIsDarkInBoth", R"(<!doctype html><meta name="color-scheme" content="dark">)",
     kDarkDefaults, kDarkDefaults},
    {"LightDarkFollowsTheUsedScheme",
     "<!doctype html><style>:root{color-scheme:light dark}"
     "body{color:light-dark(#010101,#fefefe)}a{color:light-dark(#020202,#fdfdfd)}</style>",
     {0xffffff, 0x010101, 0x020202, 0x020202, 0x020202},
     {0x121212, 0xfefefe, 0xfdfdfd, 0xfdfdfd, 0xfdfdfd}},
    {"LightDarkWithoutColourSchemeIsLight",
     "<!doctype html><style>body{color:light-dark(#010101,#fefefe)}</style>",
     {0xffffff, 0x010101, 0x0000ee, 0x551a8b, 0xff0000},
     {0xffffff, 0x010101, 0x0000ee, 0x551a8b, 0xff0000}},
};

class SchemesTest : public ::testing::TestWithParam<SchemesCase> {};

TEST_P(SchemesTest, ReadsBothAsChromiumShowsThem) {
    const SchemesCase& page = GetParam();
    // Both readings come from one call; at the end the plain single reading is required to equal
    // the light one.
    const PageSchemes read = ReadPageSchemesFrom(page.html, "/nonexistent");
    {
        SCOPED_TRACE("light");
        ExpectColors(read.light, page.light);
    }
    {
        SCOPED_TRACE("dark");
        ExpectColors(read.dark, page.dark);
    }
    // hasDarkScheme is expected exactly when the two readings differ. So the no-scheme,
    // only-light, dark-only and light-dark-without-scheme rows all expect false.
    EXPECT_EQ(read.hasDarkScheme, page.light != page.dark);
    EXPECT_EQ(Read(page.html).colors, read.light.colors);
}

INSTANTIATE_TEST_SUITE_P(Pages, SchemesTest, ::testing::ValuesIn(kSchemes),
                         [](const auto& param) { return std::string(param.param.name); });

// What static reading cannot be sure is painted as read: opacity, filters and blending on html,
// body or the link (unvisited or pressed), and images behind the text.
struct ReviewCase {
    const char* name;
    const char* css;
    std::vector<ReviewReason> review;
};

void PrintTo(const ReviewCase& page, std::ostream* out) { *out << page.name; }

// Opacity counts only on html, body and the link. 1 and 100% are exact, a value through var still
// counts, and 'half' is invalid, so the earlier .5 stays. p and div never count. Filter and blend
// values of none or normal, and unknown filter functions, add nothing. EverythingAtOnce expects
// Opacity, Filter, BlendMode, BackgroundImage, which is not the order the properties appear in its
// sheet.
const ReviewCase kReviews[] = {
    {"NothingToReview", "body{color:#333}a{color:#00e}", {}},
    {"TranslucentBody", "body{opacity:.4}", {ReviewReason::Opacity}},
    {"FullOpacityIsExact", "body{opacity:1}html{opacity:100%}", {}},
    {"TranslucentRootInPercent", "html{opacity:50%}", {ReviewReason::Opacity}},
    {"OpacityThroughVar", "body{--o:.5;opacity:var(--o)}", {ReviewReason::Opacity}},
    {"InvalidOpacityIsDropped", "body{opacity:.5;opacity:half}", {ReviewReason::Opacity}},
    {"OpacityOfOtherElements", "p,div{opacity:.5}", {}},
    {"PressedLinkFades", "a:hover{opacity:.7}", {ReviewReason::Opacity}},
    {"FilterOnLinks", "a{filter:brightness(1.2)}", {ReviewReason::Filter}},
    {"FilterNone", "a{filter:none}body{backdrop-filter:none}", {}},
    {"BackdropFilterOnBody", "body{backdrop-filter:blur(4px)}", {ReviewReason::Filter}},
    {"UnknownFilterFunctionIsDropped", "a{filter:shimmer(2)}", {}},
    {"BlendModeOnBody", "body{mix-blend-mode:multiply}", {ReviewReason::BlendMode}},
    {"NormalBlendMode", "body{mix-blend-mode:normal}", {}},
    {"GradientBehindTheText",
     "body{background:linear-gradient(#fff,#eee)}",
     {ReviewReason::BackgroundImage}},
    {"EverythingAtOnce",
     "html{background-image:url(x.png)}body{opacity:.9;mix-blend-mode:screen}a{filter:blur(1px)}",
     {ReviewReason::Opacity, ReviewReason::Filter, ReviewReason::BlendMode,
      ReviewReason::BackgroundImage}},
};

class ReviewTest : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(ReviewTest, SaysWhatNeedsAPersonsEye) {
    const ReviewCase& page = GetParam();
    // Each case's CSS is wrapped as a standards-mode page with a single style element.
    const std::string html = std::string("<!doctype html><style>") + page.css + "</style>";
    EXPECT_EQ(Read(html).review, page.review);
    // The dark reading must give the same reasons, so for these sheets the review list does not
    // depend on the scheme.
    const PageSchemes schemes = ReadPageSchemesFrom(html, "/nonexistent");
    EXPECT_EQ(schemes.dark.review, page.review);
}

INSTANTIATE_TEST_SUITE_P(Pages, ReviewTest, ::testing::ValuesIn(kReviews),
                         [](const auto& param) { return std::string(param.param.name); });

// Whether the link's text is underlined, unvisited, visited and pressed: the browser's own sheet
// underlines links; text-decoration and text-decoration-line change it; a decoration set on an
// ancestor paints through the link; :visited rules change colours only.
struct UnderlineCase {
    const char* name;
    const char* css;
    // Unvisited, visited and pressed, in that order.
    std::array<bool, 3> underlined;
};

void PrintTo(const UnderlineCase& page, std::ostream* out) { *out << page.name; }

// 'underline dotted red 2px' is a valid shorthand, so hovering underlines. 'underline underline'
// repeats a line and is dropped, leaving none; the longhand takes no colour, so 'underline red' is
// dropped too. A body or html decoration paints through even when the link removes its own.
// 'inherit' on the link takes the body's line, here only an overline. var(--line) resolves to
// none.
const UnderlineCase kUnderlines[] = {
    {"BrowserUnderlinesLinks", "", {true, true, true}},
    {"ShorthandNone", "a{text-decoration:none}", {false, false, false}},
    {"LonghandNone", "a{text-decoration-line:none}", {false, false, false}},
    {"UnderlineOnHover",
     "a{text-decoration:none}a:hover{text-decoration:underline dotted red 2px}",
     {false, false, true}},
    {"NoneOnHover", "a:hover{text-decoration:none}", {true, true, false}},
    {"VisitedRulesChangeColoursOnly",
     "a{text-decoration:none}a:visited{text-decoration:underline}",
     {false, false, false}},
    {"OverlineIsNoUnderline", "a{text-decoration:overline}", {false, false, false}},
    {"UnderlineAmongOtherLines",
     "a{text-decoration-line:none;text-decoration-line:overline underline}",
     {true, true, true}},
    {"InvalidShorthandIsDropped",
     "a{text-decoration:none;text-decoration:underline underline}",
     {false, false, false}},
    {"LonghandTakesNoColour",
     "a{text-decoration:none;text-decoration-line:underline red}",
     {false, false, false}},
    {"BodysDecorationPaintsThroughTheLink",
     "body{text-decoration:underline}a{text-decoration:none}",
     {true, true, true}},
    {"RootsDecorationToo",
     "html{text-decoration:underline wavy}a{text-decoration:none}",
     {true, true, true}},
    {"BodyNoneLeavesTheLinksOwn", "body{text-decoration:none}", {true, true, true}},
    {"InheritTakesTheBodys",
     "body{text-decoration-line:overline}a{text-decoration:inherit}",
     {false, false, false}},
    {"UnderlineThroughVar", "a{--line:none;text-decoration:var(--line)}", {false, false, false}},
};

class UnderlineTest : public ::testing::TestWithParam<UnderlineCase> {};

TEST_P(UnderlineTest, FollowsTheCascadeAndPropagation) {
    const UnderlineCase& page = GetParam();
    // Each sheet goes into a standards-mode page whose body holds one paragraph.
    const PageColors read =
        Read(std::string("<!doctype html><style>") + page.css + "</style><body><p>x</p>");
    EXPECT_EQ(read.linkUnderlined, page.underlined);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnderlineTest, ::testing::ValuesIn(kUnderlines),
                         [](const auto& param) { return std::string(param.param.name); });

// Stray bytes before the markup, inside an attribute value and inside a CSS comment must not stop
// the body rule after them from applying.
TEST(PageParse, InvalidUtf8DoesNotDisturbTheReading) {
    const PageColors read = Read(
        "<!doctype html>\xff\xfe<p class=\"\xc3\x28\xed\xa0\x80\"></p>"
        "<style>/* \xe9 */ body{color:#010203}</style>");
    EXPECT_EQ(read.colors[1], 0x010203);
}

// 100,000 nested divs put the style element far past the markup depth bound, and 100,000 open
// <span><b> pairs follow it. The style is still read, and the page gets exactly one MarkupTooDeep
// note.
TEST(PageParse, DeepNestingIsReadWithTheStylesInside) {
    std::string html = "<!doctype html><body>";
    for (int i = 0; i < 100000; ++i) html += "<div>";
    html += "<style>body{color:#010203}</style>";
    for (int i = 0; i < 100000; ++i) html += "<span><b>";
    const PageColors read = Read(html);
    EXPECT_EQ(read.colors[1], 0x010203);
    EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::MarkupTooDeep, ""}}));
}

// 400,000 tags, each with three empty attributes. The style at the start still applies, and the
// only note is PageCut.
TEST(PageParse, HugeTreeIsReadFromItsStartWithANote) {
    std::string html = "<!doctype html><style>body{color:#010203}</style><body>";
    for (int i = 0; i < 400000; ++i) html += "<p a b c>";
    const PageColors read = Read(html);
    EXPECT_EQ(read.colors[1], 0x010203);
    EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::PageCut, ""}}));
}

TEST(PageParse, ElementsPastTheLimitAreLeftOutWithANote) {
    // The text elements are read from the first elements of the page; the rest are told of. A
    // page of 40 bytes an element has the room for 200,000 of them; a page of tiny tags keeps as
    // many as the reading's memory holds beside its text (about 140,000 of 8 bytes each).
    const std::string padded = "<i title=0123456789012345678901234>x</i>";
    const std::string tiny = "<i>x</i>";
    // One run: the element repeated, how many times, and whether an ElementsCut note and a
    // shortened element list are expected.
    const struct {
        const std::string& element;
        int count;
        bool cut;
    } cases[] = {{padded, 190'000, false}, {padded, 210'000, true}, {tiny, 190'000, true}};
    for (const auto& c : cases) {
        std::string html = "<!doctype html><style>i{color:#010203}</style><body>";
        for (int i = 0; i < c.count; ++i) html += c.element;
        PageReadOptions options;
        options.elements = true;
        // options.elements asks for the per-element list that the checks below count.
        const PageSchemes read = ReadPageSchemesFrom(html, "/nonexistent", false, nullptr,
                                                     css::DiskFileSystem(), options);
        const std::vector<PageNote> notes =
            c.cut ? std::vector<PageNote>{{NoteKind::ElementsCut, ""}} : std::vector<PageNote>{};
        EXPECT_EQ(read.light.notes.list(), notes) << c.count;
        // html, head, style and body come first.
        const std::size_t shown =
            c.cut ? css::MaxDocumentElements(html.size(), true) - 4 : std::size_t(c.count);
        EXPECT_EQ(read.light.elements.size(), shown) << c.count;
        // The last element kept is still an <i> coloured by the style rule.
        EXPECT_EQ(read.light.elements.back().color, 0x010203u);
    }
    // 210,000 × 40 bytes reaches the fixed cap kMaxDocumentElements, while 190,000 × 8 = 1,520,000
    // bytes of tiny tags allow fewer than 150,000.
    EXPECT_EQ(css::MaxDocumentElements(210'000 * padded.size(), true), css::kMaxDocumentElements);
    EXPECT_LT(css::MaxDocumentElements(190'000 * tiny.size(), true), 150'000u);
    // Without text elements a page keeps more of its elements.
    EXPECT_GT(css::MaxDocumentElements(190'000 * tiny.size(), false),
              css::MaxDocumentElements(190'000 * tiny.size(), true));
}

TEST(PageParse, PageThatDecodesPastTheFileLimitIsCutThere) {
    // Each byte of windows-1252 above 0x7F takes two or three in UTF-8: the parser's budget is
    // not what cuts this page, the file limit is.
    const std::string html = "<meta charset=windows-1252><style>body{color:#010203}</style><p>" +
                             std::string(kMaxPageFileSize * 2 / 3, '\xe9');
    const PageColors read = Read(html);
    EXPECT_EQ(read.colors[1], 0x010203);
    EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::FileCut, ""}}));
}

// ---- Files

class PageFileTest : public ::testing::Test {
  protected:
    // Returns the full path of the file written in the scratch folder. The tests reuse it to set
    // modification times and as a parent of an impossible path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        return scratch_.Write(name, bytes);
    }
    PageColors ReadFile(const std::string& name) { return ReadPageColors(scratch_.path() / name); }

    ScratchFolder scratch_;
};

TEST_F(PageFileTest, FailuresThrowFileErrorWithErrno) {
    // Returns the errno of the thrown FileError after checking that it names the path, or 0 if the
    // read succeeded.
    const auto error = [](const std::filesystem::path& path) {
        try {
            (void)ReadPageColors(path);
        } catch (const FileError& failure) {
            EXPECT_EQ(failure.path(), path);
            return failure.code().value();
        }
        return 0;
    };
    // A missing file gives ENOENT, the scratch folder itself gives EISDIR, and a path under a
    // regular file gives ENOTDIR.
    EXPECT_EQ(error(scratch_.path() / "missing.html"), ENOENT);
    EXPECT_EQ(error(scratch_.path()), EISDIR);
    EXPECT_EQ(error(Write("site.css", "") / "x.html"), ENOTDIR);
}

// The same markup is written as UTF-16 with each byte order mark, as UTF-8 with its mark, and as a
// sheet with the UTF-8 mark. Each must give the body colour with no notes.
TEST_F(PageFileTest, ByteOrderMarksDecideTheEncoding) {
    const std::u16string page = u"<!doctype html><style>body{color:#010203}</style><p>\U0001F600";
    std::string little = "\xff\xfe";
    std::string big = "\xfe\xff";
    // Each UTF-16 code unit becomes two bytes, low byte first for little-endian and high byte
    // first for big-endian; the emoji contributes a surrogate pair.
    for (char16_t unit : page) {
        little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    Write("le.html", little + "\x00\xd8" + "A");  // an unpaired surrogate, then half a unit
    Write("be.html", big);
    Write("utf8.html", "\xef\xbb\xbf<!doctype html><style>body{color:#010203}</style>");
    Write("utf8.css",
          "\xef\xbb\xbf"
          "body{color:#010203}");
    for (const char* name : {"le.html", "be.html", "utf8.html", "utf8.css"}) {
        const PageColors read = ReadFile(name);
        EXPECT_EQ(read.colors[1], 0x010203) << name;
        EXPECT_TRUE(read.notes.empty()) << name;
    }
}

// The upper-case .CSS extension is still read as a sheet, and in standards mode. The hashless
// 123456 is ignored and text stays black, while the import and the :visited rule apply.
TEST_F(PageFileTest, StyleSheetAloneIsAStandardsModePage) {
    Write("alone.CSS", "@import 'more.css'; body{color:123456} a:visited{color:#040404}");
    Write("more.css", "html{background:#0a0a0a}");
    const PageColors read = ReadFile("alone.CSS");
    ExpectColors(read, {0x0a0a0a, 0x000000, 0x0000ee, 0x040404, 0xff0000});
}

// The links use a percent-encoded space followed by a query and a fragment, a mixed-case rel list
// with extra spaces, an absolute path, a file URL through '..', and a backslash separator. Every
// sheet must be found, so no note remains.
TEST_F(PageFileTest, LinkedSheetsAreFoundAsABrowserFindsLocalFiles) {
    Write("css/a b.css", "body{background:#0a0000}");
    Write("css/text.css", "body{color:#000b00}");
    Write("css/link.css", "a{color:#00000c}");
    Write("sub/active.css", "a:active{color:#0d0d0d}");
    Write("page.html",
          "<!doctype html><link rel=stylesheet href='css/a%20b.css?v=3#top'>"
          "<link rel='Icon  StyleSheet' href='" +
              (scratch_.path() / "css" / "text.css").string() +
              "'><link rel=stylesheet href='file://" + (scratch_.path() / "css").string() +
              "/../css/link.css'><link rel=stylesheet href='sub\\active.css'>");
    // Only a{} sets the link, so vlink takes the same colour.
    const PageColors read = ReadFile("page.html");
    ExpectColors(read, {0x0a0000, 0x000b00, 0x00000c, 0x00000c, 0x0d0d0d});
    EXPECT_TRUE(read.notes.empty()) << ::testing::PrintToString(read.notes.list());
}

TEST_F(PageFileTest, BaseHrefMovesRelativeAddresses) {
    Write("sub/text.css", "body{color:#000b00}");
    Write("page.html", "<link rel=stylesheet href=text.css><base href='sub/'>");
    EXPECT_EQ(ReadFile("page.html").colors[1], 0x000b00);
}

// An alternate sheet with a title, a disabled link, print media, a non-CSS type, an icon rel and
// an empty href: none applies, and none is reported.
TEST_F(PageFileTest, SheetsThatDoNotApply) {
    Write("red.css", "body{color:#ff0000}");
    Write("page.html",
          "<link rel='alternate stylesheet' title=Other href=red.css>"
          "<link rel=stylesheet disabled href=red.css>"
          "<link rel=stylesheet media=print href=red.css>"
          "<link rel=stylesheet type=text/plain href=red.css>"
          "<link rel=icon href=red.css><link rel=stylesheet href=''>");
    const PageColors read = ReadFile("page.html");
    ExpectColors(read, kDefaults);
    EXPECT_TRUE(read.notes.empty()) << ::testing::PrintToString(read.notes.list());
}

TEST_F(PageFileTest, MissingAndRemoteSheetsEndInNotes) {
    // One import is missing, one is remote and one names a folder; the sheet's own body rule comes
    // after them.
    Write("import.css",
          "@import 'gone.css'; @import url(https://example.com/x.css); @import 'folder.css';"
          "body{color:#010101}");
    // A folder named like a sheet, so importing it is reported as unreadable rather than missing.
    std::filesystem::create_directory(scratch_.path() / "folder.css");
    // css/site.css is linked twice but noted once. The data URL is 14 + 200 = 214 characters, and
    // its note keeps the first 80 followed by an ellipsis.
    Write("page.html",
          "<link rel=stylesheet href=css/site.css><link rel=stylesheet href=import.css>"
          "<link rel=stylesheet href='//cdn.example.com/a.css'>"
          "<link rel=stylesheet href='HTTP://example.com/b.css'>"
          "<link rel=stylesheet href='file://host/c.css'>"
          "<link rel=stylesheet href=css/site.css>"
          "<link rel=stylesheet href='data:text/css," +
              std::string(200, 'x') + "'>");
    const PageColors read = ReadFile("page.html");
    // import.css still applies its own rule even though all three of its imports fail.
    EXPECT_EQ(read.colors[1], 0x010101);
    // The page's own links first, then what the sheets import.
    const std::vector<PageNote> expected{
        {NoteKind::SheetMissing, "css/site.css"},
        {NoteKind::SheetNotLocal, "//cdn.example.com/a.css"},
        {NoteKind::SheetNotLocal, "HTTP://example.com/b.css"},
        {NoteKind::SheetNotLocal, "file://host/c.css"},
        {NoteKind::SheetNotLocal, "data:text/css," + std::string(66, 'x') + "…"},
        {NoteKind::SheetMissing, "gone.css"},
        {NoteKind::SheetNotLocal, "https://example.com/x.css"},
        {NoteKind::SheetUnreadable, "folder.css"},
    };
    // The page's own links are noted first, then what the sheets import.
    EXPECT_EQ(read.notes.list(), expected);
}

TEST_F(PageFileTest, SheetsThatAreNoRegularFilesAreNotRead) {
    // A pipe would wait for a writer forever, a device would never end: neither is read.
    const std::filesystem::path pipe = scratch_.path() / "pipe.css";
    // Creates a named pipe where the sheet would be; the test stops if that fails.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Write("page.html",
          "<link rel=stylesheet href=pipe.css><link rel=stylesheet href=/dev/zero>"
          "<style>body{color:#020202}</style>");
    const PageColors read = ReadFile("page.html");
    EXPECT_EQ(read.colors[1], 0x020202);
    // /dev lies outside every site.
    EXPECT_EQ(read.notes.list(),
              (std::vector<PageNote>{{NoteKind::SheetUnreadable, "pipe.css"},
                                     {NoteKind::SheetOutsideSite, "/dev/zero"}}));
}

TEST_F(PageFileTest, RemoteBaseMakesRelativeSheetsRemote) {
    Write("site.css", "body{color:#ff0000}");
    // With a remote base, the relative href is remote too, even though site.css exists beside the
    // page. The note keeps the href as written.
    Write("page.html", "<base href='https://example.com/'><link rel=stylesheet href=site.css>");
    const PageColors read = ReadFile("page.html");
    EXPECT_EQ(read.colors[1], 0x000000);
    EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::SheetNotLocal, "site.css"}}));
}

// a and b import each other, and b imports a twice under two spellings. The reading must end with
// both sheets applied: text from a, link from b.
TEST_F(PageFileTest, ImportCyclesEnd) {
    Write("a.css", "@import 'b.css'; body{color:#0a0a0a}");
    Write("b.css", "@import 'a.css'; @import './a.css'; a{color:#0b0b0b}");
    Write("page.html", "<link rel=stylesheet href=a.css><style>@import 'b.css';</style>");
    const PageColors read = ReadFile("page.html");
    EXPECT_EQ(read.colors[1], 0x0a0a0a);
    EXPECT_EQ(read.colors[2], 0x0b0b0b);
}

TEST_F(PageFileTest, LargeFilesAreCutWithANote) {
    // The sheet is exactly kMaxPageFileSize bytes and ends inside an open comment. It reads with
    // no note.
    std::string sheet = "body{color:#010203}/*";
    sheet.resize(kMaxPageFileSize, 'x');
    Write("exact.css", sheet);
    EXPECT_TRUE(ReadFile("exact.css").notes.empty());
    // The appended bytes close the comment and turn the text red, but they lie past the limit. The
    // cut file keeps #010203, and FileCut names big.css whether the sheet is read directly or
    // through page.html.
    sheet += "*/body{color:#ff0000}";
    Write("big.css", sheet);
    Write("page.html", "<link rel=stylesheet href=big.css>");
    for (const char* name : {"big.css", "page.html"}) {
        const PageColors read = ReadFile(name);
        EXPECT_EQ(read.colors[1], 0x010203) << name;
        EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::FileCut, "big.css"}}));
    }
}

TEST_F(PageFileTest, CacheKeepsASheetWhileItsSizeAndTimeStay) {
    const auto sheet = Write("site.css", "body{color:#010101}");
    Write("page.html", "<link rel=stylesheet href=site.css>");
    // One cache is shared by every call of the lambda below, so later reads can reuse the first
    // one's parsed sheet.
    StyleSheetCache cache;
    const auto read = [&] {
        return ReadPageColors(scratch_.path() / "page.html", &cache).colors[1];
    };
    EXPECT_EQ(read(), 0x010101);

    // Saves the time, rewrites the sheet at the same length and restores the time, so both size
    // and time match the cached entry.
    const auto time = std::filesystem::last_write_time(sheet);
    Write("site.css", "body{color:#020202}");
    std::filesystem::last_write_time(sheet, time);
    EXPECT_EQ(read(), 0x010101);  // same size and time: taken as unchanged

    // Only the time changes, and the sheet is read again.
    std::filesystem::last_write_time(sheet, time + std::chrono::seconds(1));
    EXPECT_EQ(read(), 0x020202);
    // Two trailing spaces change the size while the time stays what the cache last saw, so the new
    // content is read.
    Write("site.css", "body{color:#030303}  ");
    std::filesystem::last_write_time(sheet, time + std::chrono::seconds(1));
    EXPECT_EQ(read(), 0x030303);
}

// A @scope without a start scopes to the parent of the sheet's <link>: each page's own, though the
// cache keeps one sheet for both.
TEST_F(PageFileTest, CachedSheetScopesToEachPagesOwnLink) {
    Write("site.css", "@scope { :scope { color: #0b0b0b } }");
    Write("in_body.html", "<!doctype html><body><link rel=stylesheet href=site.css><p>x");
    Write("in_head.html", "<!doctype html><link rel=stylesheet href=site.css><body><p>x");
    StyleSheetCache cache;
    const auto text = [&](const char* page) {
        return ReadPageColors(scratch_.path() / page, &cache).colors[1];
    };
    EXPECT_EQ(text("in_body.html"), 0x0b0b0b);
    // Linked from the head, the scope is the head, so the body is unstyled and its text black.
    EXPECT_EQ(text("in_head.html"), 0x000000);
    // Reading in_body again after in_head shows that the cached sheet kept no scope from the head
    // page.
    EXPECT_EQ(text("in_body.html"), 0x0b0b0b);
}

}  // namespace
}  // namespace colvane
