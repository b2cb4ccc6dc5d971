// What a screen reader hears of the window: every control's own name.
#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <set>

#include "tests/window_fixture.h"
#include "window/contrast_panel.h"

namespace colvane::testing {
namespace {

QString Spoken(QWidget* widget, QAccessible::Text text = QAccessible::Name) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face == nullptr ? QString() : face->text(text);
}

TEST_F(WindowTest, EveryControlHasANameOfItsOwn) {
    std::vector<QWidget*> controls;
    for (QWidget* w : form->findChildren<QLineEdit*>()) controls.push_back(w);
    for (QWidget* w : form->findChildren<Slider*>()) controls.push_back(w);
    for (QWidget* w : form->findChildren<QPushButton*>()) controls.push_back(w);
    // Boxes, sliders, the random buttons, randB, btMem, btRecall and the fix settings' 閉じる.
    ASSERT_EQ(controls.size(), 15u + 15u + 5u + 3u + 1u);
    std::set<std::pair<int, QString>> heard;
    for (QWidget* control : controls) {
        const QString name = Spoken(control);
        const std::string object = control->objectName().toStdString();
        EXPECT_FALSE(name.isEmpty()) << object;
        EXPECT_FALSE(name.contains(QLatin1Char('&'))) << object;
        // A box and its slider may share a name: the reader says "edit" and "slider" with it.
        const int role = QAccessible::queryAccessibleInterface(control)->role();
        EXPECT_TRUE(heard.insert({role, name}).second) << object << " " << name.toStdString();
    }
}

TEST_F(WindowTest, NamesSayWhatEachControlIs) {
    const std::pair<const char*, const char*> expected[] = {
        {"bgRf", "背景の赤成分"},
        {"bgRs", "背景の赤成分"},
        {"txGf", "テキストの緑成分"},
        {"alBs", "Ａリンクの青成分"},
        {"bgRb", "背景の乱数"},
        {"vlRb", "Ｖリンクの乱数"},
        {"bgcP", "背景の色 (クリックで色を選択)"},
        {"licP", "リンクの色 (クリックで色を選択)"},
        {"TagF", "BODYタグ"},
        {"randB", "乱数設定"},
        {"btMem", "記憶"},
        {"btRecall", "再生"},
    };
    for (const auto& [object, name] : expected) {
        EXPECT_EQ(Spoken(Find(object)), QString::fromUtf8(name)) << object;
    }
    EXPECT_FALSE(Spoken(Find("bgRb"), QAccessible::Description).isEmpty());
    // The visible captions stay as they are.
    EXPECT_EQ(Find<QPushButton>("bgRb")->text(), "乱数");
    EXPECT_EQ(Find<QGroupBox>("bgO")->title(), "ＢＡＣＫ c0d4c0");
}

TEST_F(WindowTest, MenuItemsReadAsTheirCaptions) {
    // A screen reader hears each item's caption without the accelerator's ampersand, and the
    // shortcut of undo and redo with it.
    const std::pair<const char*, const char*> items[] = {
        {"Edit1", "元に戻す(U)"},         {"Edit1", "やり直し(R)"}, {"KColorMenu", "背景(B)..."},
        {"KColorMenu", "Ａリンク(A)..."}, {"VZoomMenu", "200%(4)"},
    };
    for (const auto& [menu, caption] : items) {
        auto* popup = form->findChild<QMenu*>(QString::fromLatin1(menu));
        ASSERT_NE(popup, nullptr) << menu;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(popup);
        QStringList heard;
        for (int i = 0; i < face->childCount(); ++i)
            heard << face->child(i)->text(QAccessible::Name);
        EXPECT_TRUE(heard.contains(QString::fromUtf8(caption)))
            << caption << " in " << heard.join(", ").toStdString();
    }
    QAccessibleInterface* edit =
        QAccessible::queryAccessibleInterface(form->findChild<QMenu*>(QStringLiteral("Edit1")));
    EXPECT_EQ(edit->child(0)->text(QAccessible::Accelerator),
              QKeySequence("Ctrl+Z").toString(QKeySequence::NativeText));
}

TEST_F(WindowTest, ContrastRowsReadAsOneSentence) {
    QWidget* row = Find("ctText");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->role(), QAccessible::StaticText);
    EXPECT_EQ(Spoken(row), "テキスト 13.41 AAA");
    Box("txRf")->setText("255");
    EXPECT_EQ(Spoken(Find("ctLinkText")), "リンク／テキスト 2.14 不適合");
}

}  // namespace
}  // namespace colvane::testing
