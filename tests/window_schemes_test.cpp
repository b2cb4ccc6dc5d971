// The light and the dark scheme in one window: which one the controls show, the commands that act
// on it, the derivation, the page command for both (off the GUI thread), the copies and the
// history's named steps.
#include <QApplication>
#include <QCursor>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtTest/QTest>
#include <functional>
#include <random>

#include "scheme/body_tag_writer.h"
#include "scheme/scheme_derivation.h"
#include "tests/scratch_folder.h"
#include "tests/window_fixture.h"
#include "window/contrast_panel.h"

namespace colvane::testing {
namespace {

class SchemesTest : public WindowTest {
  protected:
    void TearDown() override {
        desktop.pages->Release();
        QThreadPool::globalInstance()->waitForDone();
    }
    QString Write(const std::string& name, const std::string& bytes) {
        return QString::fromStdString(scratch_.Write(name, bytes).string());
    }
    void StartPage(const QString& file) {
        desktop.files = {file};
        Item("KPageO1")->trigger();
    }
    void ReadPage(const QString& file) {
        StartPage(file);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->readingPage(); }));
    }
    QString Heading() const { return Find<ContrastPanel>("ContrastPanel")->title(); }
    RatingLine* Other() const { return Find<RatingLine>("ctOther"); }

    ScratchFolder scratch_;
};

ColorScheme ClassicDefault() {
    ColorScheme scheme;
    ClampColors(scheme);
    return scheme;
}

TEST_F(SchemesTest, TheDarkItemShowsTheOtherSchemeInEveryControl) {
    const ColorScheme light = ClassicDefault();
    const ColorScheme dark = DeriveScheme(light, SchemeTone::Dark);
    EXPECT_EQ(form->lightScheme(), light);
    EXPECT_EQ(form->darkScheme(), dark);
    EXPECT_EQ(form->scheme(), light);
    EXPECT_EQ(Heading(), "コントラスト比");
    EXPECT_EQ(Other()->text(), "ダーク: AA 適合");

    Item("VDarkMenu")->trigger();
    EXPECT_EQ(form->shownTone(), SchemeTone::Dark);
    EXPECT_EQ(form->scheme(), dark);
    EXPECT_EQ(Box("bgRf")->text(), QString::number(dark.Component(ColorRole::Back, 0)));
    EXPECT_EQ(Bar("txGs")->value(), dark.Component(ColorRole::Text, 1));
    const PackedColor back = dark.Composite(ColorRole::Back);
    EXPECT_EQ(Find<Panel>("bgcP")->palette().color(QPalette::Window),
              QColor(RedOf(back), GreenOf(back), BlueOf(back)));
    EXPECT_EQ(TagText().toStdString(), BuildBodyTag(dark));
    EXPECT_EQ(Heading(), "コントラスト比（ダーク）");
    EXPECT_EQ(Other()->text(), "ライト: Ｖリンク 3.10 不適合");
    EXPECT_TRUE(Other()->fails());
    EXPECT_EQ(Item("KDeriveScheme")->text(), "ライト配色を作成(&K)");
    Item("VVisionDeutan")->trigger();
    EXPECT_EQ(Heading(), "コントラスト比（ダーク・2型色覚）");

    Item("VDarkMenu")->trigger();
    EXPECT_EQ(form->scheme(), light);
    EXPECT_EQ(Box("bgRf")->text(), "192");
    EXPECT_EQ(Heading(), "コントラスト比（2型色覚）");
    EXPECT_EQ(Item("KDeriveScheme")->text(), "ダーク配色を作成(&K)");
    EXPECT_FALSE(form->history().CanUndo());  // showing the other scheme is no step
}

TEST_F(SchemesTest, TheLineBelowThePanelRatesAtTheLevelChosenInTheFixSettings) {
    FixSetting("KFixAaa")->click();
    EXPECT_EQ(Other()->text(), "ダーク: リンク 5.71 不適合");
    EXPECT_TRUE(Other()->fails());
    FixSetting("KFixAa")->click();
    EXPECT_EQ(Other()->text(), "ダーク: AA 適合");
}

struct CommandCase {
    const char* name;
    std::function<void()> run;
};

