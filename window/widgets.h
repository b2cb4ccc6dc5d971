// The few controls of the window that Qt does not offer as they are.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <initializer_list>
#include <optional>
#include <utility>

#include "scheme/color_scheme.h"

namespace colvane {

/// A horizontal scroll bar whose large step (a click beside the thumb, Page Up/Down) is kept
/// apart from Qt's page step, so that changing it neither moves nor resizes the thumb. Its keys
/// run as on a horizontal slider: Right and Down add, Left and Up take away; a notch of the wheel
/// is one step the same way round, turned down or right adding.
class Slider final : public QScrollBar {
    Q_OBJECT
  public:
    explicit Slider(QWidget* parent);
    void setLargeStep(int step) { largeStep_ = step; }
    [[nodiscard]] int largeStep() const { return largeStep_; }

  signals:
    /// A mouse button went down on the slider, before the slider acts on it.
    void pressed();
    /// A mouse button went up on the slider.
    void released();
    /// A run of wheel turns over the slider ended: the pointer left it, or a touchpad's scroll
    /// ended.
    void wheelEnded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    /// Runs a large step, unless the mouse held beside the thumb has brought it to the pointer.
    void LargeStep(int direction);
    /// The thumb's span along the bar, in pixels.
    [[nodiscard]] std::pair<int, int> ThumbSpan() const;

    int largeStep_ = 8;
    std::optional<int> heldAt_;  // where the mouse is held beside the thumb, while it is
    int wheelRest_ = 0;          // the part of a notch turned that has moved nothing yet
    bool wheeled_ = false;       // the wheel turned since the pointer came
};

/// A group box whose caption changes repaint only the caption's band, not every control inside:
/// the captions follow the colours on every slider step.
class GroupBox : public QGroupBox {
    Q_OBJECT
  public:
    using QGroupBox::QGroupBox;
    /// Sets the caption; does nothing when it is already shown.
    void setCaption(const QString& caption);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    int captionBand_ = -1;  // the height of the band the caption stands in
};

/// A filled rectangle with an optional centred caption and a thin flat border. It fills itself
/// only when given a colour; otherwise it shows its parent's fill.
class Panel : public QLabel {
    Q_OBJECT
  public:
    explicit Panel(QWidget* parent, bool bordered = false);
    /// Sets the fill; does nothing when the panel already has that colour.
    void setFillColor(PackedColor color);
    /// Sets the caption's colour; does nothing when it already has that colour.
    void setFontColor(PackedColor color);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    /// Puts the colour into the palette role unless it is shown already; tells whether it changed.
    bool SetColor(QPalette::ColorRole role, PackedColor& shown, PackedColor color);

    PackedColor fill_ = 0xFFFFFFFFu;
    PackedColor font_ = 0xFFFFFFFFu;
};

/// Draws the frame that shows a widget has the keyboard focus, inside the edge of the widget it
/// paints on, in FocusFrameColor.
void DrawFocusFrame(QWidget& widget);

/// A control of Qt's that shows the keyboard focus with a frame of full strength, over whatever
/// the style draws (some styles draw none, or one that stands out little from a dark palette).
/// Adds nothing else: to Qt it is the control it is drawn as.
template <class Control>
class FocusFramed final : public Control {
  public:
    using Control::Control;

  protected:
    void paintEvent(QPaintEvent* event) override {
        Control::paintEvent(event);
        if (this->hasFocus()) DrawFocusFrame(*this);
    }
};

using Button = FocusFramed<QPushButton>;
using NumberBox = FocusFramed<QLineEdit>;
using CheckBox = FocusFramed<QCheckBox>;
using RadioButton = FocusFramed<QRadioButton>;

/// The read-only box of the tag text, which shows the keyboard focus with the same frame as the
/// buttons and sliders, inside its border. To Qt it is the QPlainTextEdit it is drawn as.
class TagBox final : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

/// The colour of the focus frame on a widget: the palette's highlight, or the least blend of it
/// towards white or black that stands 3:1 from what the frame touches, the widget's own
/// background inside and the window colour around it.
[[nodiscard]] QColor FocusFrameColor(const QWidget& widget);

/// The QColor of a packed 0x00BBGGRR colour.
[[nodiscard]] QColor ToQColor(PackedColor color);
/// The packed 0x00BBGGRR colour of a QColor.
[[nodiscard]] PackedColor ToPacked(const QColor& color);

/// The colour, or the least blend of it towards white or black (whichever the background stands
/// further from) that keeps at least the contrast ratio against the background.
[[nodiscard]] QColor ReadableOn(const QColor& color, const QColor& background, double ratio);
/// The same against several backgrounds at once: towards white where all are dark, towards black
/// where all are light, else towards the end that stands further from the nearest of them.
[[nodiscard]] QColor ReadableOn(const QColor& color, std::initializer_list<QColor> backgrounds,
                                double ratio);

}  // namespace colvane
