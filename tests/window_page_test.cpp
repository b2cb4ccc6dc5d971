#include <QProgressDialog>
#include <QtTest/QTest>
#include <filesystem>

#include "scheme/body_tag_writer.h"
#include "tests/fifo.h"
#include "tests/scratch_folder.h"
#include "tests/window_fixture.h"

namespace colvane::testing {
namespace {

using Rgb = std::array<std::int32_t, 3>;

class PageCommandTest : public WindowTest {
  protected:
    QString Write(const std::string& name, const std::string& bytes) {
        return QString::fromStdString(scratch_.Write(name, bytes).string());
    }
    /// Chooses the file in ページの表示色を読み込み and waits until the reading is taken in.
    void ReadPage(const QString& file) {
        desktop.files = {file};
        Item("KPageO1")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->readingPage(); }));
    }
    std::array<Rgb, kRoleCount> Colours() const {
        std::array<Rgb, kRoleCount> colours{};
        for (ColorRole role : kRoles) colours[RoleIndex(role)] = Colour(role);
        return colours;
    }

    ScratchFolder scratch_;
};

constexpr char kStyledPage[] =
    "<!doctype html><style>html{background:#102030;color:#405060}"
    "a{color:#708090}a:visited{color:#0a0b0c}a:active{color:#a0b0c0}</style><body>";

const QString kNoDark =
    QStringLiteral("このページにはダーク配色がありません。ダーク配色はそのままです");

TEST_F(PageCommandTest, AllFiveRolesTakeTheColoursThePageShows) {
    const ColorScheme dark = form->darkScheme();
    ReadPage(Write("page.html", kStyledPage));
    EXPECT_EQ(Colours(), (std::array<Rgb, kRoleCount>{{{0x10, 0x20, 0x30},
                                                       {0x40, 0x50, 0x60},
                                                       {0x70, 0x80, 0x90},
                                                       {0x0a, 0x0b, 0x0c},
                                                       {0xa0, 0xb0, 0xc0}}}));
    EXPECT_EQ(TagText(), R"(<body bgcolor="#102030" text="#405060" link="#708090" )"
                         R"(vlink="#0a0b0c" alink="#a0b0c0">)");
    // The page has no dark scheme: the dark one stays, and the notes say so.
    EXPECT_EQ(form->darkScheme(), dark);
    EXPECT_EQ(desktop.messages, QStringList{kNoDark});
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(desktop.fileDialogName, "PageOpenDialog");
    EXPECT_EQ(
        desktop.fileDialogFilters,
        (QStringList{"HTML・CSSファイル (*.html *.htm *.xhtml *.css)", "すべてのファイル (*)"}));
    EXPECT_TRUE(desktop.fileDialogExistingOnly);

    // The classic import keeps its own dialog, and so its own last file.
    desktop.files = {std::nullopt};
    Item("KHTMLO1")->trigger();
    EXPECT_EQ(desktop.fileDialogName, "OpenDialog1");
}

TEST_F(PageCommandTest, PageWithoutColoursGivesTheBrowserDefaults) {
    ReadPage(Write("plain.html", "<p>text"));
    EXPECT_EQ(Colours(),
              (std::array<Rgb, kRoleCount>{
                  {{255, 255, 255}, {0, 0, 0}, {0, 0, 0xee}, {0x55, 0x1a, 0x8b}, {255, 0, 0}}}));
}

TEST_F(PageCommandTest, CancelChangesNothing) {
    const ColorScheme before = form->scheme();
    desktop.files = {std::nullopt};
    Item("KPageO1")->trigger();
    EXPECT_EQ(form->scheme(), before);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(PageCommandTest, Rgb216ModeKeepsOffLevelColours) {
    Item("menNN")->trigger();
    ReadPage(Write("grey.css", "html{background:#646464}"));
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{100, 100, 100}));
    EXPECT_EQ(form->scheme().Mode, ColorMode::Rgb216);
}

