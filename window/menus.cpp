#include "window/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <cstddef>
#include <map>
#include <string_view>

#include "window/layout.h"
#include "window/main_window.h"

namespace colvane {
namespace {

enum class Kind { Menu, Item, Separator };
enum class Check { None, Off, On };

using Run = void (*)(TForm1&);
using Keep = QAction*& (*)(TForm1&);

// A row names its handler and the member that keeps its item through these plain functions, so
// that the table is a constant: Call runs a handler, CallWith runs it with its argument, Kept and
// KeptAt give the member or an element of the member's array.
template <auto Handler>
void Call(TForm1& form) {
    (form.*Handler)();
}
template <auto Handler, auto Argument>
void CallWith(TForm1& form) {
    (form.*Handler)(Argument);
}
template <auto Member>
QAction*& Kept(TForm1& form) {
    return form.*Member;
}
template <auto Family, std::size_t Index>
QAction*& KeptAt(TForm1& form) {
    return (form.*Family)[Index];
}

struct MenuRow {
    Kind kind;
    const char* parent;  // the menu's object name; kBar for the menu bar
    const char* name;
    const char* caption = "";
    Run run = nullptr;  // none for an item that only holds a setting
    Check check = Check::None;
    const char* group = nullptr;  // the exclusive group's object name
    Keep keep = nullptr;  // where the window keeps an item (a menu's action) it reads or sets
    const char* keys = nullptr;  // in portable text, "; " between two
};

constexpr std::string_view kBar = "MainMenu1";

/// The application's style, with room in every menu item for the check column that Fusion draws:
/// it measures an item with a check column of a fixed width but draws one that grows with the
/// item's height (0.79 of it), and elides the caption to what is left. At 125% and over the
/// captions were cut short. Each item gets room for a column as wide as it is high.
class MenuStyle final : public QProxyStyle {
  public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize needed = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem) needed.rwidth() += needed.height();
        return needed;
    }
};

/// A caption as the history names the item's step: without its accelerator, "(&A)" or "（&A）",
/// and without the dots of an item that opens a dialog.
QString StepName(const char* caption) {
    QString text = QString::fromUtf8(caption);
    for (const QString& open : {QStringLiteral("(&"), QStringLiteral("（&")}) {
        const qsizetype at = text.indexOf(open);
        if (at >= 0) text.remove(at, 4);  // the brackets, the ampersand and the key
    }
    text.remove(QStringLiteral("..."));
    return text;
}

}  // namespace

