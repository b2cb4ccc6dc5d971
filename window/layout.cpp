#include "window/layout.h"

#include <QWidget>

namespace colvane {
namespace {

const QString kFontFamily = QStringLiteral("ＭＳ Ｐゴシック");

}  // namespace

void Place(QWidget* widget, const char* name, Rect rect, int dx, int dy) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect.left + dx, rect.top + dy, rect.width, rect.height);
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

}  // namespace colvane
