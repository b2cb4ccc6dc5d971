#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <filesystem>

#include "html_import/body_tag_reader.h"
#include "scheme/body_tag_writer.h"
#include "scheme/contrast.h"
#include "tests/contrast_target.h"
#include "tests/fifo.h"
#include "tests/scratch_folder.h"
#include "tests/window_fixture.h"
#include "window/build_config.h"
#include "window/error_report.h"

namespace colvane::testing {
namespace {

using Rgb = std::array<std::int32_t, 3>;
const char* const kDefaultTag =
    R"(<body bgcolor="#c0d4c0" text="#000000" link="#0000ff" vlink="#c000e0" alink="#c000e0">)";

class CommandTest : public WindowTest {
  protected:
    QString Write(const std::string& name, const std::string& bytes) {
        return QString::fromStdString(scratch_.Write(name, bytes).string());
    }
    void DropFiles(const QStringList& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& file : files) urls.push_back(QUrl::fromLocalFile(file));
        mime.setUrls(urls);
        form->WMDropFiles(mime);
    }

    ScratchFolder scratch_;
    const std::filesystem::path& folder_ = scratch_.path();
};

TEST_F(CommandTest, StartState) {
    EXPECT_EQ(desktop.seeds, 1);
    EXPECT_EQ(TagText(), kDefaultTag);
    EXPECT_EQ(form->scheme(), [] {
        ColorScheme s;
        ClampColors(s);
        return s;
    }());
    EXPECT_EQ(form->savedScheme(), ColorScheme::Zero());
    EXPECT_TRUE(Item("menFull")->isChecked());
    EXPECT_FALSE(Find("btRecall")->isEnabled());
    EXPECT_TRUE(form->acceptDrops());
    for (QWidget* child : form->findChildren<QWidget*>()) {
        // A file dropped anywhere on the window reaches the window, not a number box.
        EXPECT_FALSE(child->acceptDrops()) << child->objectName().toStdString();
    }
    auto* open = form->findChild<OpenDialogState*>("OpenDialog1");
    EXPECT_TRUE(open->existingFilesOnly);
    EXPECT_TRUE(open->hideReadOnly);
    auto* color = form->findChild<ColorDialogState*>("ColorDialog1");
    EXPECT_TRUE(color->fullOpen);
    EXPECT_TRUE(color->solidColorOnly);
    EXPECT_EQ(color->color, QColor(Qt::black));
}

TEST_F(CommandTest, CopyPutsExactlyTheTag) {
    Item("KP1")->trigger();
    EXPECT_EQ(desktop.clipboard, kDefaultTag);
    EXPECT_EQ(desktop.clipboard.size(), 86);
}

TEST_F(CommandTest, BrightnessAndInversionGoThroughTheModeRefresh) {
    Item("U1")->trigger();
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{201, 220, 200}));
    EXPECT_EQ(Box("bgRf")->text(), "201");
    Item("D1")->trigger();
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{193, 212, 192}));
    Item("C2")->trigger();
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{62, 43, 63}));
    EXPECT_EQ(Colour(ColorRole::Link), (Rgb{255, 255, 0}));
    EXPECT_EQ(Bar("liRs")->largeStep(), 8);

    Item("menNN")->trigger();  // (51, 0, 51)
    Item("D1")->trigger();
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{0, 0, 0}));
}

TEST_F(CommandTest, ClickingTheCurrentModeChangesNothing) {
    Box("bgRf")->setText("100");
    Item("menFull")->trigger();
    EXPECT_TRUE(Item("menFull")->isChecked());
    EXPECT_EQ(Component(ColorRole::Back, 0), 100);

    Item("menNN")->trigger();
    Box("bgRf")->setText("100");  // off the levels
    const ColorScheme before = form->scheme();
    Item("menNN")->trigger();
    EXPECT_EQ(form->scheme(), before);
    EXPECT_TRUE(Item("menNN")->isChecked());
    EXPECT_FALSE(Item("menFull")->isChecked());
    EXPECT_EQ(Bar("bgRs")->maximum(), 5);
}

