#include <QActionGroup>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest/QTest>
#include <cmath>

#include "tests/window_fixture.h"
#include "window/layout.h"

namespace colvane::testing {
namespace {

struct ControlFact {
    std::string name;
    const char* className;
    QRect rect;  // relative to the parent control
    QString caption;
};

std::vector<ControlFact> ExpectedControls() {
    std::vector<ControlFact> facts{
        {"BackP", "colvane::Panel", {4, 8, 320, 241}, ""},
        {"TextP", "colvane::Panel", {9, 9, 137, 41}, "Text"},
        {"LinkP", "colvane::Panel", {9, 57, 137, 41}, "Link"},
        {"VlinkP", "colvane::Panel", {9, 105, 137, 41}, "VLink"},
        {"AlinkP", "colvane::Panel", {9, 161, 137, 41}, "ALink"},
        {"Text2P", "colvane::Panel", {161, 9, 137, 41}, "テキストの色"},
        {"Link2P", "colvane::Panel", {161, 57, 137, 41}, "リンクの色"},
        {"Vlink2P", "colvane::Panel", {161, 105, 137, 41}, "Ｖリンクの色"},
        {"Alink2P", "colvane::Panel", {161, 161, 137, 41}, "Ａリンクの色"},
        {"TagF", "QPlainTextEdit", {4, 272, 320, 41}, ""},
        {"btMem", "QPushButton", {240, 328, 75, 25}, "記憶（&M）"},
        {"btRecall", "QPushButton", {240, 376, 75, 25}, "再生（&L）"},
        {"randB", "QPushButton", {216, 440, 99, 25}, "乱数設定（&R）"},
        {"ContrastPanel", "colvane::ContrastPanel", {4, 320, 206, 152}, "コントラスト比"},
    };
    const char* captions[] = {"ＢＡＣＫ c0d4c0", "ＴＥＸＴ 000000", "ＬＩＮＫ 0000ff",
                              "ＶＬＩＮＫ c000e0", "ＡＬＩＮＫ c000e0"};
    for (ColorRole role : kRoles) {
        const std::size_t r = RoleIndex(role);
        const int top = static_cast<int>(r) * 96;
        facts.push_back({ControlName(role, "O"),
                         "colvane::GroupBox",
                         {332, top, 364, 89},
                         QString::fromUtf8(captions[r])});
        facts.push_back({ControlName(role, "Rf"), "QLineEdit", {58, 16, 45, 18}, ""});
        facts.push_back({ControlName(role, "Gf"), "QLineEdit", {58, 40, 45, 18}, ""});
        facts.push_back({ControlName(role, "Bf"), "QLineEdit", {58, 64, 45, 18}, ""});
        facts.push_back({ControlName(role, "Rs"), "colvane::Slider", {108, 16, 190, 17}, ""});
        facts.push_back({ControlName(role, "Gs"), "colvane::Slider", {108, 40, 190, 17}, ""});
        facts.push_back({ControlName(role, "Bs"), "colvane::Slider", {108, 64, 190, 17}, ""});
        facts.push_back({ControlName(role, "Rb"), "QPushButton", {306, 56, 50, 25}, "乱数"});
        facts.push_back({ControlName(role, "cP"), "colvane::Panel", {306, 16, 50, 33}, ""});
        const int first = 3 + static_cast<int>(r) * 3;
        const char* labels[] = {"赤成分", "緑成分", "青成分"};
        for (int c = 0; c < 3; ++c) {
            facts.push_back({"Panel" + std::to_string(first + c),
                             "colvane::Panel",
                             {1, 16 + 24 * c, 56, 20},
                             QString::fromUtf8(labels[c])});
        }
    }
    return facts;
}

QString Caption(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    return {};
}

TEST_F(WindowTest, EveryControlHasItsNameKindPlaceAndCaption) {
    for (const ControlFact& fact : ExpectedControls()) {
        QWidget* widget = Find(fact.name.c_str());
        if (widget == nullptr) continue;
        EXPECT_STREQ(widget->metaObject()->className(), fact.className) << fact.name;
        EXPECT_EQ(widget->geometry(), fact.rect) << fact.name;
        EXPECT_EQ(Caption(widget), fact.caption) << fact.name;
    }
}

TEST_F(WindowTest, ClientAreaIsFixedAt698By482BelowTheMenuBar) {
    EXPECT_EQ(form->clientArea()->size(), QSize(698, 482));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->windowTitle(), "Colvane");
    EXPECT_EQ(form->objectName(), "Form1");
    form->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(form->clientArea()->size(), QSize(698, 482));
    EXPECT_EQ(Find("bgO")->geometry(), QRect(332, 0, 364, 89));
}

TEST_F(WindowTest, FontsAreTheJapaneseGothicAtTheirPixelHeights) {
    struct FontFact {
        const char* name;
        int pixels;
        bool underline;
    };
    for (const FontFact& f :
         {FontFact{"bgRf", 12, false}, FontFact{"TagF", 12, false}, FontFact{"TextP", 24, false},
          FontFact{"LinkP", 24, true}, FontFact{"AlinkP", 24, true}, FontFact{"Text2P", 13, false},
          FontFact{"Vlink2P", 13, true}, FontFact{"Panel3", 12, false}}) {
        const QFont font = Find(f.name)->font();
        EXPECT_EQ(font.family(), "ＭＳ Ｐゴシック") << f.name;
        EXPECT_EQ(font.pixelSize(), f.pixels) << f.name;
        EXPECT_EQ(font.underline(), f.underline) << f.name;
        EXPECT_EQ(QFontInfo(font).family(), "IPAPGothic") << f.name;
    }
}

struct MenuFact {
    const char* name;
    const char* caption;
    const char* parent;
    bool checkable;
    bool checked;
    const char* keys = "";
    bool enabled = true;
};

TEST_F(WindowTest, MenusHaveTheirCaptionsOrderAndStates) {
    const MenuFact facts[] = {
        {"KF1", "ファイル(&F)", "MainMenu1", false, false},
        {"KHTMLO1", "HTMLファイル読み込み(&O)", "KF1", false, false},
        {"KPageO1", "ページの表示色を読み込み(&P)...", "KF1", false, false},
        {"N1", "", "KF1", false, false},
        {"Exit1", "終了(&X)", "KF1", false, false},
        {"Edit1", "編集(&E)", "MainMenu1", false, false},
        {"KUndo", "元に戻す(&U)", "Edit1", false, false, "Ctrl+Z", false},
        {"KRedo", "やり直し(&R)", "Edit1", false, false, "Ctrl+Y, Ctrl+Shift+Z", false},
        {"N3", "", "Edit1", false, false},
        {"KP1", "現在の設定をコピー(&C)", "Edit1", false, false},
        {"KPCss", "CSSとしてコピー(&S)", "Edit1", false, false},
        {"N4", "", "Edit1", false, false},
        {"KColorMenu", "色を選択(&K)", "Edit1", false, false},
        {"KColorBg", "背景(&B)...", "KColorMenu", false, false},
        {"KColorTx", "テキスト(&T)...", "KColorMenu", false, false},
        {"KColorLi", "リンク(&L)...", "KColorMenu", false, false},
        {"KColorVl", "Ｖリンク(&V)...", "KColorMenu", false, false},
        {"KColorAl", "Ａリンク(&A)...", "KColorMenu", false, false},
        {"KScreenMenu", "画面から色を取得(&G)", "Edit1", false, false},
        {"KScreenBg", "背景(&B)", "KScreenMenu", false, false, "Ctrl+Shift+B"},
        {"KScreenTx", "テキスト(&T)", "KScreenMenu", false, false, "Ctrl+Shift+T"},
        {"KScreenLi", "リンク(&L)", "KScreenMenu", false, false, "Ctrl+Shift+L"},
        {"KScreenVl", "Ｖリンク(&V)", "KScreenMenu", false, false, "Ctrl+Shift+V"},
        {"KScreenAl", "Ａリンク(&A)", "KScreenMenu", false, false, "Ctrl+Shift+A"},
        {"C1", "変換（&C）", "MainMenu1", false, false},
        {"U1", "背景明度アップ(&U)", "C1", false, false},
        {"D1", "背景明度ダウン（&D）", "C1", false, false},
        {"C2", "色反転（&C）", "C1", false, false},
        {"KDeriveScheme", "ダーク配色を作成(&K)", "C1", false, false},
        {"N2", "", "C1", false, false},
        {"KFixContrast", "コントラストを自動調整(&A)", "C1", false, false},
        {"KFixSettings", "自動調整の設定(&O)...", "C1", false, false},
        {"Show1", "表示(&V)", "MainMenu1", false, false},
        {"VTextMenu", "テキスト(&T)", "Show1", true, true},
        {"VLinkMenu", "リンク(&L)", "Show1", true, true},
        {"VVlinkMenu", "Ｖリンク(&V)", "Show1", true, true},
        {"VAlinkMenu", "Ａリンク(&A)", "Show1", true, true},
        {"BODYMenu", "読み込んだBODYタグ(&B)", "Show1", true, false},
        {"VContrastMenu", "コントラスト比(&R)", "Show1", true, true},
        {"N7", "", "Show1", false, false},
        {"VDarkMenu", "ダーク配色(&D)", "Show1", true, false, "Ctrl+D"},
        {"N8", "", "Show1", false, false},
        {"VVisionMenu", "色覚シミュレーション(&S)", "Show1", false, false},
        {"VVisionNormal", "通常の色覚(&N)", "VVisionMenu", true, true},
        {"VVisionProtan", "1型色覚(&P)", "VVisionMenu", true, false},
        {"VVisionDeutan", "2型色覚(&D)", "VVisionMenu", true, false},
        {"VVisionTritan", "3型色覚(&T)", "VVisionMenu", true, false},
        {"VVisionAchromat", "1色覚(&A)", "VVisionMenu", true, false},
        {"VZoomMenu", "拡大表示(&Z)", "Show1", false, false},
        {"VZoom100", "100%(&1)", "VZoomMenu", true, true},
        {"VZoom125", "125%(&2)", "VZoomMenu", true, false},
        {"VZoom150", "150%(&3)", "VZoomMenu", true, false},
        {"VZoom200", "200%(&4)", "VZoomMenu", true, false},
        {"KO1", "設定(&O)", "MainMenu1", false, false},
        {"KC1", "色形式(&C)", "KO1", false, false},
        {"menFull", "フルカラー(&F)", "KC1", true, true},
        {"menNN", "ＲＧＢ６段階２１６色(&N)", "KC1", true, false},
        {"mHelp", "バージョン情報(&A)", "MainMenu1", false, false},
        {"miAbout", "バージョン情報（&A）", "mHelp", false, false},
        {"miPage", "作者サイト「Tessarin」（&H）", "mHelp", false, false},
    };
    std::map<std::string, std::vector<std::string>> order;
    for (const MenuFact& fact : facts) order[fact.parent].push_back(fact.name);

    auto names = [](const QList<QAction*>& actions) {
        std::vector<std::string> out;
        for (QAction* action : actions) out.push_back(action->objectName().toStdString());
        return out;
    };
    EXPECT_EQ(names(form->menuBar()->actions()), order["MainMenu1"]);
    for (const MenuFact& fact : facts) {
        QAction* action = Item(fact.name);
        if (action == nullptr) continue;
        EXPECT_EQ(action->text(), QString::fromUtf8(fact.caption)) << fact.name;
        EXPECT_EQ(action->isCheckable(), fact.checkable) << fact.name;
        EXPECT_EQ(action->isChecked(), fact.checked) << fact.name;
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts()) keys << key.toString();
        EXPECT_EQ(keys.join(QStringLiteral(", ")), fact.keys) << fact.name;
        EXPECT_EQ(action->isEnabled(), fact.enabled) << fact.name;
        if (QMenu* menu = action->menu()) {
            EXPECT_EQ(names(menu->actions()), order[fact.name]) << fact.name;
        }
    }
    EXPECT_TRUE(Item("N1")->isSeparator());
    EXPECT_TRUE(Item("N2")->isSeparator());
    EXPECT_TRUE(Item("N3")->isSeparator());
    EXPECT_TRUE(Item("N4")->isSeparator());
    ASSERT_NE(Item("VVisionNormal")->actionGroup(), nullptr);
    EXPECT_TRUE(Item("VVisionNormal")->actionGroup()->isExclusive());
    EXPECT_EQ(Item("VVisionNormal")->actionGroup()->actions().size(), 5);
    ASSERT_NE(Item("VZoom100")->actionGroup(), nullptr);
    EXPECT_TRUE(Item("VZoom100")->actionGroup()->isExclusive());
    EXPECT_EQ(Item("VZoom100")->actionGroup()->actions().size(), 4);
    ASSERT_NE(Item("menFull")->actionGroup(), nullptr);
    EXPECT_EQ(Item("menFull")->actionGroup(), Item("menNN")->actionGroup());
    EXPECT_TRUE(Item("menFull")->actionGroup()->isExclusive());
}

