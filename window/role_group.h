// One role's group of controls on the right of the window: three number boxes and three sliders
// for red, green and blue with their captions, the random button and the swatch, and above the
// swatch the mark shown while the contrast fix keeps the role's colour. The group builds its
// controls from one member table and hands them out; the window connects them.
#pragma once

#include <array>
#include <vector>

#include "scheme/color_scheme.h"
#include "window/widgets.h"

class QLineEdit;
class QPushButton;

namespace colvane {

/// The slider maximum of a colour mode: 255 in full colour, level 5 in the 216-colour mode.
[[nodiscard]] int SliderMaximum(ColorMode mode);
/// The slider large step of a colour mode: 8 in full colour, one level in the 216-colour mode.
[[nodiscard]] int SliderLargeStep(ColorMode mode);

// Adds no signals or properties of its own, so it has no meta-object of its own either: to Qt it
// is the GroupBox it is drawn as.
class RoleGroup final : public GroupBox {
  public:
    /// Builds the group of the role at its place in the parent, sliders in full colour.
    RoleGroup(ColorRole role, QWidget* parent);

    [[nodiscard]] ColorRole role() const { return role_; }
    [[nodiscard]] QLineEdit* numberBox(std::size_t channel) const { return boxes_[channel]; }
    [[nodiscard]] Slider* slider(std::size_t channel) const { return sliders_[channel]; }
    [[nodiscard]] QPushButton* randomButton() const { return randomButton_; }
    [[nodiscard]] Panel* swatch() const { return swatch_; }
    /// Shows or hides the mark that the contrast fix keeps the role's colour.
    void setLocked(bool locked);
    /// The controls that take the focus, in tab order: the green pair is reached slider first.
    [[nodiscard]] const std::vector<QWidget*>& focusOrder() const { return focusOrder_; }

  private:
    ColorRole role_;
    std::array<QLineEdit*, kChannelCount> boxes_{};
    std::array<Slider*, kChannelCount> sliders_{};
    QPushButton* randomButton_ = nullptr;
    Panel* swatch_ = nullptr;
    Panel* lockMark_ = nullptr;
    std::vector<QWidget*> focusOrder_;
};

}  // namespace colvane