TEST_F(CommandTest, SavedRgb216SchemeComesBackWithItsMode) {
    Item("menNN")->trigger();
    Box("txRf")->setText("100");
    Find<QPushButton>("btMem")->click();
    EXPECT_TRUE(Find("btRecall")->isEnabled());
    Item("menFull")->trigger();
    Box("bgRf")->setText("7");

    desktop.restoreAnswers = {true};
    Find<QPushButton>("btRecall")->click();
    EXPECT_EQ(desktop.confirmations, 1);
    EXPECT_EQ(form->scheme().Mode, ColorMode::Rgb216);
    EXPECT_EQ(form->scheme().RandomRange, 6);
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{153, 204, 153}));
    EXPECT_EQ(Component(ColorRole::Text, 0), 51);  // saved off-level, snapped on restore
    EXPECT_TRUE(Item("menNN")->isChecked());
    EXPECT_FALSE(Item("menFull")->isChecked());
    EXPECT_EQ(Bar("bgRs")->maximum(), 5);
    EXPECT_TRUE(Find("btRecall")->isEnabled());
}

TEST_F(CommandTest, CancelledRestoreChangesNothing) {
    Find<QPushButton>("btMem")->click();
    Box("bgRf")->setText("1");
    const ColorScheme before = form->scheme();
    desktop.restoreAnswers = {false};  // the Cancel button, Esc and the close box alike
    Find<QPushButton>("btRecall")->click();
    EXPECT_EQ(desktop.confirmations, 1);
    EXPECT_EQ(form->scheme(), before);
    EXPECT_TRUE(Find("btRecall")->isEnabled());
}

TEST_F(CommandTest, ColourDialogRemembersTheLastConfirmedColour) {
    desktop.colors = {QColor(10, 20, 30), std::nullopt, QColor(1, 2, 3)};
    Find<Panel>("licP")->clicked();
    EXPECT_EQ(Colour(ColorRole::Link), (Rgb{10, 20, 30}));
    Find<Panel>("bgcP")->clicked();  // cancelled
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{192, 212, 192}));
    Find<Panel>("alcP")->clicked();
    EXPECT_EQ(Colour(ColorRole::Alink), (Rgb{1, 2, 3}));
    EXPECT_EQ(desktop.colorDialogOpenedWith,
              (std::vector<QColor>{Qt::black, QColor(10, 20, 30), QColor(10, 20, 30)}));
    EXPECT_EQ(Find<QGroupBox>("alO")->title(), "ＡＬＩＮＫ 010203");
}

TEST_F(CommandTest, ColourMenuItemsDoWhatTheSwatchesDo) {
    const std::pair<const char*, ColorRole> items[] = {{"KColorBg", ColorRole::Back},
                                                       {"KColorTx", ColorRole::Text},
                                                       {"KColorLi", ColorRole::Link},
                                                       {"KColorVl", ColorRole::Vlink},
                                                       {"KColorAl", ColorRole::Alink}};
    int n = 0;
    for (const auto& [item, role] : items) {
        const ColorScheme before = form->scheme();
        desktop.colors = {QColor(n, 255 - n, n / 2), std::nullopt};
        Item(item)->trigger();
        EXPECT_EQ(Colour(role), (Rgb{n, 255 - n, n / 2})) << item;
        for (ColorRole other : kRoles) {
            if (other == role) continue;
            for (std::size_t c = 0; c < kChannelCount; ++c) {
                EXPECT_EQ(Component(other, c), before.Component(other, c)) << item;
            }
        }
        const ColorScheme picked = form->scheme();
        Item(item)->trigger();  // cancelled
        EXPECT_EQ(form->scheme(), picked) << item;
        n += 40;
    }
    // One dialog for all: it opens with the colour last confirmed, whichever role asked.
    ASSERT_EQ(desktop.colorDialogOpenedWith.size(), 10u);
    EXPECT_EQ(desktop.colorDialogOpenedWith[0], QColor(Qt::black));
    EXPECT_EQ(desktop.colorDialogOpenedWith[3], QColor(40, 215, 20));
    EXPECT_EQ(desktop.colorDialogOpenedWith[9], QColor(160, 95, 80));
}

