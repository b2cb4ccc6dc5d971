#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "html_import/body_tag_reader.h"
#include "scheme/body_tag_writer.h"
#include "scheme/color_operations.h"
#include "scheme/contrast.h"
#include "scheme/contrast_fix.h"
#include "scheme/scheme_derivation.h"
#include "window/build_config.h"
#include "window/contrast_panel.h"
#include "window/error_report.h"
#include "window/fix_settings.h"
#include "window/layout.h"
#include "window/number_text.h"
#include "window/page_import.h"
#include "window/role_group.h"
#include "window/widgets.h"

namespace colvane {
namespace {

const QString kMoveBackground = QStringLiteral(
    "この背景色では「%1」を満たす色がありません。背景色も最小限変えて調整しますか？");
const QString kTooLarge = QStringLiteral("画面に収まらないため選べません");
/// The roles as the menus name them.
constexpr std::array<const char*, kRoleCount> kRoleWords{"背景", "テキスト", "リンク", "Ｖリンク",
                                                         "Ａリンク"};

const QString kNoColours = QStringLiteral(
    "背景色を変えても「%1」を満たす色の組み合わせはありません。色の固定か目標の水準を見直して"
    "ください。");

}  // namespace

TForm1::TForm1(Desktop& desktop, QWidget* parent) : QMainWindow(parent), desktop_(desktop) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Colvane"));
    BuildControls();
    BuildMenus(*this);
    // A disabled 画面から色を取得 tells in its tooltip what would make it work.
    findChild<QMenu*>(QStringLiteral("Edit1"))->setToolTipsVisible(true);
    connect(&desktop_.Picker(), &ScreenPicker::availabilityChanged, this,
            &TForm1::ShowScreenPickState);
    ShowScreenPickState();
    ShowHistoryState();
    ShowToneState();
    // Follows the desktop's text size: a desktop set to large text gets a larger window, as
    // large as fits the screen.
    auto* zoomMenu = findChild<QMenu*>(QStringLiteral("VZoomMenu"));
    zoomMenu->setToolTipsVisible(true);
    connect(zoomMenu, &QMenu::aboutToShow, this, &TForm1::ShowZoomState);
    ShowZoomState();
    const int desktopZoom = DesktopZoom(QApplication::font(), logicalDpiY());
    int startZoom = kZoomSteps.front();
    for (std::size_t i = 0; i < kZoomSteps.size(); ++i) {
        if (kZoomSteps[i] <= desktopZoom && zoomItems_[i]->isEnabled()) startZoom = kZoomSteps[i];
    }
    VZoomMenuClick(startZoom);
    FormCreate();
}

TForm1::~TForm1() {
    // The controls are deleted after this destructor, and the focus moves as they go: the
    // application must not call into the part of the window that is gone.
    disconnect(focusWatch_);
    // A reading that still runs goes on alone; its result is dropped with its watcher.
    if (readingPage()) QApplication::restoreOverrideCursor();
}

int TForm1::zoom() const { return ZoomOf(this); }

QLineEdit* TForm1::numberBox(std::size_t component) const {
    return groups_[component / kChannelCount]->numberBox(component % kChannelCount);
}

Slider* TForm1::slider(std::size_t component) const {
    return groups_[component / kChannelCount]->slider(component % kChannelCount);
}

void TForm1::FormCreate() {
    desktop_.SeedRandom();
    setAcceptDrops(true);
    SetUpDialogs();
    scheme_ = ColorScheme{};
    ClampColors(scheme_);
    other_ = DeriveScheme(scheme_, SchemeTone::Dark, FixLevel());
    ClampAndShow();
}