void BuildMenus(TForm1& form) {
    using enum Kind;
    using enum Check;
    constexpr std::size_t kText = RoleIndex(ColorRole::Text);
    constexpr std::size_t kLink = RoleIndex(ColorRole::Link);
    constexpr std::size_t kVlink = RoleIndex(ColorRole::Vlink);
    constexpr std::size_t kAlink = RoleIndex(ColorRole::Alink);
    // In the window's friend, the table may name the window's private handlers and members.
    static constexpr MenuRow kRows[] = {
        {Menu, "MainMenu1", "KF1", "ファイル(&F)"},
        {Item, "KF1", "KHTMLO1", "HTMLファイル読み込み(&O)", Call<&TForm1::KHTMLO1Click>},
        {Item, "KF1", "KPageO1", "ページの表示色を読み込み(&P)...", Call<&TForm1::KPageO1Click>},
        {Separator, "KF1", "N1"},
        {Item, "KF1", "Exit1", "終了(&X)", Call<&TForm1::Exit1Click>},

        {Menu, "MainMenu1", "Edit1", "編集(&E)"},
        // Undo and redo run as commands too; moving along the history is no step of its own.
        {Item, "Edit1", "KUndo", "元に戻す(&U)", Call<&TForm1::UndoClick>, None, nullptr,
         Kept<&TForm1::undoItem_>, "Ctrl+Z"},
        {Item, "Edit1", "KRedo", "やり直し(&R)", Call<&TForm1::RedoClick>, None, nullptr,
         Kept<&TForm1::redoItem_>, "Ctrl+Y; Ctrl+Shift+Z"},
        {Separator, "Edit1", "N3"},
        {Item, "Edit1", "KP1", "現在の設定をコピー(&C)", Call<&TForm1::KP1Click>},
        {Item, "Edit1", "KPCss", "CSSとしてコピー(&S)", Call<&TForm1::KPCssClick>},
        {Separator, "Edit1", "N4"},
        // The swatches take no focus; these items open the colour dialog for a role from the
        // keyboard.
        {Menu, "Edit1", "KColorMenu", "色を選択(&K)"},
        {Item, "KColorMenu", "KColorBg", "背景(&B)...",
         CallWith<&TForm1::colorPClick, ColorRole::Back>},
        {Item, "KColorMenu", "KColorTx", "テキスト(&T)...",
         CallWith<&TForm1::colorPClick, ColorRole::Text>},
        {Item, "KColorMenu", "KColorLi", "リンク(&L)...",
         CallWith<&TForm1::colorPClick, ColorRole::Link>},
        {Item, "KColorMenu", "KColorVl", "Ｖリンク(&V)...",
         CallWith<&TForm1::colorPClick, ColorRole::Vlink>},
        {Item, "KColorMenu", "KColorAl", "Ａリンク(&A)...",
         CallWith<&TForm1::colorPClick, ColorRole::Alink>},
        // Picking from the screen answers later; a disabled submenu says in its tooltip why.
        {Menu, "Edit1", "KScreenMenu", "画面から色を取得(&G)", nullptr, None, nullptr,
         Kept<&TForm1::screenMenu_>},
        {Item, "KScreenMenu", "KScreenBg", "背景(&B)",
         CallWith<&TForm1::ScreenPickClick, ColorRole::Back>, None, nullptr, nullptr,
         "Ctrl+Shift+B"},
        {Item, "KScreenMenu", "KScreenTx", "テキスト(&T)",
         CallWith<&TForm1::ScreenPickClick, ColorRole::Text>, None, nullptr, nullptr,
         "Ctrl+Shift+T"},
        {Item, "KScreenMenu", "KScreenLi", "リンク(&L)",
         CallWith<&TForm1::ScreenPickClick, ColorRole::Link>, None, nullptr, nullptr,
         "Ctrl+Shift+L"},
        {Item, "KScreenMenu", "KScreenVl", "Ｖリンク(&V)",
         CallWith<&TForm1::ScreenPickClick, ColorRole::Vlink>, None, nullptr, nullptr,
         "Ctrl+Shift+V"},
        {Item, "KScreenMenu", "KScreenAl", "Ａリンク(&A)",
         CallWith<&TForm1::ScreenPickClick, ColorRole::Alink>, None, nullptr, nullptr,
         "Ctrl+Shift+A"},

        {Menu, "MainMenu1", "C1", "変換（&C）"},
        {Item, "C1", "U1", "背景明度アップ(&U)", Call<&TForm1::U1Click>},
        {Item, "C1", "D1", "背景明度ダウン（&D）", Call<&TForm1::D1Click>},
        {Item, "C1", "C2", "色反転（&C）", Call<&TForm1::C2Click>},
        // The text turns to ライト配色を作成 while the dark scheme is shown.
        {Item, "C1", "KDeriveScheme", "ダーク配色を作成(&K)", Call<&TForm1::DeriveSchemeClick>,
         None, nullptr, Kept<&TForm1::deriveItem_>},
        {Separator, "C1", "N2"},
        {Item, "C1", "KFixContrast", "コントラストを自動調整(&A)", Call<&TForm1::FixContrastClick>},
        // The fix's settings stay open in a dialog of their own; they last for the run.
        {Item, "C1", "KFixSettings", "自動調整の設定(&O)...", Call<&TForm1::FixSettingsClick>},

        {Menu, "MainMenu1", "Show1", "表示(&V)"},
        {Item, "Show1", "VTextMenu", "テキスト(&T)", Call<&TForm1::VMenuClick>, On, nullptr,
         KeptAt<&TForm1::viewItems_, kText>},
        {Item, "Show1", "VLinkMenu", "リンク(&L)", Call<&TForm1::VMenuClick>, On, nullptr,
         KeptAt<&TForm1::viewItems_, kLink>},
        {Item, "Show1", "VVlinkMenu", "Ｖリンク(&V)", Call<&TForm1::VMenuClick>, On, nullptr,
         KeptAt<&TForm1::viewItems_, kVlink>},
        {Item, "Show1", "VAlinkMenu", "Ａリンク(&A)", Call<&TForm1::VMenuClick>, On, nullptr,
         KeptAt<&TForm1::viewItems_, kAlink>},
        {Item, "Show1", "BODYMenu", "読み込んだBODYタグ(&B)", Call<&TForm1::VMenuClick>, Off,
         nullptr, Kept<&TForm1::bodyMenu_>},
        {Item, "Show1", "VContrastMenu", "コントラスト比(&R)", Call<&TForm1::VMenuClick>, On,
         nullptr, Kept<&TForm1::contrastMenu_>},
        {Separator, "Show1", "N7"},
        // Which of the two schemes the controls show; no step of the history.
        {Item, "Show1", "VDarkMenu", "ダーク配色(&D)", Call<&TForm1::VDarkMenuClick>, Off, nullptr,
         Kept<&TForm1::darkItem_>, "Ctrl+D"},
        {Separator, "Show1", "N8"},
        {Menu, "Show1", "VVisionMenu", "色覚シミュレーション(&S)"},
        {Item, "VVisionMenu", "VVisionNormal", "通常の色覚(&N)",
         CallWith<&TForm1::VVisionMenuClick, ColorVision::Normal>, On, "VVisionGroup"},
        {Item, "VVisionMenu", "VVisionProtan", "1型色覚(&P)",
         CallWith<&TForm1::VVisionMenuClick, ColorVision::Protan>, Off, "VVisionGroup"},
        {Item, "VVisionMenu", "VVisionDeutan", "2型色覚(&D)",
         CallWith<&TForm1::VVisionMenuClick, ColorVision::Deutan>, Off, "VVisionGroup"},
        {Item, "VVisionMenu", "VVisionTritan", "3型色覚(&T)",
         CallWith<&TForm1::VVisionMenuClick, ColorVision::Tritan>, Off, "VVisionGroup"},
        {Item, "VVisionMenu", "VVisionAchromat", "1色覚(&A)",
         CallWith<&TForm1::VVisionMenuClick, ColorVision::Achromat>, Off, "VVisionGroup"},
        {Menu, "Show1", "VZoomMenu", "拡大表示(&Z)"},
        {Item, "VZoomMenu", "VZoom100", "100%(&1)",
         CallWith<&TForm1::VZoomMenuClick, kZoomSteps[0]>, On, "VZoomGroup",
         KeptAt<&TForm1::zoomItems_, 0>},
        {Item, "VZoomMenu", "VZoom125", "125%(&2)",
         CallWith<&TForm1::VZoomMenuClick, kZoomSteps[1]>, Off, "VZoomGroup",
         KeptAt<&TForm1::zoomItems_, 1>},
        {Item, "VZoomMenu", "VZoom150", "150%(&3)",
         CallWith<&TForm1::VZoomMenuClick, kZoomSteps[2]>, Off, "VZoomGroup",
         KeptAt<&TForm1::zoomItems_, 2>},
        {Item, "VZoomMenu", "VZoom200", "200%(&4)",
         CallWith<&TForm1::VZoomMenuClick, kZoomSteps[3]>, Off, "VZoomGroup",
         KeptAt<&TForm1::zoomItems_, 3>},

        {Menu, "MainMenu1", "KO1", "設定(&O)"},
        {Menu, "KO1", "KC1", "色形式(&C)"},
        {Item, "KC1", "menFull", "フルカラー(&F)", CallWith<&TForm1::menNNClick, ColorMode::Full>,
         On, "ColorModeGroup", Kept<&TForm1::menFull_>},
        {Item, "KC1", "menNN", "ＲＧＢ６段階２１６色(&N)",
         CallWith<&TForm1::menNNClick, ColorMode::Rgb216>, Off, "ColorModeGroup",
         Kept<&TForm1::menNN_>},

        {Menu, "MainMenu1", "mHelp", "バージョン情報(&A)"},
        {Item, "mHelp", "miAbout", "バージョン情報（&A）", Call<&TForm1::mHelpClick>},
        {Item, "mHelp", "miPage", "作者サイト「Tessarin」（&H）", Call<&TForm1::miPageClick>},
    };

    QMenuBar* bar = form.menuBar();
    bar->setObjectName(QString::fromLatin1(kBar));
    // The menus speak Japanese too: in the window's gothic they need no second face for kana.
    SetWindowFont(bar, kFontPixels);
    auto* menuStyle = new MenuStyle;
    menuStyle->setParent(&form);
    std::map<std::string_view, QMenu*> menus;
    std::map<std::string_view, QString> submenuNames;  // the steps of a submenu's items say it
    std::map<std::string_view, QActionGroup*> groups;
    for (const MenuRow& row : kRows) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        QMenu* parent = row.parent == kBar ? nullptr : menus.at(row.parent);
        if (row.kind == Menu) {
            QMenu* menu = parent != nullptr ? parent->addMenu(caption) : bar->addMenu(caption);
            SetWindowFont(menu, kFontPixels);
            menu->setStyle(menuStyle);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menus[row.name] = menu;
            if (parent != nullptr) submenuNames[row.name] = StepName(row.caption) + u' ';
            if (row.keep != nullptr) row.keep(form) = menu->menuAction();
            continue;
        }
        if (row.kind == Separator) {
            parent->addSeparator()->setObjectName(name);
            continue;
        }
        QAction* item = parent->addAction(caption);
        item->setObjectName(name);
        if (row.keys != nullptr) {
            item->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.keys)));
        }
        if (row.run != nullptr) {
            // 「元に戻す（色反転）」, 「元に戻す（色を選択 背景）」
            const auto submenu = submenuNames.find(row.parent);
            const QString step = (submenu != submenuNames.end() ? submenu->second : QString()) +
                                 StepName(row.caption);
            QObject::connect(item, &QAction::triggered, &form,
                             [&form, run = row.run, step] { form.RunCommand(run, step); });
        }
        if (row.check != None) {
            item->setCheckable(true);
            item->setChecked(row.check == On);
        }
        if (row.group != nullptr) {
            QActionGroup*& group = groups[row.group];
            if (group == nullptr) {
                group = new QActionGroup(&form);
                group->setObjectName(QString::fromLatin1(row.group));
            }
            group->addAction(item);
        }
        if (row.keep != nullptr) row.keep(form) = item;
    }
}

}  // namespace colvane