TEST_F(CommandTest, PickedOffLevelColourStaysInRgb216) {
    Item("menNN")->trigger();
    desktop.colors = {QColor(100, 100, 100)};
    Find<Panel>("bgcP")->clicked();
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{100, 100, 100}));
    EXPECT_EQ(Bar("bgRs")->value(), 1);
    EXPECT_EQ(Bar("bgBs")->value(), 1);
}

TEST_F(CommandTest, PreviewItemsShowAndHideTheirLabels) {
    auto visible = [this](const char* name) { return Find(name)->isVisibleTo(form.get()); };
    Item("VTextMenu")->trigger();
    EXPECT_FALSE(Item("VTextMenu")->isChecked());
    EXPECT_FALSE(visible("TextP"));
    EXPECT_FALSE(visible("Text2P"));
    for (const char* other : {"LinkP", "Link2P", "VlinkP", "Vlink2P", "AlinkP", "Alink2P"}) {
        EXPECT_TRUE(visible(other)) << other;
    }
    EXPECT_EQ(Find("LinkP")->geometry(), QRect(9, 57, 137, 41));
    Item("VTextMenu")->trigger();
    EXPECT_TRUE(visible("TextP"));
    EXPECT_TRUE(visible("Text2P"));

    Item("VAlinkMenu")->trigger();
    EXPECT_FALSE(visible("AlinkP"));
    EXPECT_FALSE(visible("Alink2P"));
    Item("BODYMenu")->trigger();
    EXPECT_TRUE(Item("BODYMenu")->isChecked());
    EXPECT_FALSE(visible("AlinkP"));
    EXPECT_TRUE(visible("TextP"));
}

TEST_F(CommandTest, RandomButtonsCarryDrawsThroughTheSliders) {
    desktop.random = ScriptedRandom({10, 20, 30});
    Find<QPushButton>("vlRb")->click();
    EXPECT_EQ(desktop.random.bounds, (std::vector<std::int32_t>{256, 256, 256}));
    EXPECT_EQ(Colour(ColorRole::Vlink), (Rgb{10, 20, 30}));
    EXPECT_EQ(Box("vlGf")->text(), "20");

    std::vector<std::int32_t> fifteen;
    for (std::int32_t i = 0; i < 15; ++i) fifteen.push_back(i * 10 + 5);
    desktop.random = ScriptedRandom(fifteen);
    Find<QPushButton>("randB")->click();
    EXPECT_EQ(desktop.random.Left(), 0u);
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        EXPECT_EQ(form->scheme().Components[i], fifteen[i]) << i;
    }
}

TEST_F(CommandTest, RandomInRgb216SnapsOnlyWhenALevelMoves) {
    Item("menNN")->trigger();
    Box("bgRf")->setText("100");                 // level 1, off the levels
    desktop.random = ScriptedRandom({1, 4, 3});  // Back's current levels
    Find<QPushButton>("bgRb")->click();
    EXPECT_EQ(desktop.random.bounds, (std::vector<std::int32_t>{6, 6, 6}));
    EXPECT_EQ(Component(ColorRole::Back, 0), 100);

    desktop.random = ScriptedRandom({0, 0, 0, 0, 0, 5, 3, 0, 4, 3, 0, 4, 2, 2, 2});
    Find<QPushButton>("randB")->click();
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{0, 0, 0}));
    for (std::int32_t c : form->scheme().Components) EXPECT_EQ(c % 51, 0);
    EXPECT_EQ(Colour(ColorRole::Alink), (Rgb{102, 102, 102}));
}