void TForm1::SetUpDialogs() {
    openDialog_ = new OpenDialogState(this);
    openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog_->filters = {QStringLiteral("HTMLファイル (*.html *.htm)"),
                            QStringLiteral("すべてのファイル (*)")};
    openDialog_->hideReadOnly = true;
    openDialog_->existingFilesOnly = true;

    pageDialog_ = new OpenDialogState(this);
    pageDialog_->setObjectName(QStringLiteral("PageOpenDialog"));
    pageDialog_->filters = {QStringLiteral("HTML・CSSファイル (*.html *.htm *.xhtml *.css)"),
                            QStringLiteral("すべてのファイル (*)")};
    pageDialog_->hideReadOnly = true;
    pageDialog_->existingFilesOnly = true;

    fixSettings_ = new FixSettingsDialog(this);
    SetWindowFont(fixSettings_, kFontPixels);
    connect(fixSettings_, &FixSettingsDialog::locksChanged, this, &TForm1::ShowFixLocks);
    // The line below the contrast panel rates the other scheme at the fix's level.
    connect(fixSettings_, &FixSettingsDialog::levelChanged, this, &TForm1::ShowOtherRating);

    colorDialog_ = new ColorDialogState(this);
    colorDialog_->setObjectName(QStringLiteral("ColorDialog1"));
    colorDialog_->fullOpen = true;
    colorDialog_->solidColorOnly = true;
}

void TForm1::Guarded(const std::function<void()>& command, const QString& name,
                     const QObject* gesture) noexcept {
    // Commands nest (randB clicks the random buttons, which move sliders): the outermost one is
    // the step.
    const bool outermost = history_.OpenStep(Schemes());
    try {
        command();
    } catch (...) {
        try {
            desktop_.ShowError(ErrorReportText(std::current_exception()));
        } catch (...) {
            // Nothing is left to tell the user with; the program goes on.
        }
    }
    if (!outermost) return;
    try {
        // A failed command may have changed the scheme before it failed; that is undone too.
        history_.CloseStep(Schemes(), gesture, name.toStdString());
    } catch (...) {
        // Out of memory for one more step: the history stays as it was.
    }
    ShowHistoryState();
}

void TForm1::RunCommand(void (*command)(TForm1&), const QString& name) {
    Guarded([this, command] { command(*this); }, name);
}

SchemePair TForm1::Schemes() const { return {lightScheme(), darkScheme(), shown_}; }

void TForm1::SetShownTone(SchemeTone tone) {
    if (tone == shown_) return;
    std::swap(scheme_, other_);
    shown_ = tone;
    ShowToneState();
}

void TForm1::ShowToneState() {
    const bool dark = shown_ == SchemeTone::Dark;
    if (darkItem_->isChecked() != dark) darkItem_->setChecked(dark);
    deriveItem_->setText(dark ? QStringLiteral("ライト配色を作成(&K)")
                              : QStringLiteral("ダーク配色を作成(&K)"));
    contrastPanel_->showTone(shown_);
}

ContrastLevel TForm1::FixLevel() const {
    return fixSettings_ != nullptr ? fixSettings_->options().level : ContrastLevel::AA;
}

void TForm1::ShowOtherRating() {
    const SchemeTone other = shown_ == SchemeTone::Dark ? SchemeTone::Light : SchemeTone::Dark;
    contrastPanel_->showOtherScheme(other_.Composites, other, vision_, FixLevel());
}

// ---- Undo and redo

void TForm1::UndoClick() {
    if (const std::optional<SchemePair> schemes = history_.Undo(Schemes())) ShowRestored(*schemes);
}

void TForm1::RedoClick() {
    if (const std::optional<SchemePair> schemes = history_.Redo(Schemes())) ShowRestored(*schemes);
}

void TForm1::ShowRestored(const SchemePair& schemes) {
    // The step's own scheme is shown: the one it changed, or, where it changed both, the one
    // shown when it was made.
    const bool light = schemes.light != lightScheme();
    const bool dark = schemes.dark != darkScheme();
    SetShownTone(light == dark ? schemes.shown : light ? SchemeTone::Light : SchemeTone::Dark);
    const bool showsDark = shown_ == SchemeTone::Dark;
    scheme_ = showsDark ? schemes.dark : schemes.light;
    other_ = showsDark ? schemes.light : schemes.dark;
    ShowMode(false);
}

