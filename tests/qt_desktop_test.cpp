// The program's desktop with Qt's real message boxes and dialogs, answered as a user would.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest/QTest>

#include "tests/next_modal.h"
#include "tests/scratch_folder.h"
#include "window/qt_desktop.h"
#include "window/translation.h"

namespace colvane::testing {
namespace {

struct ShownBox {
    QString caption;
    QString label;
    Qt::TextFormat format = Qt::AutoText;
    int labelWidth = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

/// Reads the next message box and closes it with its OK button.
void ReadNextBox(ShownBox& shown) {
    WhenShown<QMessageBox>([&shown](QMessageBox* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown = {box->windowTitle(),        label->text(), label->textFormat(),
                 label->sizeHint().width(), box->icon(),   {}};
        for (QAbstractButton* button : box->buttons()) shown.buttons.push_back(button->text());
        box->buttons().front()->click();
    });
}

struct BoxKind {
    const char* name;
    void (*show)(Desktop&, const QString&);
    QMessageBox::Icon icon;
    const char* suffix;  // what the error report's text gains
};

TEST(QtDesktopBoxes, EveryBoxShowsItsTextVerbatim) {
    const BoxKind kinds[] = {
        {"message", [](Desktop& d, const QString& t) { d.ShowMessage(t); }, QMessageBox::NoIcon,
         ""},
        {"found tag", [](Desktop& d, const QString& t) { d.ShowFoundTag(t); }, QMessageBox::NoIcon,
         ""},
        {"error", [](Desktop& d, const QString& t) { d.ShowError(t); }, QMessageBox::Critical, ""},
    };
    const QString texts[] = {
        QStringLiteral(R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF">)"),
        QStringLiteral("<b>a&amp;b</b>.html"),
        QStringLiteral("ﾌｧｲﾙが見つかりません."),
    };
    QtDesktop desktop;
    for (const BoxKind& kind : kinds) {
        for (const QString& text : texts) {
            ShownBox shown;
            ReadNextBox(shown);
            kind.show(desktop, text);
            SCOPED_TRACE(kind.name + (" " + text.toStdString()));
            EXPECT_EQ(shown.caption, "Colvane");
            EXPECT_EQ(shown.label, text);
            EXPECT_EQ(shown.format, Qt::PlainText);
            // Taken for markup, a tag renders as nothing at all.
            EXPECT_GT(shown.labelWidth,
                      QFontMetrics(QApplication::font()).averageCharWidth() * (text.size() / 4));
            EXPECT_EQ(shown.icon, kind.icon);
            EXPECT_EQ(shown.buttons, QStringList{"OK"});
        }
    }
}

/// The application's style with the button layout of one desktop.
class LayoutStyle final : public QProxyStyle {
  public:
    explicit LayoutStyle(QDialogButtonBox::ButtonLayout layout)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), layout_(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonLayout) return layout_;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

  private:
    QDialogButtonBox::ButtonLayout layout_;
};

/// How a user answers a box: a key, the close box or a click on one of its buttons.
struct Reply {
    enum Kind { Enter, Escape, CloseBox, Click } kind;
    int button = 0;  // for a click, counted from the left
};

/// A box with buttons: how it is asked, what it shows, and which of its buttons (counted from
/// the left) the answer it returned stands for.
struct ChoiceKind {
    const char* name;
    int (*ask)(Desktop&);
    const char* caption;
    QMessageBox::Icon icon;
    QStringList leftToRight;
    const char* text;
};

TEST(QtDesktopBoxes, ChoiceBoxesKeepTheirButtonsInOrderAndEscapeTakesTheLastOnEveryDesktop) {
    const QString before = QApplication::style()->name();
    const ChoiceKind kinds[] = {
        {"restore",
         [](Desktop& d) { return d.ConfirmRestore() ? 0 : 1; },
         "警告",
         QMessageBox::Warning,
         {"OK", "ｷｬﾝｾﾙ"},
         "記憶した配色に戻しますか？"},
        {"question",
         [](Desktop& d) {
             return static_cast<int>(d.AskYesNoCancel(QStringLiteral("<b>変えますか？</b>")));
         },
         "Colvane",
         QMessageBox::Question,
         {"はい", "いいえ", "キャンセル"},
         "<b>変えますか？</b>"},
    };
    static_assert(static_cast<int>(Answer::Yes) == 0 && static_cast<int>(Answer::No) == 1 &&
                  static_cast<int>(Answer::Cancel) == 2);
    QtDesktop desktop;
    for (QDialogButtonBox::ButtonLayout layout :
         {QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout, QDialogButtonBox::KdeLayout,
          QDialogButtonBox::GnomeLayout, QDialogButtonBox::AndroidLayout}) {
        QApplication::setStyle(new LayoutStyle(layout));
        for (const ChoiceKind& kind : kinds) {
            const int last = static_cast<int>(kind.leftToRight.size()) - 1;
            // Enter takes the first button; Esc and the close box the last.
            std::vector<std::pair<Reply, int>> cases{
                {{Reply::Enter}, 0}, {{Reply::Escape}, last}, {{Reply::CloseBox}, last}};
            for (int button = 0; button <= last; ++button) {
                cases.push_back({{Reply::Click, button}, button});
            }
            for (const auto& [reply, expected] : cases) {
                SCOPED_TRACE(::testing::Message()
                             << kind.name << ", layout " << layout << ", reply " << reply.kind
                             << " " << reply.button);
                ShownBox shown;
                WhenShown<QMessageBox>([&, reply = reply](QMessageBox* box) {
                    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    shown.caption = box->windowTitle();
                    shown.icon = box->icon();
                    shown.label = label->text();
                    shown.format = label->textFormat();
                    QList<QAbstractButton*> buttons = box->buttons();
                    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
                        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
                    });
                    for (QAbstractButton* button : buttons) shown.buttons.push_back(button->text());
                    switch (reply.kind) {
                        case Reply::Enter: QTest::keyClick(box, Qt::Key_Return); break;
                        case Reply::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
                        case Reply::CloseBox: box->close(); break;
                        case Reply::Click: buttons[reply.button]->click(); break;
                    }
                });
                EXPECT_EQ(kind.ask(desktop), expected);
                EXPECT_EQ(shown.buttons, kind.leftToRight);
                EXPECT_EQ(shown.caption, kind.caption);
                EXPECT_EQ(shown.icon, kind.icon);
                EXPECT_EQ(shown.label, kind.text);
                EXPECT_EQ(shown.format, Qt::PlainText);
            }
        }
    }
    QApplication::setStyle(QStyleFactory::create(before));
}

