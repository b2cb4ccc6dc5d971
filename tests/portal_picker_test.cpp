// The portal picker and the run-time choice of a picker against the stand-in portal on a
// private session bus, run by tests/portal/on_test_desktop.sh.
#include <QDeadlineTimer>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "tests/fake_desktop.h"
#include "tests/fake_portal.h"
#include "tests/pick_result_printer.h"
#include "window/portal_picker.h"
#include "window/screen_pick.h"

namespace colvane::testing {
namespace {

using namespace std::chrono_literals;

QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

/// Waits for the picker's first answer of its version.
void AwaitProbe(const PortalPicker& picker) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&picker] { return picker.state() != PortalPicker::State::Probing; }, 10'000));
}

/// What a pick reports, and how often: done must run once, and never before Pick returns.
struct Outcome {
    std::optional<PickResult> result;
    int reports = 0;
};

Outcome PickAndWait(ScreenPicker& picker, QWidget* window = nullptr) {
    Outcome outcome;
    picker.Pick(window, [&outcome](const PickResult& result) {
        outcome.result = result;
        ++outcome.reports;
    });
    EXPECT_EQ(outcome.reports, 0) << "reported before Pick returned";
    const QDeadlineTimer deadline(10'000);
    while (outcome.reports == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // A second report would come from the event loop too.
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome.reports, 1);
    return outcome;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct AnswerCase {
    const char* name;
    unsigned response;
    std::array<double, 3> color;
    int delayMs;
    bool otherPath;
    PickResult expected;
};

TEST(PortalPickerTest, ReportsWhatThePortalAnswered) {
    FakePortal portal(2);
    PortalPicker picker(Bus());
    AwaitProbe(picker);
    ASSERT_TRUE(picker.Available());
    const AnswerCase cases[] = {
        // The answer sent before the call's reply only reaches a picker that listened first.
        {"at once", 0, {0.2, 0.4, 0.6}, 0, false, PickResult::Picked(QColor(51, 102, 153))},
        {"later", 0, {0.2, 0.4, 0.6}, 300, false, PickResult::Picked(QColor(51, 102, 153))},
        {"on the portal's own path",
         0,
         {1, 0, 0.2},
         100,
         true,
         PickResult::Picked(QColor(255, 0, 51))},
        {"clamped and rounded",
         0,
         {1.25, -0.5, 0.5},
         0,
         false,
         PickResult::Picked(QColor(255, 0, 128))},
        {"not a number", 0, {kNaN, 0, 0}, 0, false, PickResult::Failed(PickFailedText())},
        {"cancelled", 1, {0, 0, 0}, 0, false, PickResult::Cancelled()},
        {"cancelled later", 1, {0, 0, 0}, 200, false, PickResult::Cancelled()},
        {"failed", 2, {0, 0, 0}, 0, false, PickResult::Failed(PickFailedText())},
        {"failed later", 2, {0, 0, 0}, 200, false, PickResult::Failed(PickFailedText())},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        portal.Script(c.response, c.color, c.delayMs, c.otherPath);
        const Outcome outcome = PickAndWait(picker);
        ASSERT_TRUE(outcome.result);
        EXPECT_EQ(*outcome.result, c.expected);
    }
    // Each call had a token of its own.
    const auto calls = portal.Calls();
    ASSERT_EQ(calls.size(), std::size(cases));
    EXPECT_NE(calls[0].second, calls[1].second);
    EXPECT_TRUE(portal.Closed().isEmpty());
}

TEST(PortalPickerTest, EveryChannelValueComesBackExactly) {
    FakePortal portal(2);
    PortalPicker picker(Bus());
    AwaitProbe(picker);
    for (int level = 0; level < 256; ++level) {
        const int green = 255 - level;
        const int blue = (level * 101) % 256;
        portal.Script(0, {level / 255.0, green / 255.0, blue / 255.0}, 0);
        const Outcome outcome = PickAndWait(picker);
        ASSERT_TRUE(outcome.result) << level;
        ASSERT_EQ(outcome.result->color, QColor(level, green, blue)) << level;
    }
}

TEST(PortalPickerTest, TimeLimitClosesTheRequestAndSaysSo) {
    FakePortal portal(2);
    PortalPicker picker(Bus(), 400ms);
    AwaitProbe(picker);
    portal.Script(0, {1, 1, 1}, -1);
    std::optional<PickResult> first;
    picker.Pick(nullptr, [&first](const PickResult& result) { first = result; });
    // A second pick while the first waits is cancelled; the first goes on.
    const Outcome second = PickAndWait(picker);
    EXPECT_EQ(second.result, PickResult::Cancelled());
    EXPECT_FALSE(first);
    ASSERT_TRUE(QTest::qWaitFor([&first] { return first.has_value(); }, 5'000));
    EXPECT_EQ(*first, PickResult::Failed(PickTimedOutText()));
    const auto calls = portal.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&portal] { return !portal.Closed().isEmpty(); }, 2'000));
    EXPECT_EQ(portal.Closed(),
              QStringList{PortalRequestPath(Bus().baseService(), calls[0].second)});
    // The picker is free again.
    portal.Script(0, {0, 0, 1}, 0);
    EXPECT_EQ(PickAndWait(picker).result, PickResult::Picked(QColor(0, 0, 255)));
}

TEST(PortalPickerTest, NamesTheWindowOnX11) {
    FakePortal portal(2);
    PortalPicker picker(Bus());
    AwaitProbe(picker);
    portal.Script(1, {0, 0, 0}, 0);
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PickAndWait(picker, &window);
    PickAndWait(picker, nullptr);
    const auto calls = portal.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const QString expected = QGuiApplication::platformName() == QLatin1String("xcb")
                                 ? QStringLiteral("x11:") + QString::number(window.winId(), 16)
                                 : QString();
    EXPECT_EQ(calls[0].first, expected);
    EXPECT_EQ(calls[1].first, QString());
}

TEST(PortalPickerTest, RequestPathFollowsTheUniqueName) {
    EXPECT_EQ(PortalRequestPath(QStringLiteral(":1.42"), QStringLiteral("colvane7")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/colvane7"));
    EXPECT_EQ(PortalRequestPath(QStringLiteral(":12.3.4"), QStringLiteral("t")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/12_3_4/t"));
}

struct ChoiceCase {
    const char* name;
    unsigned version;  // 0: no portal on the bus
    bool fallback;
    bool available;
    bool usesPortal;
    PickResult expected;  // the fallback here cancels
    bool onBus = true;    // false: no session bus at all
};

TEST(DesktopPickerTest, UsesThePortalFromVersionTwoElseTheFallback) {
    const PickResult fromPortal = PickResult::Picked(QColor(0, 255, 0));
    const PickResult none = PickResult::Failed(NoPickerText());
    const ChoiceCase cases[] = {
        {"version 2", 2, true, true, true, fromPortal},
        {"version 2 alone", 2, false, true, true, fromPortal},
        {"version 1", 1, true, true, false, PickResult::Cancelled()},
        {"version 1 alone", 1, false, false, false, none},
        {"no portal", 0, true, true, false, PickResult::Cancelled()},
        {"nothing", 0, false, false, false, none},
        {"no bus", 2, true, true, false, PickResult::Cancelled(), false},
        {"no bus, nothing", 2, false, false, false, none, false},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakePortal> portal;
        if (c.version > 0) portal.emplace(c.version);
        if (portal) portal->Script(0, {0, 1, 0}, 0);
        auto fallback = std::make_unique<FakePicker>();
        FakePicker* fallbackSeen = c.fallback ? fallback.get() : nullptr;
        const QDBusConnection bus = c.onBus ? Bus() : QDBusConnection(QStringLiteral("none"));
        DesktopPicker picker(bus, c.fallback ? std::move(fallback) : nullptr);
        int changes = 0;
        QObject::connect(&picker, &ScreenPicker::availabilityChanged, [&changes] { ++changes; });
        // Asked before the portal has answered: the pick waits for the answer. Without a bus
        // there is no answer to wait for.
        EXPECT_EQ(picker.Available(), c.onBus || c.fallback);
        std::optional<PickResult> result;
        picker.Pick(nullptr, [&result](const PickResult& r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&changes] { return changes > 0; }, 10'000));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(picker.Available(), c.available);
        EXPECT_EQ(picker.UsesPortal(), c.usesPortal);
        EXPECT_EQ(picker.UnavailableReason(), c.available ? QString() : NoPickerText());
        if (fallbackSeen != nullptr) {
            const bool viaFallback = !c.usesPortal;
            ASSERT_EQ(fallbackSeen->pickedOver.size(), viaFallback ? 1u : 0u);
            if (viaFallback) fallbackSeen->Answer(PickResult::Cancelled());
        }
        ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5'000));
        EXPECT_EQ(*result, c.expected);
        // A portal that is not used is never asked to pick.
        if (portal) {
            EXPECT_EQ(portal->Calls().size(), c.usesPortal ? 1u : 0u);
        }
    }
}

}  // namespace
}  // namespace colvane::testing
