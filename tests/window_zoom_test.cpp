// The window at every zoom: menus whose captions are drawn whole, and only the zooms whose
// window fits the screen offered, the start at most at the largest of them.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QTextItem>

#include "tests/window_fixture.h"
#include "window/layout.h"

namespace colvane::testing {
namespace {

/// A paint engine that draws nothing and keeps the text drawn, in the order it came.
class TextKeeper final : public QPaintEngine {
  public:
    TextKeeper() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { text += item.text(); }
    Type type() const override { return User; }

    QString text;
};

/// A device of the widget's size that keeps the text the widget draws on it.
class TextDevice final : public QPaintDevice {
  public:
    explicit TextDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &keeper_; }
    const QString& text() const { return keeper_.text; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: {
                // The screen's: a font given in points is drawn as on the screen.
                const QScreen* screen = QGuiApplication::primaryScreen();
                return qRound(screen->logicalDotsPerInchY());
            }
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return QPaintDevice::metric(metric);
        }
    }

  private:
    QSize size_;
    mutable TextKeeper keeper_;
};

/// The text a widget draws, all its runs in the order drawn.
QString DrawnText(QWidget* widget) {
    TextDevice device(widget->size());
    widget->render(&device);
    return device.text();
}

/// A caption as it is drawn: without the accelerator's ampersand.
QString Shown(const QAction* action) {
    QString caption = action->text();
    return caption.remove(QLatin1Char('&'));
}

/// Every menu bar title and every item of every menu and submenu that is drawn cut short.
QStringList CutCaptions(TForm1& form) {
    QStringList cut;
    const QString bar = DrawnText(form.menuBar());
    for (const QAction* title : form.menuBar()->actions()) {
        if (!bar.contains(Shown(title))) cut << Shown(title) + " in " + bar;
    }
    for (QMenu* menu : form.findChildren<QMenu*>()) {
        if (menu->objectName().isEmpty()) continue;  // Qt's own, such as the bar's extension
        menu->popup(QPoint());
        QApplication::processEvents();
        const QString drawn = DrawnText(menu);
        menu->hide();
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator() || drawn.contains(Shown(item))) continue;
            cut << Shown(item) + " in " + drawn;
        }
    }
    return cut;
}

TEST_F(WindowTest, MenuCaptionsAreDrawnWholeAtEveryZoom) {
    form->show();
    for (const char* item : {"VZoom100", "VZoom125", "VZoom150", "VZoom200"}) {
        Item(item)->trigger();
        const int zoom = form->zoom();
        EXPECT_EQ(CutCaptions(*form).join('\n').toStdString(), "") << item;
        // The menus follow the zoom whole: the bar and every menu in the window's font.
        EXPECT_EQ(form->menuBar()->font().pixelSize(), Zoomed(kFontPixels, zoom));
        for (QMenu* menu : form->findChildren<QMenu*>()) {
            if (menu->objectName().isEmpty()) continue;
            EXPECT_EQ(menu->font().pixelSize(), Zoomed(kFontPixels, zoom))
                << menu->objectName().toStdString();
        }
    }
}

TEST(WindowZoom, MenuCaptionsAreDrawnWholeAtTheZoomOfALargeDesktopFont) {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSizeF(16);  // qt6ct's general font at 16 pt
    QApplication::setFont(large);
    FakeDesktop desktop;
    TForm1 form(desktop);
    form.show();
    EXPECT_EQ(form.zoom(), 150);
    EXPECT_EQ(CutCaptions(form).join('\n').toStdString(), "");
    QApplication::setFont(before);
}

struct ScreenCase {
    QRect area;
    std::array<bool, kZoomSteps.size()> offered;  // 100%, 125%, 150%, 200%
    int start;                                    // for a desktop font that asks for 200%
};

TEST(WindowZoom, OnlyTheZoomsWhoseWindowFitsTheScreenAreOffered) {
    // The window and its menu bar at 100%, 125%, 150% and 200% are about 698 x 500,
    // 873 x 625, 1047 x 748 and 1396 x 995, with a frame of about 8 x 36 round them.
    const ScreenCase cases[] = {
        {{0, 0, 1920, 1080}, {true, true, true, true}, 200},
        {{0, 0, 1920, 1050}, {true, true, true, true}, 200},  // a panel of 30 pixels
        {{0, 0, 1600, 1000}, {true, true, true, false}, 150},
        {{0, 27, 1920, 1000}, {true, true, true, false}, 150},
        {{0, 0, 1024, 768}, {true, true, false, false}, 125},
        {{0, 0, 1280, 700}, {true, true, false, false}, 125},
        {{0, 0, 800, 600}, {true, false, false, false}, 100},
        {{0, 0, 640, 480}, {true, false, false, false}, 100},  // 100% is always offered
    };
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSizeF(18);
    QApplication::setFont(large);
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area.width() << "x" << c.area.height());
        FakeDesktop desktop;
        desktop.availableArea = c.area;
        TForm1 form(desktop);
        EXPECT_EQ(form.zoom(), c.start);
        for (std::size_t i = 0; i < kZoomSteps.size(); ++i) {
            auto* item = form.findChild<QAction*>(QStringLiteral("VZoom%1").arg(kZoomSteps[i]));
            EXPECT_EQ(item->isEnabled(), c.offered[i]) << kZoomSteps[i];
            // A disabled zoom tells why in its tooltip.
            EXPECT_EQ(item->toolTip() == QStringLiteral("画面に収まらないため選べません"),
                      !c.offered[i])
                << kZoomSteps[i];
        }
    }
    QApplication::setFont(before);
}

TEST_F(WindowTest, TheSizeAZoomWouldGiveIsTheSizeItGives) {
    form->show();
    for (int percent : {200, 125, 150, 100}) {
        const QSize predicted =
            ZoomedWindowSize(form.get(), {TForm1::kClientWidth, TForm1::kClientHeight}, percent);
        Item(("VZoom" + std::to_string(percent)).c_str())->trigger();
        QApplication::processEvents();
        EXPECT_EQ(predicted, form->size()) << percent;
    }
}

TEST_F(WindowTest, AScreenChangedSinceTheStartIsAskedAgainWhenTheZoomMenuOpens) {
    desktop.availableArea = {0, 0, 1600, 1000};
    auto* menu = Find<QMenu>("VZoomMenu");
    EXPECT_TRUE(Item("VZoom200")->isEnabled());
    EXPECT_TRUE(menu->toolTipsVisible());
    menu->popup(QPoint());
    EXPECT_FALSE(Item("VZoom200")->isEnabled());
    menu->hide();
    desktop.availableArea = {0, 0, 1920, 1080};
    menu->popup(QPoint());
    EXPECT_TRUE(Item("VZoom200")->isEnabled());
    menu->hide();
}

}  // namespace
}  // namespace colvane::testing
