#include "window/screen_pick.h"

#include <QGuiApplication>

#include "window/overlay_picker.h"
#include "window/portal_picker.h"

namespace colvane {

DesktopPicker::DesktopPicker(const QDBusConnection& bus, std::unique_ptr<ScreenPicker> fallback,
                             QObject* parent)
    : ScreenPicker(parent),
      portal_(std::make_unique<PortalPicker>(bus)),
      fallback_(std::move(fallback)) {
    connect(portal_.get(), &ScreenPicker::availabilityChanged, this, &DesktopPicker::Probed);
}

DesktopPicker::~DesktopPicker() = default;

bool DesktopPicker::UsesPortal() const { return portal_->state() == PortalPicker::State::Usable; }

bool DesktopPicker::Available() const {
    return portal_->state() != PortalPicker::State::Unusable || fallback_ != nullptr;
}

QString DesktopPicker::UnavailableReason() const {
    return Available() ? QString() : NoPickerText();
}

void DesktopPicker::Pick(QWidget* window, Done done) {
    if (portal_->state() == PortalPicker::State::Probing) {
        if (waiting_) {
            Report(std::move(done), PickResult::Cancelled());
            return;
        }
        waitingWindow_ = window;
        waiting_ = std::move(done);
        return;
    }
    if (UsesPortal()) {
        portal_->Pick(window, std::move(done));
    } else if (fallback_) {
        fallback_->Pick(window, std::move(done));
    } else {
        Report(std::move(done), PickResult::Failed(NoPickerText()));
    }
}

void DesktopPicker::Probed() {
    emit availabilityChanged();
    if (!waiting_) return;
    Done done = std::move(waiting_);
    waiting_ = nullptr;
    Pick(waitingWindow_, std::move(done));
}

std::unique_ptr<ScreenPicker> MakeDesktopPicker() {
    std::unique_ptr<ScreenPicker> overlay;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        overlay = std::make_unique<OverlayPicker>();
    }
    return std::make_unique<DesktopPicker>(QDBusConnection::sessionBus(), std::move(overlay));
}

}  // namespace colvane
