#include "window/portal_picker.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace colvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// A portal that is installed but does not start within this time is taken for none.
constexpr int kProbeTimeoutMs = 10'000;

enum PortalResponse : uint { kSuccess = 0, kCancelled = 1 };

/// The window the portal's picker belongs to: "x11:" and the window's id in hexadecimal on X11;
/// nothing on Wayland, where a handle would have to be exported first.
QString ParentWindow(const QWidget* window) {
    if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    return QStringLiteral("x11:") + QString::number(window->window()->winId(), 16);
}

}  // namespace

QString PortalRequestPath(const QString& uniqueName, const QString& token) {
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

std::optional<QColor> PortalColor(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
    std::array<double, 3> channels{};
    argument.beginStructure();
    for (double& channel : channels) argument >> channel;
    argument.endStructure();
    std::array<int, 3> levels{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (!std::isfinite(channels[i])) return std::nullopt;
        levels[i] = static_cast<int>(std::lround(std::clamp(channels[i], 0.0, 1.0) * 255.0));
    }
    return QColor(levels[0], levels[1], levels[2]);
}

PortalPicker::PortalPicker(const QDBusConnection& bus, std::chrono::milliseconds timeLimit,
                           QObject* parent)
    : ScreenPicker(parent), bus_(bus), timeLimit_(timeLimit) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PortalPicker::TimedOut);
    if (!bus_.isConnected()) {
        // A call on no bus never finishes, not even with an error.
        state_ = State::Unusable;
        QMetaObject::invokeMethod(this, &ScreenPicker::availabilityChanged, Qt::QueuedConnection);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kObject, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kScreenshot << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, kProbeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalPicker::Probed);
}

PortalPicker::~PortalPicker() {
    if (request_) {
        StopListening();
        Close(request_->path);
    }
}

void PortalPicker::Probed(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    const QVariant version = reply.isError() ? QVariant() : reply.value().variant();
    const bool usable =
        version.metaType() == QMetaType::fromType<uint>() && version.toUInt() >= kMinimumVersion;
    state_ = usable ? State::Usable : State::Unusable;
    emit availabilityChanged();
}

QString PortalPicker::UnavailableReason() const {
    return state_ == State::Unusable ? NoPickerText() : QString();
}

void PortalPicker::Pick(QWidget* window, Done done) {
    if (state_ != State::Usable) {
        Report(std::move(done), PickResult::Failed(NoPickerText()));
        return;
    }
    if (request_) {
        Report(std::move(done), PickResult::Cancelled());
        return;
    }
    const QString token =
        QStringLiteral("colvane%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    request_ = std::make_shared<Request>();
    request_->path = PortalRequestPath(bus_.baseService(), token);
    done_ = std::move(done);
    // The portal may answer before its reply to the call arrives: the subscription comes first.
    Listen(request_->path);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kObject, kScreenshot, QStringLiteral("PickColor"));
    call << ParentWindow(window) << QVariantMap{{QStringLiteral("handle_token"), token}};
    const int limit = static_cast<int>(timeLimit_.count());
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, limit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request = request_](QDBusPendingCallWatcher* finished) {
                Replied(request, finished);
            });
    timer_.start(timeLimit_);
}

void PortalPicker::Replied(const std::shared_ptr<Request>& request,
                           QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    const QString handle = reply.isError() ? QString() : reply.value().path();
    if (request->ended) {
        // A request given up before the portal named its own path is closed there too.
        if (request->timedOut && !handle.isEmpty() && handle != request->path) Close(handle);
        return;
    }
    if (reply.isError()) {
        Finish(PickResult::Failed(PickFailedText()));
        return;
    }
    // Portals before the handle token was known answer on a path of their own.
    if (handle != request->path) {
        request->path = handle;
        Listen(handle);
    }
}

void PortalPicker::Response(uint response, const QVariantMap& results) {
    if (!request_) return;
    if (response == kCancelled) {
        Finish(PickResult::Cancelled());
        return;
    }
    const std::optional<QColor> color =
        response == kSuccess ? PortalColor(results.value(QStringLiteral("color"))) : std::nullopt;
    Finish(color ? PickResult::Picked(*color) : PickResult::Failed(PickFailedText()));
}

void PortalPicker::TimedOut() {
    if (!request_) return;
    request_->timedOut = true;
    Close(request_->path);
    Finish(PickResult::Failed(PickTimedOutText()));
}

void PortalPicker::Listen(const QString& path) {
    StopListening();
    bus_.connect(kService, path, kRequest, QStringLiteral("Response"), this,
                 SLOT(Response(uint, QVariantMap)));
    listening_ = path;
}

void PortalPicker::StopListening() {
    if (listening_.isEmpty()) return;
    bus_.disconnect(kService, listening_, kRequest, QStringLiteral("Response"), this,
                    SLOT(Response(uint, QVariantMap)));
    listening_.clear();
}

void PortalPicker::Close(const QString& path) {
    bus_.send(QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close")));
}

void PortalPicker::Finish(const PickResult& result) {
    StopListening();
    timer_.stop();
    request_->ended = true;
    request_.reset();
    const Done done = std::move(done_);
    done_ = nullptr;
    done(result);
}

}  // namespace colvane
