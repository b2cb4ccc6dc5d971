// Picking through the desktop portal: org.freedesktop.portal.Screenshot.PickColor, answered by
// the portal's back end (GNOME, KDE, wlr) on Wayland and X11 alike. The answer comes as a
// Response signal of a Request object whose path the caller can know beforehand, so the
// picker listens there before it calls; the call and the answer are asynchronous and the window
// stays responsive while the user picks.
#pragma once

#include <QDBusConnection>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <memory>

#include "window/screen_picker.h"

class QDBusPendingCallWatcher;

namespace colvane {

/// The path of the Request object that answers a call with the handle token given, for the bus
/// connection's unique name (":1.42" lives under ".../request/1_42/").
[[nodiscard]] QString PortalRequestPath(const QString& uniqueName, const QString& token);
/// The colour of a PickColor answer: three channels in 0..1, each round(v x 255) after clamping;
/// none when the value is not three finite numbers.
[[nodiscard]] std::optional<QColor> PortalColor(const QVariant& value);

class PortalPicker final : public ScreenPicker {
    Q_OBJECT
  public:
    enum class State { Probing, Usable, Unusable };
    /// PickColor came with version 2 of the Screenshot interface.
    static constexpr unsigned kMinimumVersion = 2;
    /// How long a pick may wait for the user before the request is closed.
    static constexpr std::chrono::milliseconds kTimeLimit{120'000};

    /// Asks the portal on the bus for its version at once; availabilityChanged follows the
    /// answer.
    explicit PortalPicker(const QDBusConnection& bus,
                          std::chrono::milliseconds timeLimit = kTimeLimit,
                          QObject* parent = nullptr);
    /// Closes the request of a pick still under way; its done never runs.
    ~PortalPicker() override;

    [[nodiscard]] State state() const { return state_; }
    bool Available() const override { return state_ == State::Usable; }
    QString UnavailableReason() const override;
    void Pick(QWidget* window, Done done) override;

  private slots:
    void Response(uint response, const QVariantMap& results);

  private:
    struct Request {
        QString path;  // where the answer is awaited
        bool ended = false;
        bool timedOut = false;
    };

    void Probed(QDBusPendingCallWatcher* watcher);
    void Replied(const std::shared_ptr<Request>& request, QDBusPendingCallWatcher* watcher);
    void TimedOut();
    void Listen(const QString& path);
    void StopListening();
    void Close(const QString& path);
    void Finish(const PickResult& result);

    QDBusConnection bus_;
    std::chrono::milliseconds timeLimit_;
    State state_ = State::Probing;
    std::shared_ptr<Request> request_;  // the pick under way
    QString listening_;                 // the path whose Response is subscribed
    Done done_;
    QTimer timer_;
};

}  // namespace colvane