void TForm1::ShowHistoryState() {
    const bool undo = history_.CanUndo();
    const bool redo = history_.CanRedo();
    if (undoItem_->isEnabled() != undo) undoItem_->setEnabled(undo);
    if (redoItem_->isEnabled() != redo) redoItem_->setEnabled(redo);
    // 「元に戻す（自動調整）」: the step each will take, with the item's accelerator kept.
    auto caption = [](const char* verb, const std::string& step, const char* key) {
        QString text = QString::fromUtf8(verb);
        if (!step.empty()) text += QStringLiteral("（%1）").arg(QString::fromStdString(step));
        return text + QString::fromLatin1(key);
    };
    const QString undoText = caption("元に戻す", history_.UndoName(), "(&U)");
    const QString redoText = caption("やり直し", history_.RedoName(), "(&R)");
    if (undoItem_->text() != undoText) undoItem_->setText(undoText);
    if (redoItem_->text() != redoText) redoItem_->setText(redoText);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // A number box takes Ctrl+Z and the redo keys for its own undo. Left unclaimed, they reach
    // the window's undo and redo wherever the focus is; while there is nothing to undo or redo,
    // the box does not get them either.
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* item : {undoItem_, redoItem_}) {
            if (item->shortcuts().contains(pressed)) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Control synchronization

void TForm1::scBarChange() {
    if (updating_) return;
    const std::int32_t factor = scheme_.Mode == ColorMode::Rgb216 ? kLevelStep : 1;
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        scheme_.Components[i] = slider(i)->value() * factor;
    }
    ClampAndShow();
}

void TForm1::txtChange(std::size_t component) {
    if (updating_) return;
    if (!ParseNumberText(numberBox(component)->text())) {
        // Runs this handler again, nested, before the write returns.
        numberBox(component)->setText(QStringLiteral("0"));
    }
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        scheme_.Components[i] = ParseNumberText(numberBox(i)->text()).value_or(0);
    }
    ClampAndShow();
}

void TForm1::ShowColors() {
    const QScopedValueRollback<bool> writing(updating_, true);
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        const QString text = QString::number(scheme_.Components[i]);
        if (numberBox(i)->text() != text) numberBox(i)->setText(text);
    }
    const bool levels = scheme_.Mode == ColorMode::Rgb216;
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        const std::int32_t component = scheme_.Components[i];
        slider(i)->setValue(levels ? LevelOf(component) : component);
    }
    for (ColorRole role : kRoles)
        groups_[RoleIndex(role)]->swatch()->setFillColor(scheme_.Composite(role));
    ShowSeenColors();
    for (ColorRole role : kRoles) {
        const QString caption = QString::fromStdString(RoleCaption(role, scheme_.Composite(role)));
        groups_[RoleIndex(role)]->setCaption(caption);
    }
    ShowTag(BuildBodyTag(scheme_));
}

void TForm1::ClampAndShow() {
    ClampColors(scheme_);
    ShowColors();
}

void TForm1::ShowSeenColors() {
    std::array<PackedColor, kRoleCount> seen{};
    for (ColorRole role : kRoles) {
        const std::size_t r = RoleIndex(role);
        seen[r] = SimulateColorVision(scheme_.Composite(role), vision_);
        if (role == ColorRole::Back) {
            backP_->setFillColor(seen[r]);
        } else {
            previews_[r][0]->setFontColor(seen[r]);
            previews_[r][1]->setFontColor(seen[r]);
        }
    }
    contrastPanel_->showColors(scheme_.Composites, vision_);
    ShowOtherRating();
}

void TForm1::ShowTag(std::string tag) {
    // Every tag has the same length and shape; only the hex digits differ. Replacing just the
    // changed run keeps the box from rebuilding its whole document on every slider step.
    if (tag.size() != shownTag_.size()) {
        tagF_->setPlainText(QString::fromLatin1(tag));
        shownTag_ = std::move(tag);
        return;
    }
    const auto [first, unused] = std::mismatch(tag.begin(), tag.end(), shownTag_.begin());
    if (first == tag.end()) return;
    const auto last = std::mismatch(tag.rbegin(), tag.rend(), shownTag_.rbegin()).first.base();
    QTextCursor cursor(tagF_->document());
    cursor.setPosition(static_cast<int>(first - tag.begin()));
    cursor.setPosition(static_cast<int>(last - tag.begin()), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromLatin1(&*first, last - first));
    shownTag_ = std::move(tag);
}

void TForm1::ShowColorMode() { ShowMode(true); }