TEST_F(CommandTest, LoadingAPageTakesItsColours) {
    desktop.files = {Write("page.html",
                           "<html>\r\n<body bgcolor=\"#ffffff\" text=\"#000000\" link=\"#0000ff\" "
                           "vlink=\"#800080\" alink=\"#ff0000\">\r\n")};
    Item("KHTMLO1")->trigger();
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{255, 255, 255}));
    EXPECT_EQ(Colour(ColorRole::Vlink), (Rgb{128, 0, 128}));
    EXPECT_EQ(Colour(ColorRole::Alink), (Rgb{255, 0, 0}));
    EXPECT_EQ(
        TagText(),
        R"(<body bgcolor="#ffffff" text="#000000" link="#0000ff" vlink="#800080" alink="#ff0000">)");
    EXPECT_EQ(desktop.fileDialogFilters,
              (QStringList{"HTMLファイル (*.html *.htm)", "すべてのファイル (*)"}));
    EXPECT_TRUE(desktop.fileDialogExistingOnly);
    EXPECT_TRUE(desktop.messages.isEmpty());

    const ColorScheme before = form->scheme();
    desktop.files = {std::nullopt};
    Item("KHTMLO1")->trigger();
    EXPECT_EQ(form->scheme(), before);
}

TEST_F(CommandTest, LoadInRgb216KeepsOffLevelValues) {
    Item("menNN")->trigger();
    DropFiles({Write("grey.html", "<BODY BGCOLOR=\"#646464\">")});
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{100, 100, 100}));
}

TEST_F(CommandTest, PageWithoutTagSaysSoAndChangesNothing) {
    Box("bgRf")->setText("1");
    const ColorScheme before = form->scheme();
    DropFiles({Write("none.html", "<html><p>no tag</p></html>")});
    EXPECT_EQ(desktop.messages, QStringList{"BODYタグが見つかりません！"});
    EXPECT_EQ(form->scheme(), before);
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(CommandTest, TagWithoutValuesStillRefreshes) {
    Item("BODYMenu")->trigger();
    DropFiles({Write("bare.html", "<body bgcolor=\"white\">")});
    EXPECT_EQ(desktop.foundTags, QStringList{"<BODY BGCOLOR=\"WHITE\">"});
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{192, 212, 192}));
}

TEST_F(CommandTest, FoundTagIsShownInCapitalsBeforeTheColoursChange) {
    Item("BODYMenu")->trigger();
    ColorScheme whileShown;
    desktop.onFoundTag = [&] { whileShown = form->scheme(); };
    const ColorScheme before = form->scheme();
    DropFiles({Write("page.html", "<body text=\"#123456\" class=\"\xe6\x97\xa5\">")});
    EXPECT_EQ(desktop.foundTags, QStringList{"<BODY TEXT=\"#123456\" CLASS=\"日\">"});
    EXPECT_EQ(whileShown, before);
    EXPECT_EQ(Colour(ColorRole::Text), (Rgb{0x12, 0x34, 0x56}));

    desktop.foundTags.clear();
    DropFiles({Write("sjis.html", "<body class=\"\x93\xfa\x96\x7b\">")});  // 日本 in Shift-JIS
    EXPECT_EQ(desktop.foundTags, QStringList{"<BODY CLASS=\"日本\">"});
}

TEST_F(CommandTest, DropLoadsOnlyTheFirstFile) {
    const QString first = Write("a.html", "<body text=\"#010101\">");
    const QString second = Write("b.html", "<body text=\"#020202\">");
    const QString third = Write("c.html", "<body text=\"#030303\">");
    DropFiles({first, second, third});
    EXPECT_EQ(Colour(ColorRole::Text), (Rgb{1, 1, 1}));
}

TEST_F(CommandTest, DropOfAFolderGivesTheErrorReport) {
    Box("bgRf")->setText("1");
    const ColorScheme before = form->scheme();
    DropFiles({QString::fromStdString(folder_.string())});
    EXPECT_EQ(desktop.errors, QStringList{"ﾌｧｲﾙへのｱｸｾｽが拒否されました."});
    EXPECT_EQ(form->scheme(), before);
}

TEST_F(CommandTest, LongPathIsLoadedWhole) {
    std::string deep;
    for (int i = 0; i < 6; ++i) deep += std::string(60, static_cast<char>('a' + i)) + "/";
    const QString file = Write(deep + "page.html", "<body text=\"#0a0b0c\">");
    ASSERT_GT(QFile::encodeName(file).size(), 254);
    DropFiles({file});
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(Colour(ColorRole::Text), (Rgb{10, 11, 12}));
}

