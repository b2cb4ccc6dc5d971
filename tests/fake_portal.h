// The stand-in portal of tests/portal/fake_portal.py, started for one test on the private
// session bus that tests/portal/on_test_desktop.sh made, and scripted over the bus.
#pragma once

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>
#include <array>
#include <utility>
#include <vector>

namespace colvane::testing {

class FakePortal {
  public:
    static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");

    explicit FakePortal(unsigned version) {
        process_.setProgram(qEnvironmentVariable("DBUS_PYTHON"));
        process_.setArguments({qEnvironmentVariable("FAKE_PORTAL"), QStringLiteral("--version"),
                               QString::number(version)});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        const bool ready =
            process_.waitForReadyRead(10'000) && process_.readLine().trimmed() == "ready";
        EXPECT_TRUE(ready) << "the stand-in portal did not start (run under on_test_desktop.sh)";
    }
    ~FakePortal() {
        process_.kill();
        process_.waitForFinished();
        // The next test's portal takes the name only once the bus has let it go.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);
            },
            5'000));
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    /// How the next picks are answered: delay 0 answers before the call's reply, a negative
    /// delay never; otherPath puts the Request where the caller cannot know it beforehand.
    void Script(unsigned response, std::array<double, 3> color, int delayMs,
                bool otherPath = false) {
        QDBusMessage call = Control(QStringLiteral("Script"));
        call << response << color[0] << color[1] << color[2] << delayMs << otherPath;
        EXPECT_EQ(QDBusConnection::sessionBus().call(call).type(), QDBusMessage::ReplyMessage);
    }
    /// Every PickColor call so far: its parent window and handle token.
    std::vector<std::pair<QString, QString>> Calls() {
        std::vector<std::pair<QString, QString>> calls;
        const QDBusMessage reply =
            QDBusConnection::sessionBus().call(Control(QStringLiteral("Calls")));
        if (reply.arguments().isEmpty()) return calls;
        const auto list = reply.arguments().front().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString parent, token;
            list.beginStructure();
            list >> parent >> token;
            list.endStructure();
            calls.emplace_back(parent, token);
        }
        list.endArray();
        return calls;
    }
    /// The paths of the Requests that were closed.
    QStringList Closed() {
        const QDBusMessage reply =
            QDBusConnection::sessionBus().call(Control(QStringLiteral("Closed")));
        return reply.arguments().isEmpty() ? QStringList()
                                           : reply.arguments().front().toStringList();
    }

  private:
    static QDBusMessage Control(const QString& method) {
        return QDBusMessage::createMethodCall(kService,
                                              QStringLiteral("/org/freedesktop/portal/desktop"),
                                              QStringLiteral("org.colvane.FakePortal"), method);
    }

    QProcess process_;
};

}  // namespace colvane::testing
