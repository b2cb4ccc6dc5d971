// Picking one pixel's colour anywhere on the screen. A ScreenPicker starts a pick and reports
// later, from the event loop, what came of it: a colour, a cancel, or a failure worded for the
// user. Two ways exist: the desktop portal's PickColor (PortalPicker, on any platform, Wayland
// included) and a full-screen overlay over a grab of the screen (OverlayPicker, X11 only);
// DesktopPicker (screen_pick) chooses between them at run time. The window reaches its picker
// through the Desktop, so that tests script it as they script the colour dialog.
#pragma once

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace colvane {

/// What came of one pick.
struct PickResult {
    enum class Outcome { Picked, Cancelled, Failed };
    Outcome outcome = Outcome::Cancelled;
    QColor color;     // when picked
    QString message;  // when failed: the whole text for the user

    static PickResult Picked(QColor color) { return {Outcome::Picked, color, {}}; }
    static PickResult Cancelled() { return {}; }
    static PickResult Failed(QString message) {
        return {Outcome::Failed, QColor(), std::move(message)};
    }
    friend bool operator==(const PickResult&, const PickResult&) = default;
};

/// The failure of a pick that the picker reported.
inline QString PickFailedText() { return QStringLiteral("画面から色を取得できませんでした。"); }
/// A pick that had no answer within its time limit.
inline QString PickTimedOutText() {
    return QStringLiteral("画面から色を取得する時間が過ぎました。");
}
/// Why no pick can be made here: the packages that would make it possible.
inline QString NoPickerText() {
    return QStringLiteral(
        "画面から色を取得するには xdg-desktop-portal と、そのバックエンド "
        "xdg-desktop-portal-gnome、xdg-desktop-portal-kde または xdg-desktop-portal-wlr"
        "（wlr では grim と slurp も）が必要です。");
}

class ScreenPicker : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(const PickResult&)>;

    using QObject::QObject;

    /// Whether a pick can be made; availabilityChanged tells when this changes.
    [[nodiscard]] virtual bool Available() const = 0;
    /// Why no pick can be made, for the disabled command's tooltip; empty while one can.
    [[nodiscard]] virtual QString UnavailableReason() const = 0;
    /// Starts a pick over the window given (which may be null); done runs exactly once, later,
    /// from the event loop, never before Pick returns. A pick asked for while another runs is
    /// cancelled.
    virtual void Pick(QWidget* window, Done done) = 0;

  signals:
    void availabilityChanged();

  protected:
    /// Runs done with the result from the event loop, after the caller has returned.
    void Report(Done done, PickResult result) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done), result = std::move(result)] { done(result); },
            Qt::QueuedConnection);
    }
};

}  // namespace colvane