TEST_F(CommandTest, UnreadableFileGivesTheErrorReportAndChangesNothing) {
    const ColorScheme before = form->scheme();
    desktop.files = {QString::fromStdString((folder_ / "missing.html").string()),
                     QString::fromStdString((folder_ / "gone" / "missing.html").string())};
    Item("KHTMLO1")->trigger();
    Item("KHTMLO1")->trigger();
    EXPECT_EQ(desktop.errors, (QStringList{"ﾌｧｲﾙが見つかりません.", "不正なﾌｧｲﾙ名です."}));
    EXPECT_EQ(form->scheme(), before);
    EXPECT_FALSE(form->updating());
}

TEST_F(CommandTest, PipeIsRefusedWithoutWaitingForAWriter) {
    Box("bgRf")->setText("1");
    const ColorScheme before = form->scheme();
    const Fifo pipe(folder_ / "page.html");
    desktop.files = {QString::fromStdString(pipe.path().string())};
    Item("KHTMLO1")->trigger();
    DropFiles({QString::fromStdString(pipe.path().string())});
    EXPECT_EQ(desktop.errors, (QStringList{"ﾌｧｲﾙではありません.", "ﾌｧｲﾙではありません."}));
    EXPECT_EQ(form->scheme(), before);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST(ErrorReport, FullStopOnlyAfterCharactersBeyondTheFullStop) {
    auto text = [](auto failure) { return ErrorReportText(std::make_exception_ptr(failure)); };
    EXPECT_EQ(text(FileError(EIO, "/x")), "I/O ｴﾗｰ (5)");
    EXPECT_EQ(text(FileError(EMFILE, "/x")), "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます.");
    EXPECT_EQ(text(std::runtime_error("stopped.")), "stopped.");
    EXPECT_EQ(text(std::runtime_error("stopped")), "stopped.");
}

TEST_F(CommandTest, VersionHomePageAndExit) {
    Item("miAbout")->trigger();
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].startsWith("Colvane"));
    EXPECT_TRUE(desktop.messages[0].contains(QLatin1String(build::kVersion)));
    Item("miPage")->trigger();
    EXPECT_EQ(desktop.openedUrls, std::vector<QUrl>{QUrl(QString::fromLatin1(build::kHomePage))});
    form->show();
    Item("Exit1")->trigger();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace colvane::testing

