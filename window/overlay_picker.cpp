#include "window/overlay_picker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace colvane {
namespace {

const QString kHint = QStringLiteral("クリックで色を取得、Esc で取り消し");
// A grab fails while the window is not yet mapped; it is tried again for about a second.
constexpr int kGrabTries = 50;
constexpr int kGrabRetryMs = 20;
// How long the screen is given to settle before it is grabbed.
constexpr int kSettleMs = 250;
// The crosshair leaves the pixel under the pointer and a few around it clear.
constexpr int kCrosshairGap = 6;

/// Where the pointer is over the widget's window in device pixels, as the X server has it: Qt
/// hands widgets the pointer in whole logical pixels, which under a scale factor of 1.5 miss
/// every third device pixel. Asked at the press, it is where the press was.
std::optional<QPoint> DevicePointer(const QWidget& widget) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(widget.winId());
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr),
        &std::free);
    if (!reply || !reply->same_screen) return std::nullopt;
    return QPoint(reply->win_x, reply->win_y);
}

/// One screen's grab, shown full-screen over that screen.
class PickOverlay final : public QWidget {
  public:
    PickOverlay(QScreen* screen, std::function<void(const PickResult&)> finish)
        : QWidget(nullptr,
                  Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
          grab_(screen->grabWindow(0)),
          image_(grab_.toImage()),
          origin_(screen->geometry().topLeft()),
          finish_(std::move(finish)) {
        setObjectName(QStringLiteral("PickOverlay"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
        setScreen(screen);
        setGeometry(screen->geometry());
    }

    /// Takes the keyboard, for Escape, once the window can have it. The pointer needs no grab:
    /// the overlays cover every screen.
    void GrabKeyboard(int triesLeft = kGrabTries) {
        QWindow* window = windowHandle();
        const bool grabbed =
            window != nullptr && window->isExposed() && window->setKeyboardGrabEnabled(true);
        if (!grabbed && triesLeft > 0) {
            QTimer::singleShot(kGrabRetryMs, this,
                               [this, triesLeft] { GrabKeyboard(triesLeft - 1); });
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, grab_);
        const QRect hint = painter.fontMetrics().boundingRect(kHint).adjusted(-8, -4, 8, 4);
        const QRect box(QPoint((width() - hint.width()) / 2, 8), hint.size());
        painter.fillRect(box, QColor(0, 0, 0, 180));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, kHint);
        if (!pointer_) return;
        // Inverted lines stay visible on any colour.
        const QPoint at = *pointer_;
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.drawLine(0, at.y(), at.x() - kCrosshairGap, at.y());
        painter.drawLine(at.x() + kCrosshairGap, at.y(), width(), at.y());
        painter.drawLine(at.x(), 0, at.x(), at.y() - kCrosshairGap);
        painter.drawLine(at.x(), at.y() + kCrosshairGap, at.x(), height());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        pointer_ = event->position().toPoint();
        update();
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPoint pixel = DevicePointer(*this).value_or(
            DevicePixelAt(event->globalPosition() - origin_, grab_.devicePixelRatio()));
        if (!image_.rect().contains(pixel)) return;
        Finish(PickResult::Picked(image_.pixelColor(pixel).toRgb()));
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) Finish(PickResult::Cancelled());
    }

  private:
    void Finish(const PickResult& result) {
        // The callback closes every overlay, this one included.
        const auto finish = finish_;
        finish(result);
    }

    QPixmap grab_;
    QImage image_;
    QPointF origin_;  // the screen's corner, in logical pixels
    std::optional<QPoint> pointer_;
    std::function<void(const PickResult&)> finish_;
};

}  // namespace

QPoint DevicePixelAt(QPointF logical, qreal devicePixelRatio) {
    // The pointer on device pixel n arrives as n / ratio, which times the ratio may fall a
    // rounding error short of n.
    constexpr qreal kSlack = 1e-6;
    return {static_cast<int>(std::floor(logical.x() * devicePixelRatio + kSlack)),
            static_cast<int>(std::floor(logical.y() * devicePixelRatio + kSlack))};
}

OverlayPicker::~OverlayPicker() {
    for (const QPointer<QWidget>& overlay : overlays_) delete overlay;
}

void OverlayPicker::Pick(QWidget* window, Done done) {
    if (done_) {
        Report(std::move(done), PickResult::Cancelled());
        return;
    }
    done_ = std::move(done);
    window_ = window;
    // The menu that started the pick is still on the screen; it goes, and what was under it is
    // painted again, before the screen is grabbed.
    QTimer::singleShot(kSettleMs, this, &OverlayPicker::ShowOverlays);
}

void OverlayPicker::ShowOverlays() {
    // Every screen is grabbed before the first overlay covers one.
    std::vector<PickOverlay*> made;
    for (QScreen* screen : QGuiApplication::screens()) {
        made.push_back(new PickOverlay(screen, [this](const PickResult& result) {
            // Picked from a mouse or key event: run from the event loop, after Pick returned.
            Finish(result);
        }));
    }
    QScreen* pointed = QGuiApplication::screenAt(QCursor::pos());
    for (PickOverlay* overlay : made) {
        overlays_.emplace_back(overlay);
        overlay->show();
        if (overlay->screen() == pointed || pointed == nullptr) overlay->GrabKeyboard();
        if (pointed == nullptr) pointed = overlay->screen();
    }
}

std::vector<QWidget*> OverlayPicker::overlays() const {
    std::vector<QWidget*> shown;
    for (const QPointer<QWidget>& overlay : overlays_) {
        if (overlay) shown.push_back(overlay);
    }
    return shown;
}

void OverlayPicker::Finish(const PickResult& result) {
    for (const QPointer<QWidget>& overlay : overlays_) {
        if (overlay) overlay->close();
    }
    overlays_.clear();
    if (window_) window_->activateWindow();
    const Done done = std::move(done_);
    done_ = nullptr;
    done(result);
}

}  // namespace colvane