TEST_F(SchemesTest, CommandsActOnTheSchemeShownAndUndoShowsItAgain) {
    const CommandCase cases[] = {
        {"inversion", [this] { Item("C2")->trigger(); }},
        {"brighter", [this] { Item("U1")->trigger(); }},
        {"216 colours", [this] { Item("menNN")->trigger(); }},
        {"fix", [this] { Item("KFixContrast")->trigger(); }},
        {"random",
         [this] {
             desktop.random = ScriptedRandom({1, 2, 3});
             Find<QPushButton>("txRb")->click();
         }},
        {"typing", [this] { Box("liGf")->setText("99"); }},
        {"recall",
         [this] {
             Item("VDarkMenu")->trigger();  // the light scheme goes into memory
             Find<QPushButton>("btMem")->click();
             Item("VDarkMenu")->trigger();
             desktop.restoreAnswers = {true};
             Find<QPushButton>("btRecall")->click();
         }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The light scheme made to meet the target, so that the fix has work on the dark one.
        Box("txRf")->setText("255");
        Item("VDarkMenu")->trigger();
        Box("bgRf")->setText("200");
        const ColorScheme light = form->lightScheme(), dark = form->darkScheme();
        c.run();
        EXPECT_EQ(form->shownTone(), SchemeTone::Dark);
        EXPECT_EQ(form->lightScheme(), light);
        const ColorScheme changed = form->darkScheme();
        ASSERT_NE(changed, dark);
        Item("VDarkMenu")->trigger();  // undone while the light scheme is shown
        Item("KUndo")->trigger();
        EXPECT_EQ(form->shownTone(), SchemeTone::Dark);
        EXPECT_EQ(form->scheme(), dark);
        EXPECT_EQ(form->lightScheme(), light);
        EXPECT_EQ(Box("bgRf")->text(), "200");
        Item("VDarkMenu")->trigger();
        Item("KRedo")->trigger();
        EXPECT_EQ(form->shownTone(), SchemeTone::Dark);
        EXPECT_EQ(form->scheme(), changed);
    }
}

TEST_F(SchemesTest, DerivingMakesTheOtherSchemeAndShowsIt) {
    Item("C2")->trigger();  // a light scheme of its own: white text on dark grey-green
    Item("VContrastMenu")->trigger();
    const ColorScheme light = form->lightScheme(), dark = form->darkScheme();
    Item("KDeriveScheme")->trigger();
    EXPECT_EQ(form->shownTone(), SchemeTone::Dark);
    EXPECT_EQ(form->lightScheme(), light);
    EXPECT_EQ(form->scheme(), DeriveScheme(light, SchemeTone::Dark));
    EXPECT_EQ(Item("KUndo")->text(), "元に戻す（ダーク配色を作成）(&U)");

    // With the dark scheme shown the item makes the light one from it, at the fix's level.
    FixSetting("KFixAaa")->click();
    const ColorScheme derived = form->scheme();
    Item("KDeriveScheme")->trigger();
    EXPECT_EQ(form->shownTone(), SchemeTone::Light);
    EXPECT_EQ(form->scheme(), DeriveScheme(derived, SchemeTone::Light, ContrastLevel::AAA));
    EXPECT_EQ(form->darkScheme(), derived);

    Item("KUndo")->trigger();
    Item("KUndo")->trigger();
    EXPECT_EQ(form->shownTone(), SchemeTone::Dark);
    EXPECT_EQ(form->lightScheme(), light);
    EXPECT_EQ(form->darkScheme(), dark);
}

struct NameCase {
    const char* undo;
    std::function<void()> run;
};

TEST_F(SchemesTest, UndoAndRedoNameTheirStep) {
    const NameCase cases[] = {
        {"元に戻す（色反転）(&U)", [this] { Item("C2")->trigger(); }},
        {"元に戻す（コントラストを自動調整）(&U)", [this] { Item("KFixContrast")->trigger(); }},
        {"元に戻す（背景の赤成分）(&U)", [this] { Box("bgRf")->setText("7"); }},
        {"元に戻す（リンクの青成分）(&U)", [this] { Bar("liBs")->setValue(3); }},
        {"元に戻す（色を選択 テキスト）(&U)",
         [this] {
             desktop.colors = {QColor(1, 2, 3)};
             Item("KColorTx")->trigger();
         }},
        {"元に戻す（乱数設定）(&U)",
         [this] {
             desktop.random = ScriptedRandom(std::vector<std::int32_t>(15, 9));
             Find<QPushButton>("randB")->click();
         }},
        {"元に戻す（色形式 ＲＧＢ６段階２１６色）(&U)", [this] { Item("menNN")->trigger(); }},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.undo);
        SetUp();
        EXPECT_EQ(Item("KUndo")->text(), "元に戻す(&U)");
        c.run();
        EXPECT_EQ(Item("KUndo")->text(), QString::fromUtf8(c.undo));
        EXPECT_EQ(Item("KRedo")->text(), "やり直し(&R)");
        Item("KUndo")->trigger();
        QString redo = QString::fromUtf8(c.undo).replace("元に戻す", "やり直し");
        EXPECT_EQ(Item("KRedo")->text(), redo.replace("(&U)", "(&R)"));
        EXPECT_EQ(Item("KUndo")->text(), "元に戻す(&U)");
        EXPECT_EQ(Item("KUndo")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    }
}

/// A page with a light and a dark scheme, as the reading gives it.
PageImport TwoSchemePage(const std::filesystem::path&) {
    PageImport page;
    page.schemes.light.colors = {0xFAFAF0, 0x202020, 0x1040C0, 0x602080, 0xC02020};
    page.schemes.dark.colors = {0x101418, 0xE0E0E0, 0x80B0FF, 0xC090F0, 0xFF9090};
    page.schemes.hasDarkScheme = true;
    return page;
}

TEST_F(SchemesTest, APageWithADarkSchemeSetsBothAndTheyComeBackThroughCopyAndUndo) {
    desktop.readPage = TwoSchemePage;
    const ColorScheme light = form->lightScheme(), dark = form->darkScheme();
    Item("VDarkMenu")->trigger();
    ReadPage(Write("two.html", "<body>"));
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(form->shownTone(), SchemeTone::Dark);
    EXPECT_EQ(TagText(), R"(<body bgcolor="#101418" text="#e0e0e0" link="#80b0ff" )"
                         R"(vlink="#c090f0" alink="#ff9090">)");
    const ColorScheme readLight = form->lightScheme(), readDark = form->darkScheme();
    EXPECT_EQ(BuildBodyTag(readLight), R"(<body bgcolor="#fafaf0" text="#202020" )"
                                       R"(link="#1040c0" vlink="#602080" alink="#c02020">)");

    Item("KPCss")->trigger();
    const std::string css = desktop.clipboard.toStdString();
    EXPECT_EQ(css, BuildCss(readLight, readDark));
    EXPECT_NE(css.find("a:link { color: light-dark(#1040c0, #80b0ff); }"), std::string::npos)
        << css;
    Item("KP1")->trigger();  // the classic tag is the light scheme's, whichever is shown
    EXPECT_EQ(desktop.clipboard.toStdString(), BuildBodyTag(readLight));

    EXPECT_EQ(form->history().UndoCount(), 1u);
    Item("KUndo")->trigger();
    EXPECT_EQ(form->lightScheme(), light);
    EXPECT_EQ(form->darkScheme(), dark);
    Item("KRedo")->trigger();
    EXPECT_EQ(form->lightScheme(), readLight);
    EXPECT_EQ(form->darkScheme(), readDark);

    // The copied CSS read back as a page gives the light scheme again.
    desktop.readPage = ReadPageImport;
    Item("C2")->trigger();
    ReadPage(Write("copied.css", css));
    EXPECT_EQ(form->lightScheme(), readLight);
}

TEST_F(SchemesTest, WhatIsNoPageChangesNothingAndSaysWhy) {
    std::mt19937 random(26);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    static const char kPngHead[] =
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
    const std::string png(kPngHead, sizeof kPngHead - 1);
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"empty.html", "", "空のファイルです"},
        {"image.png", png, "バイナリファイルのようです（NULバイトを含みます）"},
        {"noise.html", noise, "バイナリファイルのようです（NULバイトを含みます）"},
        {"nul.css", std::string("body{color:red}\0", 16),
         "バイナリファイルのようです（NULバイトを含みます）"},
    };
    Item("C2")->trigger();
    const SchemePair before{form->lightScheme(), form->darkScheme()};
    const std::size_t steps = form->history().UndoCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.messages.clear();
        ReadPage(Write(c.name, c.bytes));
        EXPECT_EQ(desktop.messages, QStringList{QString::fromUtf8(c.said)});
        EXPECT_EQ((SchemePair{form->lightScheme(), form->darkScheme()}), before);
        EXPECT_EQ(form->history().UndoCount(), steps);
        EXPECT_TRUE(desktop.errors.isEmpty());
    }
}

