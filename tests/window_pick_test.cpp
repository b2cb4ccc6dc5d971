// 編集 > 画面から色を取得 with a scripted picker: the answer comes later and is one step, a
// cancel changes nothing, a failure is told, and the command follows what the picker can do.
#include <QMenu>

#include "tests/pick_result_printer.h"
#include "tests/window_fixture.h"

namespace colvane::testing {
namespace {

using Rgb = std::array<std::int32_t, 3>;

struct RoleItem {
    const char* item;
    ColorRole role;
};
constexpr RoleItem kItems[] = {{"KScreenBg", ColorRole::Back},
                               {"KScreenTx", ColorRole::Text},
                               {"KScreenLi", ColorRole::Link},
                               {"KScreenVl", ColorRole::Vlink},
                               {"KScreenAl", ColorRole::Alink}};

TEST_F(WindowTest, PickedColourSetsItsRoleWhenTheAnswerComesAsOneStep) {
    int n = 0;
    for (const auto& [item, role] : kItems) {
        SCOPED_TRACE(item);
        const ColorScheme before = form->scheme();
        const std::size_t steps = form->history().UndoCount();
        Item(item)->trigger();
        ASSERT_EQ(desktop.picker.pickedOver.back(), form.get());
        // Nothing changes while the user picks.
        EXPECT_EQ(form->scheme(), before);
        const Rgb picked{n, 255 - n, n / 2 + 1};
        desktop.picker.Answer(PickResult::Picked(QColor(picked[0], picked[1], picked[2])));
        EXPECT_EQ(Colour(role), picked);
        for (ColorRole other : kRoles) {
            for (std::size_t c = 0; c < kChannelCount && other != role; ++c) {
                EXPECT_EQ(Component(other, c), before.Component(other, c));
            }
        }
        EXPECT_EQ(form->history().UndoCount(), steps + 1);
        EXPECT_EQ(Box(ControlName(role, "Gf").c_str())->text(), QString::number(picked[1]));
        Item("KUndo")->trigger();
        EXPECT_EQ(form->scheme(), before);
        Item("KRedo")->trigger();
        n += 50;
    }
    EXPECT_EQ(desktop.picker.pickedOver.size(), std::size(kItems));
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, CancelledPickChangesNothingAndFailedOneIsTold) {
    const struct {
        const char* name;
        PickResult answer;
        QStringList messages;
    } cases[] = {
        {"cancelled", PickResult::Cancelled(), {}},
        {"failed", PickResult::Failed(QStringLiteral("取得できません")), {"取得できません"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.messages.clear();
        const ColorScheme before = form->scheme();
        Item("KScreenTx")->trigger();
        desktop.picker.Answer(c.answer);
        EXPECT_EQ(form->scheme(), before);
        EXPECT_FALSE(form->history().CanUndo());
        EXPECT_EQ(desktop.messages, c.messages);
    }
}

TEST_F(WindowTest, PickedOffLevelColourStaysInRgb216) {
    Item("menNN")->trigger();
    Item("KScreenBg")->trigger();
    desktop.picker.Answer(PickResult::Picked(QColor(100, 100, 100)));
    EXPECT_EQ(Colour(ColorRole::Back), (Rgb{100, 100, 100}));
    EXPECT_EQ(Bar("bgRs")->value(), 1);
}

TEST_F(WindowTest, AnswerAfterTheWindowIsGoneIsDropped) {
    Item("KScreenBg")->trigger();
    form.reset();
    desktop.picker.Answer(PickResult::Picked(QColor(1, 2, 3)));
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, ScreenPickFollowsWhatThePickerCanDo) {
    const QString why = QStringLiteral("ポータルがありません");
    QAction* menu = Item("KScreenMenu");
    EXPECT_TRUE(menu->isEnabled());
    desktop.picker.SetAvailable(false, why);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(menu->toolTip(), why);
    EXPECT_TRUE(form->findChild<QMenu*>(QStringLiteral("Edit1"))->toolTipsVisible());
    desktop.picker.SetAvailable(true);
    EXPECT_TRUE(menu->isEnabled());
    // A window made while nothing can pick starts disabled.
    form.reset();
    desktop.picker.available = false;
    desktop.picker.reason = why;
    form = std::make_unique<TForm1>(desktop);
    EXPECT_FALSE(Item("KScreenMenu")->isEnabled());
    EXPECT_EQ(Item("KScreenMenu")->toolTip(), why);
}

}  // namespace
}  // namespace colvane::testing