void TForm1::ShowMode(bool apply) {
    {
        const QScopedValueRollback<bool> writing(updating_, true);
        const ColorMode mode = scheme_.Mode;
        for (std::size_t i = 0; i < kComponentCount; ++i)
            slider(i)->setMaximum(SliderMaximum(mode));
        for (std::size_t i = 0; i < kComponentCount; ++i) {
            slider(i)->setLargeStep(SliderLargeStep(mode));
        }
        // A scheme brought back from the history is shown as it was: in the 216-colour mode a
        // value typed off the six levels stays until the next snap, as it did before.
        if (apply) ApplyColorMode(scheme_);
        ClampAndShow();
    }
    ModeItem(scheme_.Mode)->setChecked(true);
}

// ---- Reading the colours of a page

void TForm1::LoadBodyTag(const QString& fileName) {
    const std::optional<std::string> tag = FindBodyTag(ToPath(fileName));
    if (!tag) {
        desktop_.ShowMessage(QStringLiteral("BODYタグが見つかりません！"));
        return;
    }
    if (bodyMenu_->isChecked()) desktop_.ShowFoundTag(DecodeTagText(*tag));
    ApplyBodyTag(scheme_, *tag);
    ClampAndShow();
}

void TForm1::WMDropFiles(const QMimeData& mime) {
    QString first;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) {
            first = url.toLocalFile();
            break;
        }
    }
    if (!first.isEmpty()) {
        Guarded([this, &first] { LoadBodyTag(first); }, QStringLiteral("HTMLファイル読み込み"));
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    WMDropFiles(*event->mimeData());
}

// ---- Commands

void TForm1::KHTMLO1Click() {
    if (const std::optional<QString> file = desktop_.ChooseFile(*openDialog_)) LoadBodyTag(*file);
}

void TForm1::Exit1Click() { close(); }

void TForm1::KP1Click() {
    desktop_.SetClipboardText(QString::fromLatin1(BuildBodyTag(lightScheme())));
}

void TForm1::KPCssClick() {
    desktop_.SetClipboardText(QString::fromLatin1(BuildCss(lightScheme(), darkScheme())));
}

void TForm1::U1Click() {
    BrightenBack(scheme_);
    ShowColorMode();
}

void TForm1::D1Click() {
    DarkenBack(scheme_);
    ShowColorMode();
}

void TForm1::C2Click() {
    InvertColors(scheme_);
    ShowColorMode();
}

void TForm1::FixContrastClick() {
    ContrastFixOptions options = fixSettings_->options();
    ColorScheme fixed = scheme_;
    const ContrastFixResult result = FixContrast(fixed, options);
    if (result.outcome == FixOutcome::BackgroundOnly) {
        // Whether moving the background would help decides what to ask; neither try is shown
        // before the answer.
        ColorScheme moved = scheme_;
        options.moveBackground = true;
        const ContrastFixResult withBack = FixContrast(moved, options);
        if (withBack.outcome == FixOutcome::Unchanged) {
            desktop_.ShowMessage(
                kNoColours.arg(QString::fromStdString(BlockingPairText(withBack))));
            return;
        }
        switch (desktop_.AskYesNoCancel(
            kMoveBackground.arg(QString::fromStdString(BlockingPairText(result))))) {
            case Answer::Yes: fixed = moved; break;
            case Answer::No: break;
            case Answer::Cancel: return;
        }
    }
    scheme_ = fixed;
    ShowColorMode();
}

void TForm1::FixSettingsClick() {
    fixSettings_->show();
    fixSettings_->raise();
    fixSettings_->activateWindow();
}

void TForm1::ShowFixLocks() {
    const ContrastFixOptions options = fixSettings_->options();
    for (std::size_t r = 1; r < kRoleCount; ++r) groups_[r]->setLocked(options.locked[r]);
}

void TForm1::DeriveSchemeClick() {
    const SchemeTone tone = shown_ == SchemeTone::Dark ? SchemeTone::Light : SchemeTone::Dark;
    other_ = DeriveScheme(scheme_, tone, FixLevel());
    SetShownTone(tone);
    ShowColorMode();
}

void TForm1::VDarkMenuClick() {
    SetShownTone(darkItem_->isChecked() ? SchemeTone::Dark : SchemeTone::Light);
    ShowMode(false);
}