/// A length at a zoom: the layout's pixels times the percentage, halves rounded up.
int Scale(int pixels, int percent) {
    return static_cast<int>(std::floor(pixels * percent / 100.0 + 0.5));
}

/// A rectangle at a zoom: its edges scaled.
QRect Scale(const QRect& rect, int percent) {
    const QPoint topLeft(Scale(rect.left(), percent), Scale(rect.top(), percent));
    const QPoint end(Scale(rect.left() + rect.width(), percent),
                     Scale(rect.top() + rect.height(), percent));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

TEST_F(WindowTest, EveryZoomScalesEveryPlaceSizeAndFont) {
    const std::vector<ControlFact> facts = ExpectedControls();
    form->show();
    for (int percent : {125, 150, 200, 100}) {
        SCOPED_TRACE(percent);
        const std::string item = "VZoom" + std::to_string(percent);
        Item(item.c_str())->trigger();
        QApplication::processEvents();
        EXPECT_EQ(form->zoom(), percent);
        EXPECT_TRUE(Item(item.c_str())->isChecked());
        EXPECT_EQ(form->clientArea()->size(), QSize(Scale(698, percent), Scale(482, percent)));
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_EQ(form->height(), form->clientArea()->height() + form->menuBar()->height());
        for (const ControlFact& fact : facts) {
            QWidget* widget = Find(fact.name.c_str());
            EXPECT_EQ(widget->geometry(), Scale(fact.rect, percent)) << fact.name;
            // Inside its parent, and clear of every sibling it is clear of at 100%.
            EXPECT_TRUE(
                QRect(QPoint(), widget->parentWidget()->size()).contains(widget->geometry()))
                << fact.name;
            for (const ControlFact& other : facts) {
                QWidget* sibling = Find(other.name.c_str());
                if (sibling == widget || sibling->parentWidget() != widget->parentWidget() ||
                    fact.rect.intersects(other.rect)) {
                    continue;
                }
                EXPECT_FALSE(widget->geometry().intersects(sibling->geometry()))
                    << fact.name << " " << other.name;
            }
        }
        for (const auto& [name, pixels] :
             std::vector<std::pair<const char*, int>>{{"bgRf", 12},
                                                      {"TagF", 12},
                                                      {"Panel3", 12},
                                                      {"LinkP", 24},
                                                      {"Text2P", 13},
                                                      {"MainMenu1", 12},
                                                      {"KC1", 12}}) {
            EXPECT_EQ(Find(name)->font().pixelSize(), Scale(pixels, percent)) << name;
        }
        EXPECT_TRUE(Find("LinkP")->font().underline());
        // Every contrast row still holds a line of its text.
        for (auto* row : Find("ContrastPanel")->findChildren<QWidget*>()) {
            EXPECT_GE(row->height(), row->fontMetrics().height())
                << row->objectName().toStdString();
        }
    }
}

TEST_F(WindowTest, AtTwiceTheSizeTheWindowFitsAFullHdScreen) {
    Item("VZoom200")->trigger();
    form->show();
    QApplication::processEvents();
    // The frame of a desktop's title bar needs at most a few dozen pixels more.
    EXPECT_LE(form->width(), 1920 - 16);
    EXPECT_LE(form->height(), 1080 - 64);
    EXPECT_GT(form->menuBar()->height(), 12 * 2);
}

TEST_F(WindowTest, AWindowGrownPastTheScreensEdgeMovesBackOntoIt) {
    form->show();
    const QRect available = form->screen()->availableGeometry();
    form->move(available.topLeft() + QPoint(available.width() / 2, available.height() / 2));
    QApplication::processEvents();
    Item("VZoom125")->trigger();
    QApplication::processEvents();
    const QRect frame = form->frameGeometry();
    EXPECT_GE(frame.left(), available.left());
    EXPECT_GE(frame.top(), available.top());
    EXPECT_TRUE(frame.right() <= available.right() || frame.left() == available.left());
    EXPECT_TRUE(frame.bottom() <= available.bottom() || frame.top() == available.top());
    EXPECT_LT(frame.left(), available.left() + available.width() / 2);
}

struct DesktopFont {
    double points;  // or 0 for a font given in pixels
    int pixels;
    double dpi;
    int zoom;
};

TEST(DesktopZoom, FollowsTheDesktopsTextSizeDownToAStep) {
    const DesktopFont cases[] = {
        {9, 0, 96, 100},  {8, 0, 96, 100},    {11, 0, 96, 100}, {11.25, 0, 96, 125},
        {12, 0, 96, 125}, {13.5, 0, 96, 150}, {16, 0, 96, 150}, {17.9, 0, 96, 150},
        {18, 0, 96, 200}, {30, 0, 96, 200},   {9, 0, 120, 125}, {9, 0, 168, 150},
        {9, 0, 192, 200}, {0, 12, 96, 100},   {0, 18, 96, 150}, {0, 24, 144, 200},
    };
    for (const DesktopFont& c : cases) {
        QFont font;
        if (c.points > 0) {
            font.setPointSizeF(c.points);
        } else {
            font.setPixelSize(c.pixels);
        }
        EXPECT_EQ(DesktopZoom(font, c.dpi), c.zoom)
            << c.points << " pt, " << c.pixels << " px, " << c.dpi << " dpi";
    }
}

TEST_F(WindowTest, DialogObjectsExistForTheRun) {
    EXPECT_NE(form->findChild<OpenDialogState*>("OpenDialog1"), nullptr);
    EXPECT_NE(form->findChild<ColorDialogState*>("ColorDialog1"), nullptr);
}

TEST_F(WindowTest, TabWalksTheControlsAndStartsInBgRf) {
    std::vector<std::string> expected;
    for (ColorRole role : kRoles) {
        for (const char* suffix : {"Rf", "Rs", "Gs", "Gf", "Bf", "Bs", "Rb"}) {
            expected.push_back(ControlName(role, suffix));
        }
    }
    for (const char* name : {"randB", "TagF", "btMem"}) expected.emplace_back(name);

    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), Find("bgRf"));

    std::vector<std::string> walked{QApplication::focusWidget()->objectName().toStdString()};
    for (std::size_t i = 1; i < expected.size() + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    expected.emplace_back("bgRf");  // btRecall is disabled, so the walk starts again
    EXPECT_EQ(walked, expected);

    Find<QPushButton>("btMem")->click();
    Find("btMem")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find("btRecall"));
}

