#include "check/page_check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/note_text.h"
#include "scheme/body_tag_writer.h"

namespace colvane::check {
namespace {

using Json = nlohmann::ordered_json;

PageColors Page(HexColor back, HexColor text, HexColor link, HexColor vlink, HexColor alink) {
    PageColors page;
    page.colors = {back, text, link, vlink, alink};
    return page;
}

CheckOptions Options(ContrastLevel level, ColorVision vision = ColorVision::Normal,
                     bool fix = false) {
    CheckOptions options;
    options.level = level;
    options.vision = vision;
    options.fix = fix;
    return options;
}

std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// ---- Rating ---------------------------------------------------------------------------------

struct RatingCase {
    const char* name;
    PageColors page;
    CheckOptions options;
    bool passes;
    std::vector<bool> meets;  // the seven pairs in panel order
};
class RatingTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingTest, EachPairAgainstTheTargetOfTheLevel) {
    const RatingCase& c = GetParam();
    const PageCheck check = CheckPage(c.page, c.options);
    EXPECT_EQ(check.passes, c.passes);
    std::vector<bool> meets;
    for (const PairRating& rating : check.pairs) meets.push_back(rating.meets);
    EXPECT_EQ(meets, c.meets);
    EXPECT_FALSE(check.fix.has_value());
}

// Grey #767676 is 4.54:1 on white and 4.62:1 against black; #777777 is 4.48:1 on white; #595959
// is 7.00:1 on white and 3.00:1 against black, just below.
INSTANTIATE_TEST_SUITE_P(
    Pages, RatingTest,
    ::testing::Values(RatingCase{"LinksJustAboveAa",
                                 Page(0xFFFFFF, 0x000000, 0x767676, 0x767676, 0x767676),
                                 {},
                                 true,
                                 {true, true, true, true, true, true, true}},
                      RatingCase{"OneLinkJustBelowAa",
                                 Page(0xFFFFFF, 0x000000, 0x767676, 0x777777, 0x767676),
                                 {},
                                 false,
                                 {true, true, false, true, true, true, true}},
                      RatingCase{"AaaAsksSevenOfTheBackPairsOnly",
                                 Page(0xFFFFFF, 0x000000, 0x767676, 0x595959, 0x767676),
                                 Options(ContrastLevel::AAA),
                                 false,
                                 {true, false, true, false, true, false, true}},
                      RatingCase{"BrowserDefaultsFallShortAtAa",
                                 PageColors{},
                                 {},
                                 false,
                                 {true, true, true, false, false, false, true}},
                      // Pure red and green links on black text: far apart for normal vision, the
                      // same grey for an achromat.
                      RatingCase{"AchromatSeesOnlyLuminance",
                                 Page(0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0xFF0000),
                                 Options(ContrastLevel::AA, ColorVision::Achromat),
                                 false,
                                 {true, true, true, true, true, false, true}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Rating, FiguresAreThoseOfTheSimulatedLightBeforeRounding) {
    const PageColors page = Page(0xFFFFFF, 0x000000, 0xFF0000, 0x008000, 0x0000FF);
    for (ColorVision vision : {ColorVision::Normal, ColorVision::Protan, ColorVision::Tritan}) {
        const PageCheck check = CheckPage(page, Options(ContrastLevel::AA, vision));
        const auto luminance = [&](ColorRole role) {
            const std::array<double, 3> seen = SimulateColorVisionLinear(
                SwapRedBlue(static_cast<std::uint32_t>(page.colors[RoleIndex(role)])), vision);
            return LuminanceOfLinear(seen[0], seen[1], seen[2]);
        };
        for (const PairRating& rating : check.pairs) {
            EXPECT_DOUBLE_EQ(rating.ratio, LuminanceRatio(luminance(rating.pair->foreground),
                                                          luminance(rating.pair->background)));
        }
    }
    // Normal vision rates the colours themselves.
    EXPECT_DOUBLE_EQ(CheckPage(page, {}).pairs[1].ratio, ContrastRatio(0x0000FF, 0xFFFFFF));
}

// ---- Fix --------------------------------------------------------------------------------------

PageColors Fixed(const PageCheck& check) {
    PageColors fixed;
    fixed.colors = check.fix->colors;
    return fixed;
}

std::string FixResultOf(const PageCheck& check) {
    return Json::parse(JsonReport("x", check))["fix"]["result"];
}

TEST(Fix, OnlyForAFileThatFallsShortAndItsColoursThenMeetTheTarget) {
    const CheckOptions fixing = Options(ContrastLevel::AA, ColorVision::Normal, true);
    EXPECT_FALSE(CheckPage(Page(0xFFFFFF, 0x000000, 0x767676, 0x767676, 0x767676), fixing).fix);

    const PageCheck check = CheckPage(PageColors{}, fixing);
    ASSERT_TRUE(check.fix.has_value());
    EXPECT_EQ(check.fix->result.outcome, FixOutcome::Met);
    EXPECT_EQ(FixResultOf(check), "met");
    EXPECT_EQ(check.fix->colors[RoleIndex(ColorRole::Back)], 0xFFFFFF);
    EXPECT_TRUE(CheckPage(Fixed(check), {}).passes);
    EXPECT_EQ(check.page.colors, PageColors{}.colors);  // the page's own colours are kept
}

TEST(Fix, AimsAtTheLevelOfTheCheck) {
    // At 7:1 on white no link can also stand 3:1 from the text: text and links then meet the
    // background alone, at 7:1 and not just 4.5:1.
    const PageCheck check =
        CheckPage(PageColors{}, Options(ContrastLevel::AAA, ColorVision::Normal, true));
    ASSERT_TRUE(check.fix.has_value());
    EXPECT_EQ(FixResultOf(check), "links-not-distinct");
    const PageCheck fixed = CheckPage(Fixed(check), Options(ContrastLevel::AAA));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(fixed.pairs[i].meets) << i;
}

TEST(Fix, MidGreyBackgroundLeavesNoLinkDistinctFromTheTextUnlessItMoves) {
    const PageColors page = Page(0x808080, 0x000000, 0x0000FF, 0x0000FF, 0x0000FF);
    CheckOptions options = Options(ContrastLevel::AA, ColorVision::Normal, true);
    const PageCheck kept = CheckPage(page, options);
    EXPECT_EQ(FixResultOf(kept), "links-not-distinct");
    EXPECT_EQ(kept.fix->colors[RoleIndex(ColorRole::Back)], 0x808080);

    options.fixOptions.moveBackground = true;
    const PageCheck moved = CheckPage(page, options);
    EXPECT_EQ(moved.fix->result.outcome, FixOutcome::BackgroundMoved);
    EXPECT_EQ(FixResultOf(moved), "met");
    EXPECT_NE(moved.fix->colors[RoleIndex(ColorRole::Back)], 0x808080);
    EXPECT_TRUE(CheckPage(Fixed(moved), {}).passes);
}

TEST(Fix, LockedColoursStay) {
    CheckOptions options = Options(ContrastLevel::AA, ColorVision::Normal, true);
    options.fixOptions.locked[RoleIndex(ColorRole::Alink)] = true;
    const PageCheck check = CheckPage(PageColors{}, options);
    EXPECT_EQ(check.fix->colors[RoleIndex(ColorRole::Alink)], 0xFF0000);  // 3.99:1 stays
    EXPECT_EQ(FixResultOf(check), "not-met");
}

TEST(Fix, NothingToChangeForNormalVisionIsNoSuccess) {
    // Dark red links meet AA for normal vision, not as a protan sees them.
    const PageColors page = Page(0xFFFFFF, 0x000000, 0xD00000, 0xD00000, 0xD00000);
    ASSERT_TRUE(CheckPage(page, {}).passes);
    const CheckOptions options = Options(ContrastLevel::AA, ColorVision::Protan, true);
    const PageCheck check = CheckPage(page, options);
    ASSERT_TRUE(check.fix.has_value());
    EXPECT_EQ(FixResultOf(check), "not-met");
    EXPECT_NE(
        TextReport("x", check, options, false).find("  修正案: 通常の色覚ではAAを満たしている"),
        std::string::npos);
}

// ---- JSON --------------------------------------------------------------------------------------

TEST(Json, KeysInTheirOrderAndThePairsInPanelOrder) {
    PageColors page = Page(0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0);
    page.origins = {ColorOrigin::BodyAttribute, ColorOrigin::StyleSheet,
                    ColorOrigin::BrowserDefault, ColorOrigin::BodyAttribute,
                    ColorOrigin::StyleSheet};
    page.notes.Add(NoteKind::BackgroundImage);
    const std::string line = JsonReport(
        "site/a b.html", CheckPage(page, Options(ContrastLevel::AA, ColorVision::Normal, true)));
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const Json json = Json::parse(line);
    EXPECT_EQ(KeysOf(json), (std::vector<std::string>{"file", "colors", "origins", "pairs", "pass",
                                                      "notes", "fix"}));
    EXPECT_EQ(json["file"], "site/a b.html");
    EXPECT_EQ(KeysOf(json["colors"]),
              (std::vector<std::string>{"back", "text", "link", "vlink", "alink"}));
    EXPECT_EQ(json["colors"]["back"], "#c0d4c0");
    EXPECT_EQ(json["colors"]["vlink"], "#c000e0");
    EXPECT_EQ(KeysOf(json["origins"]), KeysOf(json["colors"]));
    EXPECT_EQ(json["origins"]["back"], "body-attribute");
    EXPECT_EQ(json["origins"]["text"], "stylesheet");
    EXPECT_EQ(json["origins"]["link"], "default");
    ASSERT_EQ(json["pairs"].size(), kContrastPairs.size());
    for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
        const Json& pair = json["pairs"][i];
        EXPECT_EQ(KeysOf(pair), (std::vector<std::string>{"pair", "ratio", "shown", "verdict"}));
        EXPECT_EQ(pair["pair"], kContrastPairs[i].key);
        EXPECT_EQ(pair["shown"], RatioText(pair["ratio"].get<double>()));
    }
    // Unrounded: 13.41... for #c0d4c0 against black, shown cut to 13.41.
    EXPECT_GT(json["pairs"][0]["ratio"].get<double>(), 13.41);
    EXPECT_LT(json["pairs"][0]["ratio"].get<double>(), 13.42);
    EXPECT_EQ(json["pairs"][0]["verdict"], "AAA");
    EXPECT_EQ(json["pass"], false);
    EXPECT_EQ(json["notes"], Json::array({"背景画像は色として扱いません"}));
    EXPECT_EQ(KeysOf(json["fix"]), (std::vector<std::string>{"result", "colors"}));
    // No link is 3:1 from black text and 4.5:1 from this light background at once.
    EXPECT_EQ(json["fix"]["result"], "links-not-distinct");
}

TEST(Json, VerdictWordsForMachines) {
    const auto verdicts = [](const PageColors& page) {
        const Json json = Json::parse(JsonReport("x", CheckPage(page, {})));
        EXPECT_FALSE(json.contains("fix"));
        std::vector<std::string> words;
        for (const Json& pair : json["pairs"]) words.push_back(pair["verdict"]);
        return words;
    };
    // Text 21; links 4.54, 4.48 and 18.9 on white; against black text 4.62, 4.55 and 1.11.
    EXPECT_EQ(verdicts(Page(0xFFFFFF, 0x000000, 0x767676, 0x777777, 0x111111)),
              (std::vector<std::string>{"AAA", "AA", "large", "AAA", "pass", "pass", "fail"}));
    EXPECT_EQ(verdicts(Page(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF)),
              (std::vector<std::string>{"fail", "fail", "fail", "fail", "fail", "fail", "fail"}));
}

TEST(Json, NamesThatAreNoUtf8GetReplacementCharacters) {
    const std::string file = "site/\xff\xfe-\xe6\x97\xa5\xe6\x9c\xac\n.html";
    const Json page = Json::parse(JsonReport(file, CheckPage(PageColors{}, {})));
    EXPECT_EQ(page["file"], "site/\xEF\xBF\xBD\xEF\xBF\xBD-日本\n.html");
    const std::string error = JsonError(file, "ﾌｧｲﾙが見つかりません.");
    EXPECT_EQ(error.find('\n'), error.size() - 1);  // the newline of the name is escaped
    const Json json = Json::parse(error);
    EXPECT_EQ(KeysOf(json), (std::vector<std::string>{"file", "error"}));
    EXPECT_EQ(json["error"], "ﾌｧｲﾙが見つかりません.");
}

// ---- Text --------------------------------------------------------------------------------------

TEST(Text, NotesInWords) {
    const struct {
        PageNote note;
        const char* words;
    } cases[] = {
        {{NoteKind::FileCut, ""}, "大きすぎるため先頭の 32 MiB だけ読みました"},
        {{NoteKind::FileCut, "big.css"}, "大きすぎるため先頭の 32 MiB だけ読みました: big.css"},
        {{NoteKind::PageCut, ""}, "ページが大きすぎるため先頭の一部だけ読みました"},
        {{NoteKind::SheetValuesCut, ""}, "値が多すぎるスタイルシートは途中までだけ読みました"},
        {{NoteKind::SheetNotLocal, "//cdn/a.css"},
         "ローカルにないスタイルシートは読み込みません: //cdn/a.css"},
        {{NoteKind::SheetMissing, "a.css"}, "スタイルシートが見つかりません: a.css"},
        {{NoteKind::SheetUnreadable, "a.css"}, "スタイルシートを読み込めません: a.css"},
        {{NoteKind::ImportTooDeep, "15.css"}, "入れ子の深すぎる @import は読み込みません: 15.css"},
        {{NoteKind::TooManyImports, ""}, "@import が多すぎるため残りは読み込みません"},
        {{NoteKind::ImportCycle, "x.css"}, "循環する @import は読み込みません: x.css"},
        {{NoteKind::BackgroundImage, ""}, "背景画像は色として扱いません"},
        {{NoteKind::EmptyFile, ""}, "空のファイルです"},
        {{NoteKind::BinaryFile, ""}, "バイナリファイルのようです（NULバイトを含みます）"},
        {{NoteKind::MatchingCut, ""},
         "セレクタの照合が上限（2500万手順）に達したため、残りの照合を打ち切りました"},
    };
    for (const auto& test : cases) EXPECT_EQ(NoteText(test.note), test.words);
}

TEST(Text, TheFirstHundredNotesThenHowManyMore) {
    PageColors page = Page(0xFFFFFF, 0x000000, 0x0000EE, 0x551A8B, 0xFF0000);
    for (int i = 1; i <= 250; ++i)
        page.notes.Add(NoteKind::SheetMissing, std::to_string(i) + ".css");
    const PageCheck check = CheckPage(page, {});
    const std::string text = TextReport("x", check, {}, false);
    EXPECT_NE(text.find("注記: スタイルシートが見つかりません: 100.css\n  注記: ほか 150 件\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("101.css"), std::string::npos);
    const Json notes = Json::parse(JsonReport("x", check))["notes"];
    ASSERT_EQ(notes.size(), 101u);
    EXPECT_EQ(notes[99], "スタイルシートが見つかりません: 100.css");
    EXPECT_EQ(notes[100], "ほか 150 件");
}

TEST(Text, TheReportOfOnePage) {
    PageColors page = Page(0xFFFFFF, 0x333333, 0x0000EE, 0x551A8B, 0xFF0000);
    page.origins[1] = ColorOrigin::StyleSheet;
    page.origins[4] = ColorOrigin::BodyAttribute;
    page.notes.Add(NoteKind::SheetMissing, "note\none");
    const CheckOptions options = Options(ContrastLevel::AA, ColorVision::Deutan);
    EXPECT_EQ(TextReport("site/index.html", CheckPage(page, options), options, false),
              "site/index.html: AA 不適合\n"
              "  背景      #ffffff  初期値\n"
              "  テキスト  #333333  スタイルシート\n"
              "  リンク    #0000ee  初期値\n"
              "  Ｖリンク  #551a8b  初期値\n"
              "  Ａリンク  #ff0000  BODY属性\n"
              "  コントラスト比（2型色覚）\n"
              "    テキスト            12.63  AAA\n"
              "    リンク               9.39  AAA\n"
              "    Ｖリンク            10.50  AAA\n"
              "    Ａリンク             3.26  大きな文字\n"
              "    リンク／テキスト     1.34  不適合\n"
              "    Ｖリンク／テキスト   1.20  不適合\n"
              "    Ａリンク／テキスト   3.86  適合\n"
              "  注記: スタイルシートが見つかりません: note\\none\n");
}

TEST(Text, TheFixAsACssRuleBlock) {
    const CheckOptions options = Options(ContrastLevel::AA, ColorVision::Normal, true);
    const PageCheck check = CheckPage(PageColors{}, options);
    const std::string text = TextReport("a.html", check, options, false);
    const std::size_t block = text.find("  修正案（AAを満たす最小の変更）:\n");
    ASSERT_NE(block, std::string::npos);
    ColorScheme fixed;
    for (ColorRole role : kRoles) SetRoleHex(fixed, role, check.fix->colors[RoleIndex(role)]);
    ClampColors(fixed);
    const std::string expected = BuildCss(fixed);
    std::string indented;
    for (std::size_t start = 0; start < expected.size();) {
        const std::size_t end = expected.find('\n', start) + 1;
        indented += "    " + expected.substr(start, end - start);
        start = end;
    }
    EXPECT_EQ(text.substr(block + std::string("  修正案（AAを満たす最小の変更）:\n").size()),
              indented);
}

TEST(Text, ColouredOnlyWhenAsked) {
    const CheckOptions options;
    const PageCheck check = CheckPage(PageColors{}, options);
    const std::string colored = TextReport("a.html", check, options, true);
    EXPECT_NE(colored.find("\x1b[48;2;255;255;255m"), std::string::npos);  // the back swatch
    EXPECT_NE(colored.find("\x1b[1;31m 3.99  大きな文字\x1b[0m"), std::string::npos);
    EXPECT_NE(colored.find("\x1b[1;31m不適合\x1b[0m"), std::string::npos);
}

struct PrintableCase {
    std::string text;
    std::string shown;
    std::size_t width;
};
class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, EscapesWhatCouldDisturbATerminal) {
    EXPECT_EQ(PrintableText(GetParam().text), GetParam().shown);
    EXPECT_EQ(DisplayWidth(GetParam().shown), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrintableTest,
    ::testing::Values(PrintableCase{"plain name.html", "plain name.html", 15},
                      PrintableCase{"a\nb\tc\rd", "a\\nb\\tc\\rd", 10},
                      PrintableCase{"\x1b[2Jx", "\\x1b[2Jx", 8},
                      PrintableCase{"\xff\xc3", "\\xff\\xc3", 8},
                      PrintableCase{"\xc0\xaf", "\\xc0\\xaf", 8},            // overlong "/"
                      PrintableCase{"\xed\xa0\x80", "\\xed\\xa0\\x80", 12},  // a surrogate
                      PrintableCase{"\xc2\x85", "\\xc2\\x85", 8},            // C1 control NEL
                      PrintableCase{"日本語.html", "日本語.html", 11},
                      PrintableCase{"ﾌｧｲﾙ", "ﾌｧｲﾙ", 4},
                      PrintableCase{"Ｖリンク／テキスト", "Ｖリンク／テキスト", 18}));

}  // namespace
}  // namespace colvane::check