TEST_F(SchemesTest, ALongReadingKeepsTheWindowResponsiveAndCanBeCancelled) {
    const ColorScheme light = form->lightScheme();
    const QString page = Write("page.html", "<body bgcolor=#123456>");
    desktop.pages->Hold();
    StartPage(page);
    EXPECT_TRUE(form->readingPage());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The event loop runs on while the page is held: the progress box comes up by itself.
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        progress = form->findChild<QProgressDialog*>("PageProgress");
        return progress != nullptr && progress->isVisible();
    }));
    EXPECT_EQ(desktop.pages->Entered(), 1);
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "キャンセル");
    Box("txRf")->setText("5");  // the window still takes commands
    const ColorScheme typed = form->lightScheme();
    EXPECT_NE(typed, light);

    cancel->click();
    EXPECT_FALSE(form->readingPage());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    desktop.pages->Release();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);  // the reading's end is delivered, and dropped
    EXPECT_EQ(form->lightScheme(), typed);
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_FALSE(form->findChild<QProgressDialog*>("PageProgress") &&
                 form->findChild<QProgressDialog*>("PageProgress")->isVisible());

    // Let through, the same reading is taken in and the box goes.
    desktop.pages->Hold();
    StartPage(page);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        progress = form->findChild<QProgressDialog*>("PageProgress");
        return progress != nullptr && progress->isVisible();
    }));
    desktop.pages->Release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->readingPage(); }));
    EXPECT_EQ(Colour(ColorRole::Back), (std::array<std::int32_t, 3>{0x12, 0x34, 0x56}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SchemesTest, ClosingTheWindowWhileAPageIsReadIsSafe) {
    desktop.pages->Hold();
    StartPage(Write("page.html", "<body bgcolor=#123456>"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return desktop.pages->Entered() == 1; }));
    form->close();
    form.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    desktop.pages->Release();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

}  // namespace
}  // namespace colvane::testing
