// The colour slider on its own: keys and a mouse held beside the thumb.
#include <gtest/gtest.h>

#include <QtTest/QTest>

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
