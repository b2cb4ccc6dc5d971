#include "window/layout.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace colvane {
namespace {

const QString kFontFamily = QStringLiteral("ＭＳ Ｐゴシック");
// Where the layout's own values are kept on each widget and its window.
constexpr const char* kRectProperty = "colvaneRect";
constexpr const char* kFontProperty = "colvaneFontPixels";
constexpr const char* kZoomProperty = "colvaneZoom";

}  // namespace

QRect Zoomed(Rect rect, int percent) {
    const int left = Zoomed(rect.left, percent);
    const int top = Zoomed(rect.top, percent);
    return {left, top, Zoomed(rect.left + rect.width, percent) - left,
            Zoomed(rect.top + rect.height, percent) - top};
}

int ZoomOf(const QWidget* widget) {
    // A dialog of the window shows the window's zoom.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant zoom = widget->window()->property(kZoomProperty);
        if (zoom.isValid()) return zoom.toInt();
        widget = widget->window();
    }
    return 100;
}

void Place(QWidget* widget, const char* name, Rect rect, int dx, int dy) {
    widget->setObjectName(QString::fromLatin1(name));
    const QRect moved(rect.left + dx, rect.top + dy, rect.width, rect.height);
    widget->setProperty(kRectProperty, moved);
    widget->setGeometry(
        Zoomed(Rect{moved.x(), moved.y(), moved.width(), moved.height()}, ZoomOf(widget)));
}

QFont WindowFont(int pixels, bool underline) {
    static const bool substituted = [] {
        // Debian has no "ＭＳ Ｐゴシック"; IPAPGothic is the proportional gothic of the same
        // metrics.
        QFont::insertSubstitutions(kFontFamily,
                                   {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
        return true;
    }();
    (void)substituted;
    QFont font(kFontFamily);
    font.setPixelSize(pixels);
    font.setUnderline(underline);
    // The gothic holds every glyph the window writes, Japanese and ASCII alike, and none of it
    // needs complex shaping: no fallback faces and glyph-by-glyph layout keep start-up and every
    // slider step cheap, and draw the captions as the classic desktop did.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    return font;
}

void SetWindowFont(QWidget* widget, int pixels, bool underline) {
    widget->setProperty(kFontProperty, pixels);
    widget->setFont(WindowFont(Zoomed(pixels, ZoomOf(widget)), underline));
}

void ApplyZoom(QWidget* window, int percent) {
    window->setProperty(kZoomProperty, percent);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        const QVariant pixels = widget->property(kFontProperty);
        if (pixels.isValid()) {
            widget->setFont(
                WindowFont(Zoomed(pixels.toInt(), percent), widget->font().underline()));
        }
        const QVariant rect = widget->property(kRectProperty);
        if (rect.isValid()) {
            const QRect r = rect.toRect();
            widget->setGeometry(Zoomed(Rect{r.x(), r.y(), r.width(), r.height()}, percent));
        }
    }
}

void ZoomWindow(QMainWindow* window, QSize client, int percent) {
    ApplyZoom(window, percent);
    QWidget* central = window->centralWidget();
    central->setFixedSize(Zoomed(client.width(), percent), Zoomed(client.height(), percent));
    window->setFixedSize(ZoomedWindowSize(window, client, percent));
    if (!window->isVisible()) return;
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QPoint to(
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width())),
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height())));
    if (to != frame.topLeft()) window->move(to);
}

QSize ZoomedWindowSize(const QMainWindow* window, QSize client, int percent) {
    // The style alone knows how high a bar of these titles is in the font of that zoom: a bar
    // that is never shown is asked.
    const QMenuBar* bar = window->menuBar();
    QMenuBar probe;
    const QVariant pixels = bar->property(kFontProperty);
    probe.setFont(pixels.isValid() ? WindowFont(Zoomed(pixels.toInt(), percent)) : bar->font());
    for (const QAction* title : bar->actions()) probe.addAction(title->text());
    return {Zoomed(client.width(), percent),
            Zoomed(client.height(), percent) + probe.sizeHint().height()};
}

QMargins FrameMargins(const QWidget* window) {
    // A title bar of about 30 pixels and thin borders: most window managers' at 100%.
    constexpr QMargins kCommonFrame(4, 32, 4, 4);
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (!window->isVisible() || frame == inner) return kCommonFrame;
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

int DesktopZoom(const QFont& font, double logicalDpi) {
    constexpr double kNormalPoints = 9.0;
    constexpr double kNormalDpi = 96.0;
    // Points as a 96-dpi desktop would draw them; a font given in pixels has its pixels there.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() * logicalDpi / kNormalDpi
                                                : font.pixelSize() * 72.0 / kNormalDpi;
    // A hair of tolerance, so that 11.25 pt at 96 dpi is 125% however the division rounds.
    const double percent = points / kNormalPoints * 100.0 + 1e-6;
    int zoom = kZoomSteps.front();
    for (int step : kZoomSteps) {
        if (step <= percent) zoom = step;
    }
    return zoom;
}

}  // namespace colvane