TEST_F(PageCommandTest, NotesAreListedInOneMessageAfterTheColoursChange) {
    ReadPage(Write("notes.html",
                   "<link rel=stylesheet href=missing.css>"
                   "<link rel=stylesheet href=https://example.com/site.css>"
                   "<body bgcolor=#123456>"));
    EXPECT_EQ(desktop.messages, QStringList{"スタイルシートが見つかりません: missing.css\n"
                                            "ローカルにないスタイルシートは読み込みません: "
                                            "https://example.com/site.css\n" +
                                            kNoDark});
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{0x12, 0x34, 0x56}));
}

/// A reading of the page's text elements, each shown colour on white unless given.
PageColors WithText(std::vector<std::pair<HexColor, HexColor>> shownOnBackground,
                    TextFlags flagsOfLast = 0) {
    PageColors page;
    for (const auto& [shown, background] : shownOnBackground) {
        TextElement& element = page.elements.emplace_back();
        element.color = element.shownColor = element.surroundingColor = shown;
        element.background = background;
    }
    if (!page.elements.empty()) page.elements.back().flags = flagsOfLast;
    return page;
}

TEST_F(PageCommandTest, ANoteCountsTheTextElementsThatFallShortInEachReading) {
    const QString page = Write("page.html", "<p>x");
    const auto readAs = [this, &page](PageSchemes schemes) {
        desktop.readPage = [schemes](const std::filesystem::path&) {
            PageImport import;
            import.schemes = schemes;
            return import;
        };
        desktop.messages.clear();
        ReadPage(page);
        return desktop.messages;
    };
    const QString kTail =
        QStringLiteral("（ページは5色のほかにも色を使っています。colvane-check で一覧できます）");
    // Pale grey falls short; a flagged element is left to review, not counted.
    PageSchemes light;
    light.light = WithText(
        {{0x000000, 0xFFFFFF}, {0xBBBBBB, 0xFFFFFF}, {0xCCCCCC, 0xFFFFFF}, {0xDDDDDD, 0xFFFFFF}},
        kTextOverImage);
    EXPECT_EQ(readAs(light),
              QStringList{"AAのコントラスト比に届かない文字要素があります: ライト配色 2 個" +
                          kTail + "\n" + kNoDark});

    // With a dark scheme, the readings that fall short are named; the dark one here alone.
    PageSchemes both;
    both.light = WithText({{0x000000, 0xFFFFFF}});
    both.dark = WithText({{0xEEEEEE, 0x121212}, {0x333333, 0x121212}});
    both.hasDarkScheme = true;
    EXPECT_EQ(
        readAs(both),
        QStringList{"AAのコントラスト比に届かない文字要素があります: ダーク配色 1 個" + kTail});

    // Nothing falls short: no note. Red on black is 5.25:1, but far darker to a protan reader,
    // as the window's simulation rates it.
    PageSchemes red;
    red.light = WithText({{0xFF0000, 0x000000}});
    EXPECT_EQ(readAs(red), QStringList{kNoDark});
    Item("VVisionProtan")->trigger();
    EXPECT_EQ(readAs(red),
              QStringList{"AAのコントラスト比に届かない文字要素があります: ライト配色 1 個" +
                          kTail + "\n" + kNoDark});
}

TEST_F(PageCommandTest, UnreadableFileGivesTheErrorReportAndChangesNothing) {
    Box("bgRf")->setText("1");
    const ColorScheme before = form->scheme();
    ReadPage(QString::fromStdString((scratch_.path() / "missing.html").string()));
    ReadPage(QString::fromStdString(scratch_.path().string()));
    EXPECT_EQ(desktop.errors,
              (QStringList{"ﾌｧｲﾙが見つかりません.", "ﾌｧｲﾙへのｱｸｾｽが拒否されました."}));
    EXPECT_EQ(form->scheme(), before);
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_FALSE(form->updating());
}

TEST_F(PageCommandTest, PipeIsRefusedWithoutWaitingForAWriter) {
    Box("bgRf")->setText("1");
    const ColorScheme before = form->scheme();
    const Fifo pipe(scratch_.path() / "page.html");
    ReadPage(QString::fromStdString(pipe.path().string()));
    EXPECT_EQ(desktop.errors, QStringList{"ﾌｧｲﾙではありません."});
    EXPECT_EQ(form->scheme(), before);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

}  // namespace
}  // namespace colvane::testing
