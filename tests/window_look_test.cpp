// The window for every reader: texts readable under a light and a dark palette, and a focus that
// shows on every control that takes it.
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QStyleOptionGroupBox>
#include <QtTest/QTest>

#include "scheme/contrast.h"
#include "tests/window_fixture.h"
#include "window/contrast_panel.h"

namespace colvane::testing {
namespace {

/// A dark desktop palette of the kind qt6ct's "darker" scheme gives.
QPalette DarkPalette() {
    QPalette dark;
    const QColor text(0xE0, 0xE0, 0xE0);
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(0x1A, 0x1A, 0x1A));
    dark.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x30, 0x2E, 0x2E));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x1D, 0x54, 0x8A));  // too dark for a frame alone
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    dark.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    dark.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Shadow, Qt::black);
    return dark;
}

double Contrast(const QColor& a, const QColor& b) {
    return ContrastRatio(ToPacked(a), ToPacked(b));
}

/// The highest contrast of any pixel of the image's rectangle against the background: the colour
/// of the text's strokes where they are drawn solid.
double StrongestInk(const QImage& image, const QRect& area, const QColor& background) {
    double strongest = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            strongest = std::max(strongest, Contrast(image.pixelColor(x, y), background));
        }
    }
    return strongest;
}

class LookTest : public WindowTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        if (GetParam()) QApplication::setPalette(DarkPalette());
        WindowTest::SetUp();
    }
    void TearDown() override {
        form.reset();
        QApplication::setPalette(saved_);
    }
    void Activate() {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

  private:
    QPalette saved_;
};

TEST_P(LookTest, EveryTextThePanelDrawsKeepsFourAndAHalfToOne) {
    // The default scheme has passing and failing rows: text AAA, link on text 不適合.
    ASSERT_FALSE(Find<ContrastRow>("ctText")->resultColor() ==
                 Find<ContrastRow>("ctLinkText")->resultColor());
    Activate();
    for (ContrastRow* row : Find("ContrastPanel")->findChildren<ContrastRow*>()) {
        const std::string name = row->objectName().toStdString();
        const QColor background = row->backgroundColor();
        EXPECT_EQ(background, form->palette().color(QPalette::Window)) << name;
        EXPECT_GE(Contrast(row->captionColor(), background), kAaRatio) << name;
        EXPECT_GE(Contrast(row->resultColor(), background), kAaRatio) << name;
        // What is painted: the caption, the ratio and the verdict each have strokes in a colour
        // of that contrast.
        const QImage image = row->grab().toImage();
        const int third = row->width() / 3;
        for (int column = 0; column < 3; ++column) {
            const QRect area(column * third, 0, third, row->height());
            EXPECT_GE(StrongestInk(image, area, background), kAaRatio)
                << name << " column " << column;
        }
    }
    // The captions of the panel and the groups, as the style draws them.
    for (const char* name : {"ContrastPanel", "bgO", "alO"}) {
        auto* group = Find<QGroupBox>(name);
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        const QColor caption = QColor::fromRgba(static_cast<QRgb>(
            group->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, group)));
        EXPECT_GE(Contrast(caption, form->palette().color(QPalette::Window)), kAaRatio) << name;
    }
    // The preview keeps the scheme's colours whatever the palette.
    EXPECT_EQ(Find("BackP")->palette().color(QPalette::Window), QColor(192, 212, 192));
    EXPECT_EQ(Find("LinkP")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(Find("Text2P")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

/// How many pixels of the band two pixels wide all round the control's edge the focus changes to
/// a colour that stands 3:1 from what it touches: the control's own background inside and the
/// window colour around it. `away` is a control of the same window to move the focus to.
std::pair<int, int> FocusBand(QWidget* control, QWidget* painted, QWidget* away) {
    control->setFocus();
    EXPECT_TRUE(control->hasFocus()) << control->objectName().toStdString();
    const QImage focused = painted->grab().toImage();
    away->setFocus();
    const QImage unfocused = painted->grab().toImage();
    const QPalette& colors = painted->palette();
    int changed = 0;
    int band = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const bool edge =
                x < 2 || y < 2 || x >= focused.width() - 2 || y >= focused.height() - 2;
            if (!edge) continue;
            ++band;
            const QColor pixel = focused.pixelColor(x, y);
            if (pixel != unfocused.pixelColor(x, y) &&
                std::min(Contrast(pixel, colors.color(painted->backgroundRole())),
                         Contrast(pixel, colors.color(QPalette::Window))) >= 3.0) {
                ++changed;
            }
        }
    }
    return {changed, band};
}

TEST_P(LookTest, FocusedControlsDrawAFrameAroundThemselves) {
    Activate();
    for (const char* name :
         {"bgRf", "alBf", "bgRs", "txGs", "alBs", "liRb", "randB", "btMem", "TagF"}) {
        QWidget* control = Find(name);
        // The tag box draws its frame inside its border, on the area the text stands in.
        QWidget* painted =
            name == std::string("TagF") ? Find<QPlainTextEdit>(name)->viewport() : control;
        const auto [changed, band] =
            FocusBand(control, painted, Find(name == std::string("bgRf") ? "bgRs" : "bgRf"));
        EXPECT_GT(changed, band / 2) << name;
    }
    // The choices and the button of the fix's settings.
    Item("KFixSettings")->trigger();
    auto* dialog = Find("FixSettingsDialog");
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    for (const char* name : {"KFixKeepHue", "KFixAaa", "KLockText", "KFixSettingsClose"}) {
        QWidget* control = Find(name);
        const auto [changed, band] = FocusBand(
            control, control, Find(name == std::string("KLockText") ? "KLockLink" : "KLockText"));
        EXPECT_GT(changed, band / 2) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, LookTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Dark" : "Default");
                         });

struct ReadableCase {
    QColor colour;
    QColor background;
    double ratio;
};

TEST(ReadableOn, KeepsTheColourWhereItIsReadableElseBlendsTheLeastThatIs) {
    const QColor red(0xC8, 0, 0);
    const ReadableCase cases[] = {
        {red, Qt::white, 4.5},
        {red, QColor(0xEF, 0xEF, 0xEF), 4.5},
        {red, QColor(0x22, 0x20, 0x20), 4.5},
        {red, Qt::black, 4.5},
        {red, QColor(0x77, 0x77, 0x77), 4.5},  // mid grey: red must darken
        {red, QColor(0x5A, 0x5A, 0x5A), 4.5},  // darker grey: red must lighten
        {QColor(0x1D, 0x54, 0x8A), QColor(0x22, 0x20, 0x20), 3.0},
        {QColor(0x30, 0x8C, 0xC6), QColor(0xEF, 0xEF, 0xEF), 3.0},
    };
    for (const ReadableCase& c : cases) {
        const std::string name = c.background.name().toStdString();
        const QColor readable = ReadableOn(c.colour, c.background, c.ratio);
        EXPECT_GE(Contrast(readable, c.background), c.ratio) << name;
        if (Contrast(c.colour, c.background) >= c.ratio) {
            EXPECT_EQ(readable, c.colour) << name;
        } else {
            // A blend towards white or black: the hue stays, and some colour is left.
            EXPECT_NE(readable, c.colour) << name;
            EXPECT_LE(std::abs(readable.hue() - c.colour.hue()), 3) << name;
            EXPECT_GT(readable.saturation(), 0) << name;
        }
    }
}

}  // namespace
}  // namespace colvane::testing
