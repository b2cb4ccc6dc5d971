// Undo and redo on the real window: what one step is, where it ends, and the history's bounds.
#include <QApplication>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <functional>

#include "tests/scratch_folder.h"
#include "tests/window_fixture.h"

namespace colvane::testing {
namespace {

class HistoryTest : public WindowTest {
  protected:
    void Activate() {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void Undo() { Item("KUndo")->trigger(); }
    void Redo() { Item("KRedo")->trigger(); }
    std::size_t Steps() const { return form->history().UndoCount(); }
    /// Every control shows the scheme: the boxes its numbers, the sliders its positions.
    void ExpectShown() const {
        const bool levels = form->scheme().Mode == ColorMode::Rgb216;
        for (ColorRole role : kRoles) {
            for (std::size_t c = 0; c < kChannelCount; ++c) {
                const std::int32_t v = Component(role, c);
                EXPECT_EQ(Box(ControlName(role, kBoxSuffixes[c]).c_str())->text(),
                          QString::number(v));
                Slider* bar = Bar(ControlName(role, kSliderSuffixes[c]).c_str());
                EXPECT_EQ(bar->value(), levels ? v / 51 : v);
                EXPECT_EQ(bar->maximum(), levels ? 5 : 255);
            }
        }
        EXPECT_EQ(Item("menNN")->isChecked(), levels);
        EXPECT_EQ(Item("menFull")->isChecked(), !levels);
    }
    /// The point on the slider's thumb, or beside it on the right.
    static QPoint Point(Slider* bar, QStyle::SubControl part) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        option.subControls = QStyle::SC_All;
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
    }
    /// Turns the wheel over the slider, up for a positive delta.
    static void Turn(Slider* bar, int delta) {
        const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent event(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    }
    ScratchFolder scratch_;
};

constexpr const char* kPage =
    R"(<html><body bgcolor="#102030" text="#f0f0f0" link="#80c0ff" vlink="#c080ff" alink="#ff8080">)";

struct StepCase {
    const char* name;
    std::size_t steps;
    std::function<void()> change;
};

TEST_F(HistoryTest, EveryKindOfChangeIsOneStepThatUndoAndRedoTakeWhole) {
    auto page = [this](const char* name) {
        return QString::fromStdString(scratch_.Write(name, kPage).string());
    };
    // Each of these is one step, however many updates it runs inside.
    const StepCase steps[] = {
        {"open", 1,
         [&] {
             desktop.files.push_back(page("a.html"));
             Item("KHTMLO1")->trigger();
         }},
        {"page colours", 1,
         [&] {
             desktop.files.push_back(page("c.html"));
             Item("KPageO1")->trigger();
             ASSERT_TRUE(QTest::qWaitFor([&] { return !form->readingPage(); }));
         }},
        {"drop", 1,
         [&] {
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(page("b.html"))});
             form->WMDropFiles(mime);
         }},
        {"swatch", 1,
         [&] {
             desktop.colors.push_back(QColor(1, 2, 3));
             emit Find<Panel>("txcP")->clicked();
         }},
        {"colour menu", 1,
         [&] {
             desktop.colors.push_back(QColor(1, 2, 3));
             Item("KColorVl")->trigger();
         }},
        {"random button", 1,
         [&] {
             desktop.random = ScriptedRandom({1, 2, 3});
             Find<QPushButton>("liRb")->click();
         }},
        {"randB", 1,
         [&] {
             desktop.random = ScriptedRandom(std::vector<std::int32_t>(15, 7));
             Find<QPushButton>("randB")->click();
         }},
        {"brighter", 1, [&] { Item("U1")->trigger(); }},
        {"darker", 1, [&] { Item("D1")->trigger(); }},
        {"inversion", 1, [&] { Item("C2")->trigger(); }},
        {"216 colours", 1, [&] { Item("menNN")->trigger(); }},
        {"restore", 3,
         [&] {
             // Inverted, saved, inverted back, restored: 記憶 is no step.
             Item("C2")->trigger();
             Find<QPushButton>("btMem")->click();
             Item("C2")->trigger();
             desktop.restoreAnswers.push_back(true);
             Find<QPushButton>("btRecall")->click();
         }},
        {"contrast fix", 1, [&] { Item("KFixContrast")->trigger(); }},
        {"contrast fix moving the background", 1,
         [&] {
             desktop.answers = {Answer::Yes};  // the default background must move for the links
             Item("KFixContrast")->trigger();
             EXPECT_NE(Colour(ColorRole::Back), (std::array<std::int32_t, 3>{192, 212, 192}));
         }},
        {"typing", 1,
         [&] {
             Box("vlGf")->setFocus();
             Box("vlGf")->selectAll();
             QTest::keyClicks(Box("vlGf"), "1x7");  // the x makes the box 0 on the way
         }},
        {"keys on a slider", 1,
         [&] {
             Bar("alBs")->setFocus();
             for (int i = 0; i < 5; ++i) QTest::keyClick(Bar("alBs"), Qt::Key_Left);
             QTest::keyClick(Bar("alBs"), Qt::Key_PageDown);
         }},
        {"wheel", 1,
         [&] {
             for (int notch = 0; notch < 3; ++notch) Turn(Bar("vlGs"), -120);
         }},
        {"wheel, the pointer gone and back between", 2,
         [&] {
             Turn(Bar("vlGs"), -120);
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(Bar("vlGs"), &leave);
             Turn(Bar("vlGs"), -120);
         }},
        {"drag", 1,
         [&] {
             Slider* bar = Bar("bgGs");
             const QPoint thumb = Point(bar, QStyle::SC_ScrollBarSlider);
             QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb);
             for (int dx : {-10, -20, -30}) QTest::mouseMove(bar, thumb + QPoint(dx, 0));
             QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(-30, 0));
         }},
    };
    for (const StepCase& step : steps) {
        SCOPED_TRACE(step.name);
        SetUp();  // a fresh window for each
        Activate();
        const ColorScheme before = form->scheme();
        step.change();
        const ColorScheme after = form->scheme();
        ASSERT_NE(after, before);
        EXPECT_EQ(Steps(), step.steps);
        for (std::size_t i = 0; i < step.steps; ++i) Undo();
        EXPECT_EQ(form->scheme(), before);
        ExpectShown();
        EXPECT_FALSE(Item("KUndo")->isEnabled());
        EXPECT_TRUE(Item("KRedo")->isEnabled());
        while (form->history().CanRedo()) Redo();
        EXPECT_EQ(form->scheme(), after);
        ExpectShown();
        EXPECT_TRUE(desktop.errors.isEmpty());
    }
}