TEST_F(WindowTest, StartStates) {
    EXPECT_FALSE(Find("btRecall")->isEnabled());
    for (const char* name :
         {"TextP", "LinkP", "VlinkP", "AlinkP", "Text2P", "Link2P", "Vlink2P", "Alink2P"}) {
        EXPECT_TRUE(Find(name)->isVisibleTo(form.get())) << name;
    }
    auto* tag = Find<QPlainTextEdit>("TagF");
    EXPECT_TRUE(tag->isReadOnly());
    EXPECT_EQ(tag->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tag->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tag->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    for (const char* name : {"bgO", "BackP", "bgcP", "TextP", "Panel3"}) {
        EXPECT_EQ(Find(name)->focusPolicy(), Qt::NoFocus) << name;
    }
}

TEST_F(WindowTest, LinkSlidersPageByFourUntilTheModeIsApplied) {
    for (ColorRole role : kRoles) {
        for (const char* suffix : kSliderSuffixes) {
            Slider* slider = Bar(ControlName(role, suffix).c_str());
            EXPECT_EQ(slider->largeStep(), role == ColorRole::Link ? 4 : 8);
            EXPECT_EQ(slider->singleStep(), 1);
            EXPECT_EQ(slider->maximum(), 255);
        }
    }
    Slider* liGs = Bar("liGs");
    liGs->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Component(ColorRole::Link, 1), 4);
    liGs->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Component(ColorRole::Link, 1), 5);
    Bar("txBs")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Component(ColorRole::Text, 2), 8);

    Item("C2")->trigger();  // inversion applies the mode
    Item("C2")->trigger();
    liGs->setValue(100);
    liGs->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Component(ColorRole::Link, 1), 92);
}

TEST_F(WindowTest, PreviewLabelsShowTheBackgroundAndTheirRoleColours) {
    auto* backP = Find<Panel>("BackP");
    EXPECT_TRUE(backP->autoFillBackground());
    EXPECT_EQ(backP->palette().color(QPalette::Window), QColor(192, 212, 192));
    EXPECT_FALSE(Find("LinkP")->autoFillBackground());
    EXPECT_EQ(Find("LinkP")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(Find("Vlink2P")->palette().color(QPalette::WindowText), QColor(192, 0, 224));
    EXPECT_EQ(Find("txcP")->palette().color(QPalette::Window), QColor(0, 0, 0));
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        EXPECT_TRUE(widget->styleSheet().isEmpty()) << widget->objectName().toStdString();
    }
}

}  // namespace
}  // namespace colvane::testing
