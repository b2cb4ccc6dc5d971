#include "window/widgets.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace colvane {

Slider::Slider(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setPageStep(0);  // the thumb keeps its smallest size whatever the large step
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == SliderPageStepAdd) setSliderPosition(value() + largeStep_);
        if (action == SliderPageStepSub) setSliderPosition(value() - largeStep_);
    });
}

void GroupBox::setCaption(const QString& caption) {
    if (caption == title()) return;
    // setTitle repaints the whole box with every control in it; the caption stands in the band
    // above the first row of controls, so that band is all that needs painting.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setTitle(caption);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    // The full width, since the caption before may have been longer than this one. The band's
    // height depends on the style and the font only, so the style is asked once.
    if (captionBand_ < 0) {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        captionBand_ =
            style()
                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this)
                .bottom() +
            1;
    }
    update(QRect(0, 0, width(), captionBand_));
}

Panel::Panel(QWidget* parent, bool bordered) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    if (bordered) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

void Panel::setFillColor(PackedColor color) {
    if (SetColor(QPalette::Window, fill_, color)) setAutoFillBackground(true);
}

void Panel::setFontColor(PackedColor color) { SetColor(QPalette::WindowText, font_, color); }

bool Panel::SetColor(QPalette::ColorRole role, PackedColor& shown, PackedColor color) {
    if (color == shown) return false;
    shown = color;
    QPalette colors = palette();
    colors.setColor(role, ToQColor(color));
    setPalette(colors);
    return true;
}

void Panel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

QColor ToQColor(PackedColor color) {
    return QColor(static_cast<int>(RedOf(color)), static_cast<int>(GreenOf(color)),
                  static_cast<int>(BlueOf(color)));
}

}  // namespace colvane
