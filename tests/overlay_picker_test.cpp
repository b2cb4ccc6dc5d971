// The X11 overlay picking known pixels with the real pointer (xdotool), under Xvfb, run by
// tests/portal/on_test_desktop.sh; CTest runs it once more at QT_SCALE_FACTOR=1.5.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "tests/pick_result_printer.h"
#include "window/overlay_picker.h"

namespace colvane::testing {
namespace {

/// The colour shown at a device pixel: no two pixels of the screen alike.
QColor PatternAt(int x, int y) { return QColor(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)); }

/// Covers the screen with the pattern, drawn in device pixels whatever the scale.
class PatternWindow final : public QWidget {
  public:
    PatternWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        QImage image(QSize(qCeil(width() * ratio), qCeil(height() * ratio)), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, PatternAt(x, y));
        }
        image.setDevicePixelRatio(ratio);
        QPainter(this).drawImage(0, 0, image);
    }
};

void Xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << "xdotool";
}

class OverlayPickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // A scaled run must really be scaled, or it proves nothing.
        const double scale =
            qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale);
        pattern_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern_));
        QTest::qWait(200);
    }

    /// Starts a pick and waits until the overlay has the keyboard.
    void StartPick() {
        picker_.Pick(nullptr, [this](const PickResult& result) { result_ = result; });
        ASSERT_TRUE(QTest::qWaitFor([this] { return !picker_.overlays().empty(); }, 2'000));
        ASSERT_EQ(picker_.overlays().size(), 1u);
        QWidget* overlay = picker_.overlays().front();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
        ASSERT_TRUE(QTest::qWaitFor(
            [overlay] {
                return QGuiApplication::focusWindow() == overlay->windowHandle() ||
                       QWidget::keyboardGrabber() != nullptr;
            },
            2'000));
        QTest::qWait(200);
    }

    PickResult Await() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return result_.has_value(); }, 5'000));
        QTest::qWait(50);  // the overlays close
        EXPECT_TRUE(picker_.overlays().empty());
        return result_.value_or(PickResult::Failed(QStringLiteral("no answer")));
    }

    PatternWindow pattern_;
    OverlayPicker picker_;
    std::optional<PickResult> result_;
};

TEST_F(OverlayPickTest, ClickPicksThePixelUnderThePointer) {
    const QSize device = QGuiApplication::primaryScreen()->grabWindow(0).size();
    // Points in device pixels, as the X server has them; at a scale of 1.5 most of them lie
    // between two logical pixels.
    const QPoint points[] = {
        {0, 0}, {151, 76}, {700, 257}, {301, device.height() - 1}, {device.width() - 1, 5}};
    for (const QPoint& point : points) {
        SCOPED_TRACE(::testing::Message() << point.x() << "," << point.y());
        result_.reset();
        StartPick();
        Xdotool({QStringLiteral("mousemove"), QString::number(point.x()),
                 QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_EQ(Await(), PickResult::Picked(PatternAt(point.x(), point.y())));
    }
}

TEST_F(OverlayPickTest, EscapeCancels) {
    StartPick();
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40"),
             QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_EQ(Await(), PickResult::Cancelled());
}

TEST(DevicePixelTest, LogicalPositionsMapToTheDevicePixelUnderThem) {
    struct Case {
        QPointF logical;
        qreal ratio;
        QPoint device;
    };
    const Case cases[] = {
        {{10, 20}, 1, {10, 20}},
        {{10.9, 20.2}, 1, {10, 20}},
        {{151 / 1.5, 76 / 1.5}, 1.5, {151, 76}},
        {{100, 50}, 1.5, {150, 75}},
        {{100.5, 50.5}, 2, {201, 101}},
        {{1023 / 1.25, 1 / 1.25}, 1.25, {1023, 1}},
        // 61 / 1.75 x 1.75 falls a rounding error short of 61.
        {{61 / 1.75, 122 / 1.75}, 1.75, {61, 122}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevicePixelAt(c.logical, c.ratio), c.device)
            << c.logical.x() << "," << c.logical.y() << " at " << c.ratio;
    }
}

}  // namespace
}  // namespace colvane::testing
