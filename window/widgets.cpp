#include "window/widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "scheme/contrast.h"

namespace colvane {

Slider::Slider(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setPageStep(0);  // the thumb keeps its smallest size whatever the large step
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == SliderPageStepAdd) LargeStep(+1);
        if (action == SliderPageStepSub) LargeStep(-1);
    });
}

void Slider::LargeStep(int direction) {
    // Qt's own stop for a held page click compares against the page step, which is 0 here: the
    // thumb would run on to the end. It stops once it covers the pointer or has passed it.
    if (heldAt_) {
        const auto [first, last] = ThumbSpan();
        if (direction > 0 ? last >= *heldAt_ : first <= *heldAt_) {
            setRepeatAction(SliderNoAction);
            setSliderPosition(value());
            return;
        }
    }
    setSliderPosition(value() + direction * largeStep_);
}

std::pair<int, int> Slider::ThumbSpan() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return {thumb.left(), thumb.right()};
}

void Slider::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    // Scroll bars show no focus in any style; a colour slider taken by the keyboard must.
    if (hasFocus()) DrawFocusFrame(*this);
}

void Slider::keyPressEvent(QKeyEvent* event) {
    // QScrollBar turns its keys round so that Down scrolls a page on; on a horizontal colour
    // slider that made Right lower the value.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down: action = SliderSingleStepAdd; break;
        case Qt::Key_Left:
        case Qt::Key_Up: action = SliderSingleStepSub; break;
        case Qt::Key_PageDown: action = SliderPageStepAdd; break;
        case Qt::Key_PageUp: action = SliderPageStepSub; break;
        case Qt::Key_Home: action = SliderToMinimum; break;
        case Qt::Key_End: action = SliderToMaximum; break;
        default: QScrollBar::keyPressEvent(event); return;
    }
    triggerAction(action);
    event->accept();
}

void Slider::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl part = style()->hitTestComplexControl(
        QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
    if (event->button() == Qt::LeftButton &&
        (part == QStyle::SC_ScrollBarAddPage || part == QStyle::SC_ScrollBarSubPage)) {
        heldAt_ = event->position().toPoint().x();
    }
    QScrollBar::mousePressEvent(event);
}

void Slider::mouseMoveEvent(QMouseEvent* event) {
    if (heldAt_) heldAt_ = event->position().toPoint().x();
    QScrollBar::mouseMoveEvent(event);
}

void Slider::mouseReleaseEvent(QMouseEvent* event) {
    heldAt_.reset();
    QScrollBar::mouseReleaseEvent(event);
    emit released();
}

void Slider::wheelEvent(QWheelEvent* event) {
    // Qt's own wheel moves a scroll bar by at most its page step, which is 0 here. A notch
    // (120 eighths of a degree) is one step; the finer turns of a smooth wheel or a touchpad add
    // up to one. Up and left take away, as the Up and Left keys do, whatever way round the
    // desktop has set the wheel to scroll pages.
    constexpr int kNotch = QWheelEvent::DefaultDeltasPerStep;
    const QPoint delta = event->angleDelta();
    int turned = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (event->inverted()) turned = -turned;
    wheelRest_ += turned;
    const int notches = wheelRest_ / kNotch;
    wheelRest_ -= notches * kNotch;
    for (int i = 0; i < std::abs(notches); ++i) {
        triggerAction(notches > 0 ? SliderSingleStepSub : SliderSingleStepAdd);
    }
    wheeled_ = true;
    event->accept();
    if (event->phase() == Qt::ScrollEnd) {
        wheeled_ = false;
        emit wheelEnded();
    }
}

void Slider::leaveEvent(QEvent* event) {
    QScrollBar::leaveEvent(event);
    wheelRest_ = 0;
    if (wheeled_) {
        wheeled_ = false;
        emit wheelEnded();
    }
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

void GroupBox::changeEvent(QEvent* event) {
    // A zoom changes the font, a desktop theme the style: the caption's band is asked again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        captionBand_ = -1;
    }
    QGroupBox::changeEvent(event);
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

void TagBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // On the viewport, in the document's margin: the text never runs under it.
    if (hasFocus()) DrawFocusFrame(*viewport());
}

void TagBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void TagBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

QColor FocusFrameColor(const QWidget& widget) {
    // A focus indicator needs 3:1 against what it stands on (WCAG 2.2, non-text contrast).
    constexpr double kIndicatorRatio = 3.0;
    const QPalette& colors = widget.palette();
    return ReadableOn(colors.color(QPalette::Highlight),
                      {colors.color(widget.backgroundRole()), colors.color(QPalette::Window)},
                      kIndicatorRatio);
}

void DrawFocusFrame(QWidget& widget) {
    constexpr int kWidth = 2;
    QPainter painter(&widget);
    QPen pen(FocusFrameColor(widget));
    pen.setWidth(kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: a rectangle half its width inside the edge.
    const QRectF inner =
        QRectF(widget.rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
    painter.drawRect(inner);
}

QColor ReadableOn(const QColor& color, const QColor& background, double ratio) {
    return ReadableOn(color, {background}, ratio);
}

QColor ReadableOn(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio) {
    auto least = [&backgrounds](PackedColor ink) {
        double lowest = std::numeric_limits<double>::infinity();
        for (const QColor& background : backgrounds) {
            lowest = std::min(lowest, ContrastRatio(ink, ToPacked(background)));
        }
        return lowest;
    };
    const PackedColor start = ToPacked(color);
    if (least(start) >= ratio) return color;
    // The middle grey of equal contrast to white and black has luminance sqrt(1.05 * 0.05) - 0.05;
    // white keeps 4.58:1 or more against anything darker, black against anything lighter.
    constexpr double kMiddleGrey = 0.1791;
    const bool allDark = std::all_of(backgrounds.begin(), backgrounds.end(), [](const QColor& c) {
        return RelativeLuminance(ToPacked(c)) < kMiddleGrey;
    });
    const bool allLight = std::none_of(backgrounds.begin(), backgrounds.end(), [](const QColor& c) {
        return RelativeLuminance(ToPacked(c)) < kMiddleGrey;
    });
    const bool towardsWhite =
        allDark || (!allLight && least(PackColor(255, 255, 255)) >= least(PackColor(0, 0, 0)));
    const std::uint32_t end = towardsWhite ? 255u : 0u;
    constexpr std::uint32_t kSteps = 32;
    PackedColor blend = start;
    for (std::uint32_t step = 1; step <= kSteps; ++step) {
        auto mix = [&](std::uint32_t from) {
            return (from * (kSteps - step) + end * step + kSteps / 2) / kSteps;
        };
        blend = PackColor(mix(RedOf(start)), mix(GreenOf(start)), mix(BlueOf(start)));
        if (least(blend) >= ratio) break;
    }
    return ToQColor(blend);
}

PackedColor ToPacked(const QColor& color) {
    return PackColor(static_cast<std::uint32_t>(color.red()),
                     static_cast<std::uint32_t>(color.green()),
                     static_cast<std::uint32_t>(color.blue()));
}

QColor ToQColor(PackedColor color) {
    return QColor(static_cast<int>(RedOf(color)), static_cast<int>(GreenOf(color)),
                  static_cast<int>(BlueOf(color)));
}

}  // namespace colvane
