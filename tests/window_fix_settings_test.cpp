// The contrast fix's settings: a dialog that stays open while its choices change, and the marks
// of the locked colours in the window.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QtTest/QTest>
#include <map>

#include "tests/contrast_target.h"
#include "tests/window_fixture.h"

namespace colvane::testing {
namespace {

struct SettingFact {
    const char* name;
    const char* caption;
    const char* group;
    bool radio;
    bool checked;
};

constexpr SettingFact kSettings[] = {
    {"KFixKeepHue", "色相を保つ(&H)", "色の動かし方", true, true},
    {"KFixLeastChange", "最小の変化(&L)", "色の動かし方", true, false},
    {"KFixAa", "AA（4.5:1）(&A)", "目標の水準", true, true},
    {"KFixAaa", "AAA（7:1）(&E)", "目標の水準", true, false},
    {"KLockText", "テキストを固定(&T)", "変えない色", false, false},
    {"KLockLink", "リンクを固定(&N)", "変えない色", false, false},
    {"KLockVlink", "Ｖリンクを固定(&V)", "変えない色", false, false},
    {"KLockAlink", "Ａリンクを固定(&I)", "変えない色", false, false},
};

TEST_F(WindowTest, FixSettingsOfferEveryChoiceInTheirGroups) {
    for (const SettingFact& fact : kSettings) {
        QAbstractButton* button = FixSetting(fact.name);
        ASSERT_NE(button, nullptr) << fact.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(fact.caption)) << fact.name;
        EXPECT_EQ(qobject_cast<QGroupBox*>(button->parentWidget())->title(),
                  QString::fromUtf8(fact.group))
            << fact.name;
        EXPECT_EQ(button->autoExclusive(), fact.radio) << fact.name;
        EXPECT_EQ(button->isChecked(), fact.checked) << fact.name;
        EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << fact.name;
    }
    // A method and a level exclude the other of their group; locks stand alone.
    FixSetting("KFixLeastChange")->click();
    FixSetting("KFixAaa")->click();
    FixSetting("KLockText")->click();
    FixSetting("KLockVlink")->click();
    const std::map<std::string, bool> checked{{"KFixKeepHue", false}, {"KFixLeastChange", true},
                                              {"KFixAa", false},      {"KFixAaa", true},
                                              {"KLockText", true},    {"KLockLink", false},
                                              {"KLockVlink", true},   {"KLockAlink", false}};
    for (const auto& [name, on] : checked) {
        EXPECT_EQ(Find<QAbstractButton>(name.c_str())->isChecked(), on) << name;
    }
}

TEST_F(WindowTest, FixSettingsStayOpenWhileTheyChangeAndLastForTheRun) {
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Item("KFixSettings")->trigger();
    auto* dialog = Find<QDialog>("FixSettingsDialog");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_FALSE(dialog->isModal());
    // Clicked as a user clicks them, from the keyboard too: the dialog stays open throughout.
    for (const char* name : {"KLockText", "KLockLink", "KLockVlink", "KFixLeastChange"}) {
        auto* button = Find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        EXPECT_TRUE(button->isChecked()) << name;
        EXPECT_TRUE(dialog->isVisible()) << name;
    }
    Find<QAbstractButton>("KLockLink")->setFocus();
    QTest::keyClick(Find<QAbstractButton>("KLockLink"), Qt::Key_Space);
    EXPECT_FALSE(Find<QAbstractButton>("KLockLink")->isChecked());
    EXPECT_TRUE(dialog->isVisible());

    // The fix runs with the dialog open: on white, the black text and the Ｖリンク stay, the
    // link moves 3:1 from the text.
    for (const char* box : {"bgRf", "bgGf", "bgBf"}) Box(box)->setText("255");
    Item("KFixContrast")->trigger();
    EXPECT_TRUE(desktop.questions.isEmpty());
    EXPECT_TRUE(MeetsContrastTarget(form->scheme()));
    EXPECT_EQ(Colour(ColorRole::Text), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(Colour(ColorRole::Vlink), (std::array<std::int32_t, 3>{192, 0, 224}));
    EXPECT_NE(Colour(ColorRole::Link), (std::array<std::int32_t, 3>{0, 0, 255}));

    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    Item("KFixSettings")->trigger();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Find<QAbstractButton>("KLockText")->isChecked());
    EXPECT_TRUE(Find<QAbstractButton>("KFixLeastChange")->isChecked());
    EXPECT_FALSE(Find<QAbstractButton>("KLockLink")->isChecked());
}

TEST_F(WindowTest, EveryLockedColourIsMarkedByItsGroup) {
    struct Lock {
        const char* setting;
        const char* mark;
        const char* spoken;
    };
    const Lock locks[] = {{"KLockText", "txLock", "テキスト（固定）"},
                          {"KLockLink", "liLock", "リンク（固定）"},
                          {"KLockVlink", "vlLock", "Ｖリンク（固定）"},
                          {"KLockAlink", "alLock", "Ａリンク（固定）"}};
    form->show();
    auto marked = [this, &locks] {
        std::vector<std::string> shown;
        for (const Lock& lock : locks) {
            if (Find(lock.mark)->isVisible()) shown.emplace_back(lock.mark);
        }
        return shown;
    };
    EXPECT_TRUE(marked().empty());
    EXPECT_FALSE(Find("bgLock")->isVisible());
    std::vector<std::string> expected;
    for (const Lock& lock : locks) {
        FixSetting(lock.setting)->click();
        expected.emplace_back(lock.mark);
        EXPECT_EQ(marked(), expected);
        QWidget* mark = Find(lock.mark);
        EXPECT_EQ(mark->accessibleName(), QString::fromUtf8(lock.spoken));
        // Above the swatch, inside the group, clear of the group's other controls.
        EXPECT_TRUE(QRect(QPoint(), mark->parentWidget()->size()).contains(mark->geometry()));
        for (QWidget* other : mark->parentWidget()->findChildren<QWidget*>()) {
            if (other == mark) continue;
            EXPECT_FALSE(mark->geometry().intersects(other->geometry()))
                << other->objectName().toStdString();
        }
    }
    FixSetting("KLockLink")->click();
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(marked(), expected);
}

}  // namespace
}  // namespace colvane::testing