namespace colvane::testing {
namespace {

const char* const kAskToMoveBackground =
    "この背景色では「リンク／テキスト "
    "3:1」を満たす色がありません。背景色も最小限変えて調整しますか？";

TEST_F(CommandTest, FixContrastAsksBeforeItMovesTheBackground) {
    // On the default background the links cannot stand 3:1 from the text.
    struct Case {
        Answer answer;
        const char* name;
        bool backMoved;
        bool targetMet;
    };
    const Case cases[] = {{Answer::No, "いいえ", false, false},
                          {Answer::Yes, "はい", true, true},
                          {Answer::Cancel, "キャンセル", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const ColorScheme before = form->scheme();
        desktop.questions.clear();
        desktop.answers = {c.answer};
        Item("KFixContrast")->trigger();
        EXPECT_EQ(desktop.questions, QStringList{QString::fromUtf8(kAskToMoveBackground)});
        EXPECT_TRUE(desktop.messages.isEmpty());
        EXPECT_EQ(Colour(ColorRole::Back) != (Rgb{192, 212, 192}), c.backMoved);
        EXPECT_EQ(MeetsContrastTarget(form->scheme()), c.targetMet);
        // キャンセル gives up the whole fix: not one colour moves, and nothing is undone.
        EXPECT_EQ(form->scheme() == before, c.answer == Answer::Cancel);
        EXPECT_EQ(Item("KUndo")->isEnabled(), c.answer != Answer::Cancel);
        if (c.answer == Answer::Cancel) continue;
        for (ColorRole role :
             {ColorRole::Text, ColorRole::Link, ColorRole::Vlink, ColorRole::Alink}) {
            EXPECT_GE(ContrastRatio(form->scheme().Composite(role),
                                    form->scheme().Composite(ColorRole::Back)),
                      kAaRatio);
        }
        EXPECT_EQ(TagText().toStdString(), BuildBodyTag(form->scheme()));
        EXPECT_EQ(Bar("liRs")->largeStep(), 8);  // the mode was applied
    }
}

TEST_F(CommandTest, FixContrastWithLockedColoursInEachOthersWayChangesNothing) {
    for (const char* box : {"bgRf", "bgGf", "bgBf"}) Box(box)->setText("255");
    for (const char* box : {"txRf", "txGf", "txBf", "liRf", "liGf", "liBf"}) Box(box)->setText("0");
    FixSetting("KLockText")->click();
    FixSetting("KLockLink")->click();
    const ColorScheme before = form->scheme();
    Item("KFixContrast")->trigger();
    EXPECT_TRUE(desktop.questions.isEmpty());
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].contains(QStringLiteral("「リンク／テキスト 3:1」")))
        << desktop.messages[0].toStdString();
    EXPECT_EQ(form->scheme(), before);
}

TEST_F(CommandTest, FixContrastFollowsItsSettings) {
    // Grey text on white with blue links: kept grey by default, any colour with 最小の変化; a
    // locked link stays.
    auto run = [this](std::initializer_list<const char*> settings) {
        SetUp();
        for (const char* box : {"bgRf", "bgGf", "bgBf"}) Box(box)->setText("255");
        for (const char* box : {"txRf", "txGf", "txBf"}) Box(box)->setText("153");  // #999999
        for (const char* setting : settings) FixSetting(setting)->click();
        Item("KFixContrast")->trigger();
        EXPECT_TRUE(MeetsContrastTarget(form->scheme()));
        return Colour(ColorRole::Text);
    };
    const Rgb kept = run({});
    EXPECT_TRUE(kept[0] == kept[1] && kept[1] == kept[2]);
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{255, 255, 255}));
    const Rgb least = run({"KFixLeastChange"});
    EXPECT_FALSE(least[0] == least[1] && least[1] == least[2]);
    EXPECT_TRUE(Find<QAbstractButton>("KFixLeastChange")->isChecked());
    EXPECT_FALSE(Find<QAbstractButton>("KFixKeepHue")->isChecked());
    run({"KLockVlink"});
    EXPECT_EQ(Colour(ColorRole::Vlink), (Rgb{192, 0, 224}));
}

TEST_F(CommandTest, FixContrastMovesTheColoursAndShowsThem) {
    for (const char* box : {"bgRf", "bgGf", "bgBf"}) Box(box)->setText("255");
    for (const char* box : {"txRf", "txGf", "txBf"}) Box(box)->setText("89");  // #595959
    Item("KFixContrast")->trigger();
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_TRUE(MeetsContrastTarget(form->scheme()));
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{255, 255, 255}));
    EXPECT_EQ(Box("txRf")->text(), QString::number(Component(ColorRole::Text, 0)));
    EXPECT_EQ(Bar("liBs")->value(), Component(ColorRole::Link, 2));
    EXPECT_EQ(TagText().toStdString(), BuildBodyTag(form->scheme()));

    const ColorScheme fixed = form->scheme();
    Item("KFixContrast")->trigger();  // met already: nothing moves, nothing is said
    EXPECT_EQ(form->scheme(), fixed);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(CommandTest, FixContrastInRgb216ChoosesAmongTheLevels) {
    Item("menNN")->trigger();
    for (const char* box : {"bgRf", "bgGf", "bgBf"}) Box(box)->setText("255");
    Box("txRf")->setText("100");  // off the levels
    Item("KFixContrast")->trigger();
    EXPECT_TRUE(MeetsContrastTarget(form->scheme()));
    for (std::int32_t c : form->scheme().Components) EXPECT_EQ(c % 51, 0);
    EXPECT_TRUE(Item("menNN")->isChecked());
}

}  // namespace
}  // namespace colvane::testing
