// Placing controls at their fixed pixel places, and the window's fonts.
#pragma once

#include <QFont>

class QWidget;

namespace colvane {

/// A control's place and size in device pixels, relative to its parent.
struct Rect {
    int left, top, width, height;
};

/// Names the control and puts it at the rectangle, moved by dx, dy.
void Place(QWidget* widget, const char* name, Rect rect, int dx = 0, int dy = 0);

/// The character height of every caption that names no other.
inline constexpr int kFontPixels = 12;

/// The window's gothic at a character height in pixels.
[[nodiscard]] QFont WindowFont(int pixels, bool underline = false);

}  // namespace colvane
