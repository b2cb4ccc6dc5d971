#include "html_import/body_tag_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "tests/scratch_folder.h"

namespace colvane {
namespace {

using std::string_literals::operator""s;

std::string Lines(int count, const std::string& ending) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "<p>filler line</p>" + ending;
    return out;
}

struct FindCase {
    const char* name;
    std::string bytes;
    std::optional<std::string> tag;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindBodyTagTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindBodyTagTest, FindsTheTagText) {
    EXPECT_EQ(FindBodyTagIn(std::string_view(GetParam().bytes)), GetParam().tag);
}

TEST_P(FindBodyTagTest, GivesTheSameTextWhateverTheReadSizes) {
    // A reader that hands out one to seven bytes at a time moves every match across reads.
    std::string_view rest = GetParam().bytes;
    std::size_t turn = 0;
    const ByteReader trickle = [&](std::span<char> into) {
        const std::size_t n = std::min({into.size(), rest.size(), turn++ % 7 + 1});
        std::copy_n(rest.data(), n, into.data());
        rest.remove_prefix(n);
        return n;
    };
    EXPECT_EQ(FindBodyTagIn(trickle), GetParam().tag);
}

const std::string k160 = "<BODY BGCOLOR=\"#102030\" " + std::string(135, 'X') + ">";
const std::string k161 = "<BODY BGCOLOR=\"#102030\" " + std::string(136, 'X') + ">";
static_assert(sizeof("<BODY BGCOLOR=\"#102030\" ") - 1 + 135 + 1 == 160);

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FindBodyTagTest,
    ::testing::Values(
        FindCase{"empty", "", std::nullopt},
        FindCase{"no_tag", "<html><head></head>\r\n<p>x</p>\r\n", std::nullopt},
        FindCase{"mid_line", "<HTML><HEAD></HEAD><BODY BGCOLOR=\"#102030\">\r\n<p>",
                 "<BODY BGCOLOR=\"#102030\">"},
        FindCase{"upper_cased", "<body bgcolor=\"#c0d4c0\">", "<BODY BGCOLOR=\"#C0D4C0\">"},
        FindCase{"line_129", Lines(128, "\r\n") + "<body>\r\n", "<BODY>"},
        FindCase{"line_130", Lines(129, "\r\n") + "<body>\r\n", std::nullopt},
        FindCase{"cr_only_lines_129", Lines(128, "\r") + "<body>", "<BODY>"},
        FindCase{"cr_only_lines_130", Lines(129, "\r") + "<body>", std::nullopt},
        FindCase{"empty_lines_count", std::string(129, '\r') + "<body>", std::nullopt},
        FindCase{"lf_only_is_one_line", Lines(300, "\n") + "<body text=\"#000000\">",
                 "<BODY TEXT=\"#000000\">"},
        FindCase{"crlf_ends_the_tag", "<BODY BGCOLOR=\"#FFFFFF\"\r\nTEXT=\"#000000\">",
                 "<BODY BGCOLOR=\"#FFFFFF\""},
        FindCase{"lf_continues_the_tag", "<BODY BGCOLOR=\"#FFFFFF\"\nTEXT=\"#000000\">",
                 "<BODY BGCOLOR=\"#FFFFFF\"\nTEXT=\"#000000\">"},
        FindCase{"ctrl_z_before_tag", "<html>\x1A<body>", std::nullopt},
        FindCase{"ctrl_z_ends_the_line", "<body bgcolor=\"#123456\"\x1A>",
                 "<BODY BGCOLOR=\"#123456\""},
        FindCase{"ctrl_z_after_cr", "<p>\r\x1A\r<body>", std::nullopt},
        FindCase{"spaced", "< body bgcolor=\"#102030\">", "< BODY BGCOLOR=\"#102030\">"},
        FindCase{"two_blanks", "<  body bgcolor=\"#102030\">", std::nullopt},
        FindCase{"tab", "<\tbody>", std::nullopt},
        FindCase{"unspaced_wins", "< BODY A><BODY B>", "<BODY B>"},
        FindCase{"unspaced_wins_far", "< BODY A>" + std::string(5000, 'x') + "<BODY B>",
                 "<BODY B>"},
        FindCase{"first_spaced", "< BODY A>< BODY B>\r<BODY C>", "< BODY A>"},
        FindCase{"start_of_longer_word", "<p><bodyguard>", "<BODYGUARD>"},
        FindCase{"in_a_comment", "<!-- <body x> -->\r<body y>", "<BODY X>"},
        FindCase{"no_closing_bracket", "<body bgcolor=\"#102030\"\r\n>",
                 "<BODY BGCOLOR=\"#102030\""},
        FindCase{"exactly_160", k160, k160}, FindCase{"161_is_cut", k161, k161.substr(0, 159)},
        FindCase{"long_line_is_cut", "<body " + std::string(400, 'y'),
                 "<BODY " + std::string(153, 'Y')},
        FindCase{"only_a_to_z_upper", "<body \xe3\x81\x82\xb5>", "<BODY \xe3\x81\x82\xb5>"},
        FindCase{"late_in_long_line", std::string(300000, 'a') + "<b<br><body>", "<BODY>"},
        FindCase{"lt_at_the_end", "<p><", std::nullopt},
        FindCase{"cut_body", "<bod", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

struct ApplyCase {
    const char* name;
    std::string tag;
    std::array<HexColor, 5> expected;  // -1: the role keeps its start colour
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class ApplyBodyTagTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyBodyTagTest, SetsTheRolesWithUsableValues) {
    ColorScheme scheme;
    SetRoleHex(scheme, ColorRole::Back, 0x111111);
    SetRoleHex(scheme, ColorRole::Text, 0x222222);
    SetRoleHex(scheme, ColorRole::Link, 0x333333);
    SetRoleHex(scheme, ColorRole::Vlink, 0x444444);
    SetRoleHex(scheme, ColorRole::Alink, 0x555555);
    const ColorScheme before = scheme;
    ApplyBodyTag(scheme, GetParam().tag);
    EXPECT_EQ(scheme.Composites, before.Composites);  // no clamp here
    for (ColorRole role : kRoles) {
        ColorScheme expected = before;
        const HexColor want = GetParam().expected[RoleIndex(role)];
        if (want != kInvalidHex) SetRoleHex(expected, role, want);
        for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
            EXPECT_EQ(scheme.Component(role, ch), expected.Component(role, ch))
                << "role " << RoleIndex(role);
        }
    }
}

constexpr HexColor kKeep = kInvalidHex;

INSTANTIATE_TEST_SUITE_P(
    Tags, ApplyBodyTagTest,
    ::testing::Values(
        ApplyCase{
            "all_five",
            R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#800080" ALINK="#FF0000">)",
            {0xFFFFFF, 0x000000, 0x0000FF, 0x800080, 0xFF0000}},
        ApplyCase{"link_not_inside_vlink",
                  R"(<BODY VLINK="#800080" LINK="#0000FF">)",
                  {kKeep, kKeep, 0x0000FF, 0x800080, kKeep}},
        ApplyCase{"missing_names_stay",
                  R"(<BODY TEXT="#000000">)",
                  {kKeep, 0x000000, kKeep, kKeep, kKeep}},
        ApplyCase{"text_not_inside_other_words",
                  R"(<BODY ONCONTEXTMENU="#123456" BACKGROUND="TEXTURE.GIF" TEXT="#00FF00">)",
                  {kKeep, 0x00FF00, kKeep, kKeep, kKeep}},
        ApplyCase{"value_must_be_its_own",
                  "<BODY TEXT=X LINK=#0000FF>",
                  {kKeep, kKeep, 0x0000FF, kKeep, kKeep}},
        ApplyCase{"blanks_around_equals",
                  R"(<BODY BGCOLOR = "#C0D4C0">)",
                  {0xC0D4C0, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{"blanks_push_hash_out_of_window",
                  R"(<BODY BGCOLOR  =  "#C0D4C0">)",
                  {kKeep, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{"unquoted", "<BODY BGCOLOR=#102030>", {0x102030, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{
            "single_quotes", "<BODY\tBGCOLOR='#102030'>", {0x102030, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{
            "two_quotes", R"(<BODY BGCOLOR=""#102030">)", {kKeep, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{"line_feed_before_name",
                  "<BODY BGCOLOR=\"#FFFFFF\"\nTEXT=\"#000000\">",
                  {0xFFFFFF, 0x000000, kKeep, kKeep, kKeep}},
        ApplyCase{"short_value", R"(<BODY BGCOLOR="#FFF">)", {kKeep, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{"named_value",
                  R"(<BODY BGCOLOR="WHITE" TEXT="#000000">)",
                  {kKeep, 0x000000, kKeep, kKeep, kKeep}},
        ApplyCase{
            "malformed_value", R"(<BODY BGCOLOR="#12345G">)", {kKeep, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{"later_hash_in_window",
                  "<BODY BGCOLOR=RED TEXT=#000000>",
                  {kKeep, 0x000000, kKeep, kKeep, kKeep}},
        ApplyCase{"hash_last_byte_of_window",
                  "<BODY LINK=         #0000FF>",
                  {kKeep, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{"value_cut_by_tag_end", "<BODY LINK=#0000", {kKeep, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{"name_without_equals_then_real",
                  "<BODY TEXT TEXT=#ABCDEF>",
                  {kKeep, 0xABCDEF, kKeep, kKeep, kKeep}},
        ApplyCase{"bare_tag", "<BODY>", {kKeep, kKeep, kKeep, kKeep, kKeep}},
        ApplyCase{
            "spaced_tag", "< BODY ALINK=\"#FF0000\">", {kKeep, kKeep, kKeep, kKeep, 0xFF0000}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ApplyBodyTag, ANameBeyondTheCutCountsAsMissing) {
    const std::string page = "<body " + std::string(150, 'x') + " text=\"#000000\">";
    const std::optional<std::string> tag = FindBodyTagIn(std::string_view(page));
    ASSERT_TRUE(tag);
    ASSERT_EQ(tag->size(), kCutTagLength);
    ColorScheme scheme;
    const ColorScheme before = scheme;
    ApplyBodyTag(scheme, *tag);
    EXPECT_EQ(scheme, before);
}

struct HexCase {
    std::string text;
    HexColor value;
};
class HexToColorTest : public ::testing::TestWithParam<HexCase> {};
TEST_P(HexToColorTest, ReadsSixCapitalHexDigits) {
    EXPECT_EQ(HexToColor(GetParam().text), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(Texts, HexToColorTest,
                         ::testing::Values(HexCase{"C0D4C0", 0xC0D4C0}, HexCase{"c0d4c0", -1},
                                           HexCase{"C0D4C", -1}, HexCase{"", -1},
                                           HexCase{"C0D4C0FF", 0xC0D4C0},
                                           HexCase{"FFFFFF", 0xFFFFFF}, HexCase{"000000", 0},
                                           HexCase{"12345G", -1}, HexCase{" 12345", -1},
                                           HexCase{"0x1234", -1}));

class TempFolder : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        return scratch_.Write(name, bytes);
    }
    int ErrorOf(const std::filesystem::path& path) {
        try {
            (void)FindBodyTag(path);
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().category(), std::generic_category());
            return error.code().value();
        }
        ADD_FAILURE() << "no error for " << path;
        return 0;
    }
    testing::ScratchFolder scratch_;
    const std::filesystem::path& folder_ = scratch_.path();
};

TEST_F(TempFolder, ReadsAFile) {
    EXPECT_EQ(FindBodyTag(Write("page.html", "<html>\r\n<body text=\"#000000\">\r\n")),
              "<BODY TEXT=\"#000000\">");
    EXPECT_EQ(FindBodyTag(Write("empty.html", "")), std::nullopt);
}

TEST_F(TempFolder, FailuresCarryTheSystemError) {
    EXPECT_EQ(ErrorOf(folder_ / "missing.html"), ENOENT);
    EXPECT_EQ(ErrorOf(folder_ / "no-folder" / "page.html"), ENOENT);
    EXPECT_EQ(ErrorOf(folder_), EISDIR);
    const std::filesystem::path file = Write("page.html", "<body>");
    EXPECT_EQ(ErrorOf(file / "page.html"), ENOTDIR);
}

TEST_F(TempFolder, PipesAndDevicesFailAtOnce) {
    const std::filesystem::path fifo = folder_ / "fifo.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf(fifo), EINVAL);
    // /dev/zero holds no tag and never ends.
    EXPECT_EQ(ErrorOf("/dev/zero"), EINVAL);
    EXPECT_EQ(ErrorOf("/dev/null"), EINVAL);
    EXPECT_EQ(FileErrorText(EINVAL, fifo), "ﾌｧｲﾙではありません");
}

TEST_F(TempFolder, ErrorTexts) {
    const std::filesystem::path file = Write("page.html", "<body>");
    EXPECT_EQ(FileErrorText(ENOENT, folder_ / "missing.html"), "ﾌｧｲﾙが見つかりません");
    EXPECT_EQ(FileErrorText(ENOENT, folder_ / "no-folder" / "page.html"), "不正なﾌｧｲﾙ名です");
    EXPECT_EQ(FileErrorText(ENOENT, ""), "不正なﾌｧｲﾙ名です");
    EXPECT_EQ(FileErrorText(ENOTDIR, file / "x"), "不正なﾌｧｲﾙ名です");
    EXPECT_EQ(FileErrorText(ENAMETOOLONG, file), "不正なﾌｧｲﾙ名です");
    EXPECT_EQ(FileErrorText(EMFILE, file), "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます");
    EXPECT_EQ(FileErrorText(ENFILE, file), "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます");
    EXPECT_EQ(FileErrorText(EACCES, file), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    EXPECT_EQ(FileErrorText(EPERM, file), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    EXPECT_EQ(FileErrorText(EISDIR, folder_), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    EXPECT_EQ(FileErrorText(EIO, file), "I/O ｴﾗｰ (5)");
}

TEST(FindBodyTag, AReadFailureReachesTheCaller) {
    int calls = 0;
    const ByteReader failing = [&](std::span<char> into) -> std::size_t {
        if (++calls == 2) throw std::system_error(EIO, std::generic_category());
        std::fill_n(into.data(), 10, 'a');
        return 10;
    };
    EXPECT_THROW((void)FindBodyTagIn(failing), std::system_error);
}

}  // namespace
}  // namespace colvane