TEST(QtTranslation, MissingTranslationLeavesQtEnglish) {
    const QString open = QFileDialog::tr("Open");
    EXPECT_FALSE(InstallQtJapanese(*qApp, QStringLiteral("/nonexistent/translations")));
    EXPECT_EQ(QFileDialog::tr("Open"), open);
}

/// The title of the dialog that `open` runs; the dialog is cancelled.
template <class Dialog, class Open>
QString TitleOfDialog(Open open) {
    QString title;
    WhenShown<Dialog>([&title](Dialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    EXPECT_EQ(open(), std::nullopt);
    return title;
}

TEST(QtTranslation, DialogsAndContextMenusSpeakJapanese) {
    ASSERT_TRUE(InstallQtJapanese(*qApp));
    QtDesktop desktop;
    OpenDialogState open;
    ColorDialogState color;
    EXPECT_EQ(TitleOfDialog<QFileDialog>([&] { return desktop.ChooseFile(open); }), "開く");
    EXPECT_EQ(TitleOfDialog<QColorDialog>([&] { return desktop.ChooseColor(color); }), "色を選択");

    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    EXPECT_TRUE(menu->actions().front()->text().startsWith("元に戻す"));
}

class OpenDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"page.html", "notes.txt"}) scratch_.Write(name, "<body>");
        state_.filters = {QStringLiteral("HTMLファイル (*.html *.htm)"),
                          QStringLiteral("すべてのファイル (*)")};
        state_.existingFilesOnly = true;
    }
    QString File(const char* name) const {
        return QString::fromStdString((scratch_.path() / name).string());
    }

    ScratchFolder scratch_;
    OpenDialogState state_;
    QtDesktop desktop_;
};

TEST_F(OpenDialogTest, FilterListShowsTheEntryNamesOnly) {
    QStringList entries;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < list->count(); ++i) entries.push_back(list->itemText(i));
        dialog->reject();
    });
    EXPECT_EQ(desktop_.ChooseFile(state_), std::nullopt);
    EXPECT_EQ(entries, (QStringList{"HTMLファイル", "すべてのファイル"}));
}

TEST_F(OpenDialogTest, NextUseStartsAtTheLastFileWithItsFilter) {
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectNameFilter(state_.filters[1]);
        dialog->selectFile(File("notes.txt"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    EXPECT_EQ(desktop_.ChooseFile(state_), File("notes.txt"));

    QString folder, filter;
    QStringList selected;
    auto readAndCancel = [&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        selected = dialog->selectedFiles();
        filter = dialog->selectedNameFilter();
        dialog->reject();
    };
    WhenShown<QFileDialog>(readAndCancel);
    EXPECT_EQ(desktop_.ChooseFile(state_), std::nullopt);
    EXPECT_EQ(folder, QString::fromStdString(scratch_.path().string()));
    EXPECT_EQ(selected, QStringList{File("notes.txt")});
    EXPECT_EQ(filter, "すべてのファイル");

    // A cancelled dialog leaves what the last confirmed one kept.
    WhenShown<QFileDialog>(readAndCancel);
    EXPECT_EQ(desktop_.ChooseFile(state_), std::nullopt);
    EXPECT_EQ(selected, QStringList{File("notes.txt")});
}

}  // namespace
}  // namespace colvane::testing
