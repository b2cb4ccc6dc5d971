// The colour slider on its own: keys, the wheel and a mouse held beside the thumb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <vector>

#include "window/widgets.h"

namespace colvane::testing {
namespace {

class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        slider_.setGeometry(0, 0, 190, 17);
        slider_.setRange(0, 255);
        slider_.setLargeStep(8);
        slider_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider_));
    }
    Slider slider_{nullptr};
};

struct KeyCase {
    Qt::Key key;
    int from;
    int to;
};

TEST_F(SliderTest, KeysRunAlongTheBar) {
    const KeyCase cases[] = {
        {Qt::Key_Right, 100, 101}, {Qt::Key_Down, 100, 101},     {Qt::Key_Left, 100, 99},
        {Qt::Key_Up, 100, 99},     {Qt::Key_PageDown, 100, 108}, {Qt::Key_PageUp, 100, 92},
        {Qt::Key_Home, 100, 0},    {Qt::Key_End, 100, 255},      {Qt::Key_Right, 255, 255},
        {Qt::Key_Left, 0, 0},      {Qt::Key_PageUp, 3, 0},       {Qt::Key_PageDown, 250, 255},
    };
    for (const KeyCase& c : cases) {
        slider_.setValue(c.from);
        QTest::keyClick(&slider_, c.key);
        EXPECT_EQ(slider_.value(), c.to) << "key " << c.key << " from " << c.from;
    }
}

/// Turns the wheel over the slider by the delta, in eighths of a degree.
void Turn(Slider& slider, QPoint delta, bool inverted = false,
          Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    const QPointF at(slider.width() / 2.0, slider.height() / 2.0);
    QWheelEvent event(at, slider.mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      phase, inverted);
    QApplication::sendEvent(&slider, &event);
}

struct WheelCase {
    const char* name;
    std::vector<QPoint> turns;
    bool inverted;
    int from;
    int to;
};

TEST_F(SliderTest, AWheelNotchIsOneStepTheWayOfTheArrowKeys) {
    const WheelCase cases[] = {
        {"up, as Up", {{0, 120}}, false, 100, 99},
        {"down, as Down", {{0, -120}}, false, 100, 101},
        {"left, as Left", {{120, 0}}, false, 100, 99},
        {"right, as Right", {{-120, 0}}, false, 100, 101},
        {"two notches at once", {{0, -240}}, false, 100, 102},
        {"fine turns add up to a notch", {{0, 40}, {0, 40}, {0, 39}, {0, 1}}, false, 100, 99},
        {"back and forth", {{0, 60}, {0, -60}, {0, 60}}, false, 100, 100},
        {"natural scrolling follows the wheel", {{0, 120}}, true, 100, 101},
        {"mostly up", {{30, 120}}, false, 100, 99},
        {"at the end", {{0, -120}}, false, 255, 255},
        {"at the start", {{0, 120}}, false, 0, 0},
    };
    for (const WheelCase& c : cases) {
        slider_.setValue(c.from);
        for (QPoint turn : c.turns) Turn(slider_, turn, c.inverted);
        EXPECT_EQ(slider_.value(), c.to) << c.name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&slider_, &leave);
    }
}

TEST_F(SliderTest, ARunOfWheelTurnsEndsWhenThePointerLeavesOrTheScrollEnds) {
    int ended = 0;
    QObject::connect(&slider_, &Slider::wheelEnded, [&ended] { ++ended; });
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&slider_, &leave);
    EXPECT_EQ(ended, 0);  // no wheel turned
    Turn(slider_, {0, 120});
    Turn(slider_, {0, 120});
    EXPECT_EQ(ended, 0);
    QApplication::sendEvent(&slider_, &leave);
    EXPECT_EQ(ended, 1);
    Turn(slider_, {0, 60}, false, Qt::ScrollUpdate);
    Turn(slider_, {0, 0}, false, Qt::ScrollEnd);
    EXPECT_EQ(ended, 2);
    QApplication::sendEvent(&slider_, &leave);
    EXPECT_EQ(ended, 2);
}

/// Holds the left button at x until the thumb has rested for a while (Qt repeats a held click
/// every 50 ms after the first 500), then lets go; the place where the thumb came to rest.
int HoldAt(Slider& slider, int x) {
    const QPoint at(x, slider.height() / 2);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(600);
    int rested = -1;
    for (int i = 0; i < 50 && slider.value() != rested; ++i) {
        rested = slider.value();
        QTest::qWait(250);
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, at);
    return slider.value();
}

TEST_F(SliderTest, HeldBesideTheThumbItStopsAtThePointer) {
    slider_.setValue(0);
    const int right = HoldAt(slider_, 120);
    // More than one step, and stopped where the pointer is (about 120 / 190 of the way), not at
    // the end of the bar.
    EXPECT_GT(right, 3 * 8);
    EXPECT_GT(right, 255 * 90 / 190);
    EXPECT_LT(right, 255 * 150 / 190);

    const int left = HoldAt(slider_, 40);
    EXPECT_LT(left, right - 3 * 8);
    EXPECT_GT(left, 255 * 15 / 190);
    EXPECT_LT(left, 255 * 65 / 190);
}

}  // namespace
}  // namespace colvane::testing
