// The choice of a way to pick from the screen, made at run time: the desktop portal where its
// Screenshot interface has version 2 or later (PickColor came with it), on any platform; else
// the overlay on X11; else none, and the window disables the command with the reason.
#pragma once

#include <QDBusConnection>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "window/screen_picker.h"

namespace colvane {

class PortalPicker;

/// The portal on the bus where it answers with version 2 or later, else the fallback given,
/// else none. Until the portal has answered a pick waits for it, and picks count as available.
class DesktopPicker final : public ScreenPicker {
    Q_OBJECT
  public:
    /// Asks the portal on the bus for its version at once; fallback may be null.
    DesktopPicker(const QDBusConnection& bus, std::unique_ptr<ScreenPicker> fallback,
                  QObject* parent = nullptr);
    ~DesktopPicker() override;

    bool Available() const override;
    QString UnavailableReason() const override;
    void Pick(QWidget* window, Done done) override;
    /// Whether picks go to the portal; false while it has not answered.
    [[nodiscard]] bool UsesPortal() const;

  private:
    void Probed();

    std::unique_ptr<PortalPicker> portal_;
    std::unique_ptr<ScreenPicker> fallback_;
    // A pick asked for before the portal answered.
    QPointer<QWidget> waitingWindow_;
    Done waiting_;
};

/// The picker for this process: the session bus's portal, or the overlay on X11.
std::unique_ptr<ScreenPicker> MakeDesktopPicker();

}  // namespace colvane
