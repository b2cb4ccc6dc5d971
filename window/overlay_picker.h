// Picking on X11 without a portal: every screen is grabbed and shown again, frozen, in a
// full-screen window with a crosshair; a click picks the pixel under the pointer from the grab,
// Escape cancels. The grab is in device pixels, and so is the pointer's place as the X server
// has it; under a scale factor Qt gives the pointer in whole logical pixels only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "window/screen_picker.h"

namespace colvane {

/// The device pixel under a position given in logical pixels from the screen's corner.
[[nodiscard]] QPoint DevicePixelAt(QPointF logical, qreal devicePixelRatio);

class OverlayPicker final : public ScreenPicker {
    Q_OBJECT
  public:
    using ScreenPicker::ScreenPicker;
    ~OverlayPicker() override;

    bool Available() const override { return true; }
    QString UnavailableReason() const override { return {}; }
    void Pick(QWidget* window, Done done) override;
    /// The overlays of the pick under way, one per screen, once they are shown.
    [[nodiscard]] std::vector<QWidget*> overlays() const;

  private:
    void ShowOverlays();
    void Finish(const PickResult& result);

    std::vector<QPointer<QWidget>> overlays_;
    QPointer<QWidget> window_;
    Done done_;
};

}  // namespace colvane
