// The window's controls: the preview with its eight labels, the five colour groups, the tag box,
// the contrast panel and the buttons, placed at 100 % and chained in focus order.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

#include "window/contrast_panel.h"
#include "window/layout.h"
#include "window/main_window.h"
#include "window/role_group.h"
#include "window/widgets.h"

namespace colvane {
namespace {

// The preview area and its eight labels; label places are relative to the inner area of the
// bordered BackP.
constexpr Rect kBackP{4, 8, 320, 241};
constexpr int kBackPBorder = 1;
constexpr int kPreviewWidth = 137;
constexpr int kPreviewHeight = 41;

struct PreviewEntry {
    const char* name;
    int left, top;
    const char* caption;
    int pixels;
    bool underline;
    ColorRole role;
    std::size_t column;
};
constexpr std::array<PreviewEntry, 8> kPreviews{{
    {"TextP", 8, 8, "Text", 24, false, ColorRole::Text, 0},
    {"LinkP", 8, 56, "Link", 24, true, ColorRole::Link, 0},
    {"VlinkP", 8, 104, "VLink", 24, true, ColorRole::Vlink, 0},
    {"AlinkP", 8, 160, "ALink", 24, true, ColorRole::Alink, 0},
    {"Text2P", 160, 8, "テキストの色", 13, false, ColorRole::Text, 1},
    {"Link2P", 160, 56, "リンクの色", 13, true, ColorRole::Link, 1},
    {"Vlink2P", 160, 104, "Ｖリンクの色", 13, true, ColorRole::Vlink, 1},
    {"Alink2P", 160, 160, "Ａリンクの色", 13, true, ColorRole::Alink, 1},
}};

constexpr Rect kTagF{4, 272, 320, 41};
constexpr Rect kBtMem{240, 328, 75, 25};
constexpr Rect kBtRecall{240, 376, 75, 25};
constexpr Rect kRandB{216, 440, 99, 25};
// The contrast check below the tag box, clear of randB and the memory buttons.
constexpr Rect kContrastPanel{4, 320, 206, 152};

}  // namespace

void TForm1::BuildControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    SetWindowFont(client_, kFontPixels);
    setCentralWidget(client_);

    backP_ = new Panel(client_, true);
    Place(backP_, "BackP", kBackP);
    backP_->setAccessibleName(QStringLiteral("プレビュー"));
    for (const PreviewEntry& entry : kPreviews) {
        auto* label = new Panel(backP_);
        Place(label, entry.name, {entry.left, entry.top, kPreviewWidth, kPreviewHeight},
              kBackPBorder, kBackPBorder);
        SetWindowFont(label, entry.pixels, entry.underline);
        label->setText(QString::fromUtf8(entry.caption));
        label->setFontColor(0);
        previews_[RoleIndex(entry.role)][entry.column] = label;
    }

    for (ColorRole role : kRoles) {
        auto* group = new RoleGroup(role, client_);
        groups_[RoleIndex(role)] = group;
        for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
            const std::size_t component = ComponentIndex(role, channel);
            QLineEdit* box = group->numberBox(channel);
            Slider* bar = group->slider(channel);
            Bind(
                box, &QLineEdit::textChanged, [this, component] { txtChange(component); },
                box->accessibleName(), box);
            Bind(
                bar, &QScrollBar::valueChanged, [this] { scBarChange(); }, bar->accessibleName(),
                bar);
            // A press or release of the mouse ends a run of keys and begins or ends a drag or a
            // held click: each is a step of its own, and so is a run of wheel turns.
            connect(bar, &Slider::pressed, this, &TForm1::EndGesture);
            connect(bar, &Slider::released, this, &TForm1::EndGesture);
            connect(bar, &Slider::wheelEnded, this, &TForm1::EndGesture);
            // The number box's own undo would take Ctrl+Z from the window's.
            box->installEventFilter(this);
        }
        Bind(
            group->randomButton(), &QPushButton::clicked, [this, role] { ColorRbClick(role); },
            group->randomButton()->accessibleName());
        // "背景の色 (クリックで色を選択)" names its step "背景の色".
        Bind(
            group->swatch(), &Panel::clicked, [this, role] { colorPClick(role); },
            group->swatch()->accessibleName().section(QLatin1Char(' '), 0, 0));
    }

    auto* randB = new Button(QStringLiteral("乱数設定（&R）"), client_);
    Place(randB, "randB", kRandB);
    randB->setAccessibleName(QStringLiteral("乱数設定"));
    randB->setAccessibleDescription(QStringLiteral("五つの色をすべて乱数で決めます"));
    Bind(
        randB, &QPushButton::clicked, [this] { randBClick(); }, randB->accessibleName());

    tagF_ = new TagBox(client_);
    Place(tagF_, "TagF", kTagF);
    tagF_->setAccessibleName(QStringLiteral("BODYタグ"));
    tagF_->setReadOnly(true);
    // Nothing is ever undone in a read-only box; without this, every tag written would stay on
    // the document's undo stack for the rest of the run.
    tagF_->setUndoRedoEnabled(false);
    tagF_->setAcceptDrops(false);
    tagF_->viewport()->setAcceptDrops(false);
    tagF_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tagF_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tagF_->setWordWrapMode(QTextOption::WordWrap);
    tagF_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tagF_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tagF_->setFrameStyle(QFrame::Box | QFrame::Plain);
    tagF_->setTabChangesFocus(true);
    tagF_->setFocusPolicy(Qt::StrongFocus);

    contrastPanel_ = new ContrastPanel(client_);
    Place(contrastPanel_, "ContrastPanel", kContrastPanel);

    auto* btMem = new Button(QStringLiteral("記憶（&M）"), client_);
    Place(btMem, "btMem", kBtMem);
    btMem->setAccessibleName(QStringLiteral("記憶"));
    btMem->setAccessibleDescription(QStringLiteral("今の配色を記憶します"));
    Bind(
        btMem, &QPushButton::clicked, [this] { btMemClick(); }, btMem->accessibleName());

    btRecall_ = new Button(QStringLiteral("再生（&L）"), client_);
    Place(btRecall_, "btRecall", kBtRecall);
    btRecall_->setAccessibleName(QStringLiteral("再生"));
    btRecall_->setAccessibleDescription(QStringLiteral("記憶した配色に戻します"));
    btRecall_->setEnabled(false);
    Bind(
        btRecall_, &QPushButton::clicked, [this] { btRecallClick(); }, btRecall_->accessibleName());

    for (QPushButton* button : client_->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
    }

    // The focus walk: each group's seven focusable controls, then randB, TagF, btMem, btRecall.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* next) {
        if (previous != nullptr) QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (RoleGroup* group : groups_) {
        for (QWidget* control : group->focusOrder()) chain(control);
    }
    chain(randB);
    chain(tagF_);
    chain(btMem);
    chain(btRecall_);
    numberBox(0)->setFocus();
    // Typing in a number box, or a run of keys on a slider, is one step until the focus leaves.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TForm1::EndGesture);
}

}  // namespace colvane