void TForm1::VVisionMenuClick(ColorVision vision) {
    vision_ = vision;
    ShowSeenColors();
}

void TForm1::VZoomMenuClick(int percent) {
    ZoomWindow(this, {kClientWidth, kClientHeight}, percent);
    for (std::size_t i = 0; i < kZoomSteps.size(); ++i) {
        if (kZoomSteps[i] == percent) zoomItems_[i]->setChecked(true);
    }
}

void TForm1::ShowZoomState() {
    const QRect area = desktop_.AvailableArea(*this);
    const QMargins frame = FrameMargins(this);
    for (std::size_t i = 0; i < kZoomSteps.size(); ++i) {
        const QSize size =
            ZoomedWindowSize(this, {kClientWidth, kClientHeight}, kZoomSteps[i]).grownBy(frame);
        const bool fits =
            i == 0 || (size.width() <= area.width() && size.height() <= area.height());
        zoomItems_[i]->setEnabled(fits);
        zoomItems_[i]->setToolTip(fits ? QString() : kTooLarge);
    }
}

void TForm1::VMenuClick() {
    for (ColorRole role : kRoles) {
        const std::size_t r = RoleIndex(role);
        if (viewItems_[r] == nullptr) continue;
        for (Panel* label : previews_[r]) label->setVisible(viewItems_[r]->isChecked());
    }
    contrastPanel_->setVisible(contrastMenu_->isChecked());
}

void TForm1::menNNClick(ColorMode mode) {
    ModeItem(mode)->setChecked(true);
    if (SelectColorMode(scheme_, mode)) ShowColorMode();
}

void TForm1::mHelpClick() {
    desktop_.ShowMessage(
        QStringLiteral("Colvane バージョン %1").arg(QLatin1String(build::kVersion)));
}

void TForm1::miPageClick() { desktop_.OpenUrl(QUrl(QString::fromLatin1(build::kHomePage))); }

void TForm1::ColorRbClick(ColorRole role) {
    for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
        // With Updating clear, a position that changes runs scBarChange before setValue returns.
        slider(ComponentIndex(role, channel))
            ->setValue(desktop_.Random().Draw(scheme_.RandomRange));
    }
}

void TForm1::randBClick() {
    for (RoleGroup* group : groups_) group->randomButton()->click();
}

void TForm1::btMemClick() {
    SaveScheme(scheme_, saved_);
    btRecall_->setEnabled(true);
}

void TForm1::btRecallClick() {
    if (!desktop_.ConfirmRestore()) return;
    RestoreScheme(saved_, scheme_);
    ShowColorMode();
}

void TForm1::colorPClick(ColorRole role) {
    const std::optional<QColor> chosen = desktop_.ChooseColor(*colorDialog_);
    if (!chosen) return;
    colorDialog_->color = *chosen;
    ApplyRoleColor(role, *chosen);
}

void TForm1::ApplyRoleColor(ColorRole role, const QColor& color) {
    SetRoleHex(scheme_, role, static_cast<HexColor>(SwapRedBlue(ToPacked(color))));
    ClampAndShow();
}

void TForm1::ScreenPickClick(ColorRole role) {
    // The answer comes later, from the event loop, and runs as a command of its own: a picked
    // colour is one step of the undo history.
    const QString step =
        QStringLiteral("画面から色を取得 %1").arg(QString::fromUtf8(kRoleWords[RoleIndex(role)]));
    desktop_.Picker().Pick(this,
                           [form = QPointer<TForm1>(this), role, step](const PickResult& result) {
                               if (!form) return;
                               form->Guarded(
                                   [&form, role, &result] {
                                       if (result.outcome == PickResult::Outcome::Failed) {
                                           form->desktop_.ShowMessage(result.message);
                                       }
                                       if (result.outcome == PickResult::Outcome::Picked) {
                                           form->ApplyRoleColor(role, result.color);
                                       }
                                   },
                                   step);
                           });
}

void TForm1::ShowScreenPickState() {
    const ScreenPicker& picker = desktop_.Picker();
    screenMenu_->setEnabled(picker.Available());
    screenMenu_->setToolTip(picker.UnavailableReason());
}

}  // namespace colvane