TEST_F(HistoryTest, MenuItemsAndTheirStates) {
    EXPECT_EQ(Item("KUndo")->text(), "元に戻す(&U)");
    EXPECT_EQ(Item("KRedo")->text(), "やり直し(&R)");
    EXPECT_EQ(Item("KUndo")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    EXPECT_EQ(Item("KRedo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    EXPECT_FALSE(Item("KUndo")->isEnabled());
    EXPECT_FALSE(Item("KRedo")->isEnabled());
    Undo();  // nothing to undo: nothing happens
    EXPECT_EQ(form->scheme().Component(ColorRole::Back, 0), 192);

    Item("C2")->trigger();
    EXPECT_TRUE(Item("KUndo")->isEnabled());
    EXPECT_FALSE(Item("KRedo")->isEnabled());
    Undo();
    EXPECT_FALSE(Item("KUndo")->isEnabled());
    EXPECT_TRUE(Item("KRedo")->isEnabled());
    Redo();
    EXPECT_TRUE(Item("KUndo")->isEnabled());
    EXPECT_FALSE(Item("KRedo")->isEnabled());
}

TEST_F(HistoryTest, AChangeAfterUndoingDropsTheRedoSteps) {
    Item("C2")->trigger();
    Item("U1")->trigger();
    Undo();
    Undo();
    EXPECT_EQ(form->history().RedoCount(), 2u);
    Box("txRf")->setText("9");
    EXPECT_FALSE(form->history().CanRedo());
    EXPECT_FALSE(Item("KRedo")->isEnabled());
    Undo();
    EXPECT_EQ(form->scheme(), [] {
        ColorScheme s;
        ClampColors(s);
        return s;
    }());
}

TEST_F(HistoryTest, WhatIsNoChangeIsNoStep) {
    Find<QPushButton>("btMem")->click();     // 記憶 keeps the scheme, changes none of it
    Item("menFull")->trigger();              // the mode it already has
    Item("VVisionDeutan")->trigger();        // how the preview is seen
    Item("VTextMenu")->trigger();            // which labels show
    FixSetting("KFixLeastChange")->click();  // how the contrast fix will work
    FixSetting("KFixAaa")->click();
    FixSetting("KLockLink")->click();
    Item("VZoom150")->trigger();             // how large the window is
    desktop.colors.push_back(std::nullopt);  // a cancelled colour dialog
    Item("KColorBg")->trigger();
    desktop.random = ScriptedRandom({192, 212, 192});  // draws equal to the positions
    Find<QPushButton>("bgRb")->click();
    EXPECT_EQ(Steps(), 0u);
    EXPECT_FALSE(Item("KUndo")->isEnabled());
}

TEST_F(HistoryTest, AGestureEndsWhenTheFocusLeavesOrTheMouseIsPressedAgain) {
    Activate();
    const ColorScheme start = form->scheme();
    Box("bgRf")->setFocus();
    Box("bgRf")->selectAll();
    QTest::keyClicks(Box("bgRf"), "1");
    QTest::keyClicks(Box("bgRf"), "2");
    const ColorScheme typed = form->scheme();
    Bar("bgRs")->setFocus();  // the focus leaves the box
    QTest::keyClick(Bar("bgRs"), Qt::Key_Right);
    QTest::keyClick(Bar("bgRs"), Qt::Key_Right);
    const ColorScheme keyed = form->scheme();
    // A click beside the thumb on the slider that has the focus ends its run of keys.
    const QPoint beside = Point(Bar("bgRs"), QStyle::SC_ScrollBarAddPage);
    QTest::mouseClick(Bar("bgRs"), Qt::LeftButton, Qt::NoModifier, beside);
    const ColorScheme clicked = form->scheme();
    // Keys on the same slider after the click are a run of their own.
    QTest::keyClick(Bar("bgRs"), Qt::Key_Right);
    ASSERT_EQ(Component(ColorRole::Back, 0), 12 + 2 + 8 + 1);
    ASSERT_EQ(Steps(), 4u);
    for (const ColorScheme& expected : {clicked, keyed, typed, start}) {
        Undo();
        EXPECT_EQ(form->scheme(), expected);
    }
}

TEST_F(HistoryTest, TheOldestStepsGoFirst) {
    // Two boxes in turn, each change a step of its own (no typing gesture spans two boxes).
    std::vector<ColorScheme> shown{form->scheme()};
    const int changes = static_cast<int>(SchemeHistory::kUndoLimit) + 40;
    for (int i = 1; i <= changes; ++i) {
        Box(i % 2 != 0 ? "txRf" : "txGf")->setText(QString::number(i % 256));
        shown.push_back(form->scheme());
    }
    EXPECT_GE(SchemeHistory::kUndoLimit, 200u);
    EXPECT_EQ(Steps(), SchemeHistory::kUndoLimit);
    while (Item("KUndo")->isEnabled()) Undo();
    EXPECT_EQ(form->scheme(), shown[static_cast<std::size_t>(changes) - SchemeHistory::kUndoLimit]);
    EXPECT_EQ(form->history().RedoCount(), SchemeHistory::kUndoLimit);
}

TEST_F(HistoryTest, UndoBringsBackValuesOffTheSixLevels) {
    Item("menNN")->trigger();
    Box("bgRf")->setText("100");  // stays 100 until the next snap
    Item("C2")->trigger();        // snaps: 255 - 100 = 155 becomes 153
    EXPECT_EQ(Component(ColorRole::Back, 0), 153);
    Undo();
    EXPECT_EQ(Component(ColorRole::Back, 0), 100);
    EXPECT_EQ(form->scheme().RandomRange, 6);
    ExpectShown();
    Undo();
    Undo();  // back to full colour with the sliders of 0..255
    EXPECT_EQ(form->scheme().Mode, ColorMode::Full);
    EXPECT_EQ(form->scheme().RandomRange, 256);
    ExpectShown();
}

struct KeyCase {
    const char* focus;
    QKeyCombination undo;
    QKeyCombination redo;
};

TEST_F(HistoryTest, TheKeysUndoTheSchemeWhereverTheFocusIs) {
    const KeyCase cases[] = {
        {"bgGf", Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
        {"bgGf", Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
        {"txBs", Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
        {"TagF", Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
        {"randB", Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
    };
    Activate();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.focus);
        Box("bgGf")->setFocus();
        Box("bgGf")->selectAll();
        QTest::keyClicks(Box("bgGf"), "77");
        const ColorScheme typed = form->scheme();
        QWidget* focus = Find(c.focus);
        focus->setFocus();
        QTest::keyClick(focus, c.undo.key(), c.undo.keyboardModifiers());
        // The window's undo, not the box's own, which would give the same text back.
        EXPECT_EQ(form->history().RedoCount(), 1u);
        EXPECT_EQ(Component(ColorRole::Back, 1), 212);
        EXPECT_EQ(Box("bgGf")->text(), "212");
        QTest::keyClick(focus, c.redo.key(), c.redo.keyboardModifiers());
        EXPECT_EQ(form->scheme(), typed);
        EXPECT_EQ(Box("bgGf")->text(), "77");
        Undo();
    }
    // With nothing left to undo, the box's own undo does not take the key either. Its edits
    // are still in its history when the window's undo gives back the text it shows.
    QLineEdit* txGf = Box("txGf");
    txGf->setFocus();
    txGf->selectAll();
    QTest::keyClicks(txGf, "5");
    txGf->selectAll();
    QTest::keyClicks(txGf, "0");
    Undo();
    ASSERT_FALSE(Item("KUndo")->isEnabled());
    QTest::keyClick(txGf, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(txGf->text(), "0");
    EXPECT_EQ(Component(ColorRole::Text, 1), 0);
}

}  // namespace
}  // namespace colvane::testing
