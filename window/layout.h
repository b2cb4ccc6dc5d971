// Placing controls at their fixed pixel places, the window's fonts, and the zoom of both.
//
// The layout tables give every place, size and font height in pixels at 100%. Place and
// SetWindowFont keep those values on the widget, and ApplyZoom sets every widget below a window to
// them times the zoom: the one place where the window is scaled. ZoomWindow sizes the main window
// around its zoomed controls.
#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <array>

class QMainWindow;
class QWidget;

namespace colvane {

/// A control's place and size in pixels at 100%, relative to its parent.
struct Rect {
    int left, top, width, height;
};

/// The zooms that 表示 > 拡大表示 offers, in percent.
inline constexpr std::array<int, 4> kZoomSteps{100, 125, 150, 200};

/// A length of the layout at a zoom in percent, to the nearest pixel (halves up).
[[nodiscard]] constexpr int Zoomed(int pixels, int percent) {
    return (pixels * percent + 50) / 100;
}

/// The rectangle at a zoom. Its edges are scaled, not its size, so controls that do not overlap
/// at 100% do not overlap at any zoom.
[[nodiscard]] QRect Zoomed(Rect rect, int percent);

/// The zoom that the widget's window shows, in percent; a dialog shows its parent window's.
[[nodiscard]] int ZoomOf(const QWidget* widget);

/// Names the control and puts it at the rectangle, moved by dx, dy, at its window's zoom.
void Place(QWidget* widget, const char* name, Rect rect, int dx = 0, int dy = 0);

/// The character height of every caption that names no other.
inline constexpr int kFontPixels = 12;

/// The window's gothic at a character height in pixels.
[[nodiscard]] QFont WindowFont(int pixels, bool underline = false);

/// Gives the widget the window's gothic at a character height in pixels at 100%.
void SetWindowFont(QWidget* widget, int pixels, bool underline = false);

/// Sets every place and font that Place and SetWindowFont gave below the window to the zoom.
void ApplyZoom(QWidget* window, int percent);

/// Zooms a main window whose central widget is the given size at 100%: every place and font, the
/// central widget's fixed size and the window's fixed size around it with its menu bar. A shown
/// window that grows past the screen's edge is moved back onto it, as far as it fits.
void ZoomWindow(QMainWindow* window, QSize client, int percent);

/// The size ZoomWindow gives such a window at a zoom, without zooming it: the central widget's
/// and the menu bar's in the bar's font at that zoom.
[[nodiscard]] QSize ZoomedWindowSize(const QMainWindow* window, QSize client, int percent);

/// The room the window manager's frame takes round the window: as the frame stands once the
/// window is shown in one, else as a title bar and borders commonly take.
[[nodiscard]] QMargins FrameMargins(const QWidget* window);

/// The zoom that follows the desktop's text size: the default font's size (at the screen's
/// logical resolution) over the normal 9 pt at 96 dpi, rounded down to an offered step, at
/// least 100%.
[[nodiscard]] int DesktopZoom(const QFont& font, double logicalDpi);

}  // namespace colvane
