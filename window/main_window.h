// The one window of Colvane.
//
// TForm1 owns a light and a dark ColorScheme, one of them shown in the controls (scheme_) and the
// other kept aside (other_) until 表示 > ダーク配色 swaps them, the memory slot, the Updating flag
// and the undo history of both schemes.
// It places the preview, the tag box, the buttons, five RoleGroups (one per colour role) and the
// ContrastPanel, takes its menu bar from the table in menus.cpp, and keeps every control in step
// with the scheme: scBarChange and txtChange take the scheme from the sliders or number boxes,
// ShowColors writes it into every control, and ShowColorMode sets the sliders up for the colour
// mode before showing everything again. While those two write to controls, a scoped guard holds
// Updating set and the change handlers return at once; Qt reports program changes of a scroll bar
// or line edit synchronously, so the flag is what keeps those writes from recursing. The commands
// run the scheme operations and end in one of the two refreshes; anything modal or external goes
// through the Desktop the window was given, and every command runs under one guard that turns a
// failure into the error report. The same guard opens and closes the SchemeHistory's step: the
// outermost command it runs is one step when it changed the scheme, and a slider's or number
// box's changes are one step until its gesture ends; each step is named after its command or
// control, and 元に戻す and やり直し say the name. A page's colours are read on a worker thread,
// and the result is taken in as a command of its own when the reading ends. The handlers are
// private; the controls and the menu items reach them, as a user does.
//
// The window's class, its controls and its handlers keep the names of the window's established
// layout (TForm1, bgRf, Panel3, KHTMLO1Click, menNNClick, ...), so that each control can be found
// by the name it has always had; the README's architecture section maps every handler to its menu
// item or button. Everything else follows the project's own convention.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "scheme/color_scheme.h"
#include "scheme/color_vision.h"
#include "scheme/contrast.h"
#include "scheme/scheme_history.h"
#include "window/desktop.h"
#include "window/layout.h"
#include "window/page_import.h"

class QAction;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
template <typename T>
class QFutureWatcher;

namespace colvane {

class ContrastPanel;
class FixSettingsDialog;
class Panel;
class RoleGroup;
class Slider;

class TForm1 final : public QMainWindow {
    Q_OBJECT
  public:
    /// The size of the area below the menu bar, in pixels at 100%.
    static constexpr int kClientWidth = 698;
    static constexpr int kClientHeight = 482;

    explicit TForm1(Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    /// The scheme shown in the controls.
    [[nodiscard]] const ColorScheme& scheme() const { return scheme_; }
    /// Which of the two schemes is shown.
    [[nodiscard]] SchemeTone shownTone() const { return shown_; }
    [[nodiscard]] const ColorScheme& lightScheme() const {
        return shown_ == SchemeTone::Light ? scheme_ : other_;
    }
    [[nodiscard]] const ColorScheme& darkScheme() const {
        return shown_ == SchemeTone::Dark ? scheme_ : other_;
    }
    /// Whether a page is being read for ページの表示色を読み込み.
    [[nodiscard]] bool readingPage() const { return pageWatcher_ != nullptr; }
    [[nodiscard]] const ColorScheme& savedScheme() const { return saved_; }
    [[nodiscard]] bool updating() const { return updating_; }
    [[nodiscard]] ColorVision vision() const { return vision_; }
    [[nodiscard]] QWidget* clientArea() const { return client_; }
    /// The zoom of the whole window, in percent.
    [[nodiscard]] int zoom() const;
    /// The schemes that undo and redo bring back.
    [[nodiscard]] const SchemeHistory& history() const { return history_; }

    /// Files dropped on the window: the first one is loaded. Drops come here, so that they can
    /// be made without a real drag.
    void WMDropFiles(const QMimeData& mime);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    friend void BuildMenus(TForm1& form);

    /// Any slider moved: all fifteen components from the slider positions, then the refresh.
    void scBarChange();
    /// A number box's text changed: all fifteen components from the boxes, then the refresh.
    void txtChange(std::size_t component);
    /// Writes the scheme into every control.
    void ShowColors();
    /// Clamps the scheme's components and writes the scheme into every control: how every change
    /// of components ends.
    void ClampAndShow();
    /// Sets the sliders up for the scheme's colour mode, applies the mode and shows everything.
    void ShowColorMode();

    /// Reads the colours of a page's BODY tag into the scheme.
    void LoadBodyTag(const QString& fileName);

    /// 編集 > 元に戻す: brings back the scheme as it was before the last change.
    void UndoClick();
    /// 編集 > やり直し: makes the last undone change again.
    void RedoClick();

    /// ファイル > HTMLファイル読み込み
    void KHTMLO1Click();
    /// ファイル > ページの表示色を読み込み: the five colours a page shows, from its HTML and CSS,
    /// for both schemes; read on a worker thread
    void KPageO1Click();
    /// Takes in a page's reading that ended.
    void TakePageColors(const PageImport& page);
    /// Stops waiting for the page being read; its result is dropped.
    void DropPageReading();
    /// ファイル > 終了
    void Exit1Click();
    /// 編集 > 現在の設定をコピー
    void KP1Click();
    /// 編集 > CSSとしてコピー
    void KPCssClick();
    /// 変換 > 背景明度アップ
    void U1Click();
    /// 変換 > 背景明度ダウン
    void D1Click();
    /// 変換 > 色反転
    void C2Click();
    /// 変換 > コントラストを自動調整
    void FixContrastClick();
    /// 変換 > 自動調整の設定: the dialog of the fix's settings, which stays open
    void FixSettingsClick();
    /// 変換 > ダーク配色を作成 (ライト配色を作成 while the dark scheme is shown): the other
    /// scheme made from the one shown, which is then shown
    void DeriveSchemeClick();
    /// 表示 > ダーク配色: shows the other scheme
    void VDarkMenuClick();
    /// 表示 > テキスト, リンク, Ｖリンク, Ａリンク, 読み込んだBODYタグ, コントラスト比
    void VMenuClick();
    /// 表示 > 色覚シミュレーション > 通常の色覚, 1型色覚, 2型色覚, 3型色覚 or 1色覚
    void VVisionMenuClick(ColorVision vision);
    /// 表示 > 拡大表示 > 100%, 125%, 150% or 200%: scales every place, size and font.
    void VZoomMenuClick(int percent);
    /// Offers the zooms whose window, with its frame, fits the screen's free area; 100% always.
    void ShowZoomState();
    /// 設定 > 色形式 > フルカラー or ＲＧＢ６段階２１６色, the mode given
    void menNNClick(ColorMode mode);
    /// バージョン情報 > バージョン情報
    void mHelpClick();
    /// バージョン情報 > 作者サイト「Tessarin」
    void miPageClick();
    /// A role's 乱数 button
    void ColorRbClick(ColorRole role);
    /// The 乱数設定 button
    void randBClick();
    /// The 記憶 button
    void btMemClick();
    /// The 再生 button
    void btRecallClick();
    /// A role's swatch
    void colorPClick(ColorRole role);
    /// 編集 > 画面から色を取得 > 背景, テキスト, リンク, Ｖリンク or Ａリンク: one pixel's colour
    /// from anywhere on the screen, set when the picker answers
    void ScreenPickClick(ColorRole role);

    void BuildControls();
    void FormCreate();
    /// Makes the two dialog objects with every setting they start with.
    void SetUpDialogs();
    /// Colours the preview and rates the colours in the contrast panel, as the chosen colour
    /// vision sees them.
    void ShowSeenColors();
    /// Writes the tag text into TagF.
    void ShowTag(std::string tag);
    [[nodiscard]] QLineEdit* numberBox(std::size_t component) const;
    [[nodiscard]] Slider* slider(std::size_t component) const;
    /// Runs a command; a failure that ends it is shown in the error report and goes no further.
    /// The outermost command run this way is one step of the undo history, named `name`, when it
    /// changed a scheme, however many updates it ran inside; a gesture's control (a slider or a
    /// number box) makes its changes one step until the gesture ends.
    void Guarded(const std::function<void()>& command, const QString& name,
                 const QObject* gesture = nullptr) noexcept;
    /// Runs a menu item's handler under Guarded; its step takes the name given.
    void RunCommand(void (*command)(TForm1&), const QString& name);
    /// Connects a signal to a handler run under Guarded, as a named command or a gesture's change.
    template <class Sender, class Signal, class Handler>
    void Bind(Sender* sender, Signal signal, Handler handler, const QString& name,
              const QObject* gesture = nullptr) {
        connect(sender, signal, this,
                [this, handler, name, gesture] { Guarded(handler, name, gesture); });
    }
    /// Both schemes as the history keeps them.
    [[nodiscard]] SchemePair Schemes() const;
    /// Makes the scheme of the tone the one shown, without showing it yet.
    void SetShownTone(SchemeTone tone);
    /// Shows what depends on which scheme is shown: the menu items and the panel's heading.
    void ShowToneState();
    /// Rates the scheme not shown on the line below the contrast panel's rows.
    void ShowOtherRating();
    /// The level that the fix's settings choose.
    [[nodiscard]] ContrastLevel FixLevel() const;
    /// The next change starts a step of its own.
    void EndGesture() { history_.EndGesture(); }
    /// Shows schemes from the history exactly as they were: the sliders set up for the shown
    /// one's mode, the components not snapped again; the scheme that differs from the one it
    /// replaces is shown.
    void ShowRestored(const SchemePair& schemes);
    /// ShowColorMode's steps; apply false leaves the components unsnapped.
    void ShowMode(bool apply);
    /// 設定 > 色形式's item of the mode.
    [[nodiscard]] QAction* ModeItem(ColorMode mode) const {
        return mode == ColorMode::Rgb216 ? menNN_ : menFull_;
    }
    void ShowHistoryState();
    /// Sets a role's colour as chosen, in the 216-colour mode too, without the snap.
    void ApplyRoleColor(ColorRole role, const QColor& color);
    /// Enables 画面から色を取得 where the picker can pick, else disables it with the reason.
    void ShowScreenPickState();
    /// Marks each role that the contrast fix keeps as it is.
    void ShowFixLocks();

    Desktop& desktop_;
    ColorScheme scheme_;  // the scheme shown
    ColorScheme other_;   // the scheme not shown
    SchemeTone shown_ = SchemeTone::Light;
    ColorScheme saved_ = ColorScheme::Zero();
    bool updating_ = false;
    ColorVision vision_ = ColorVision::Normal;
    std::string shownTag_;
    SchemeHistory history_;
    /// The application's focus changes end a gesture; cut before the controls go.
    QMetaObject::Connection focusWatch_;

    QWidget* client_ = nullptr;
    Panel* backP_ = nullptr;
    std::array<std::array<Panel*, 2>, kRoleCount> previews_{};  // none for Back
    std::array<RoleGroup*, kRoleCount> groups_{};
    QPlainTextEdit* tagF_ = nullptr;
    QPushButton* btRecall_ = nullptr;
    ContrastPanel* contrastPanel_ = nullptr;
    std::array<QAction*, kRoleCount> viewItems_{};  // VTextMenu..VAlinkMenu; none for Back
    QAction* bodyMenu_ = nullptr;
    QAction* contrastMenu_ = nullptr;
    QAction* menFull_ = nullptr;
    QAction* menNN_ = nullptr;
    std::array<QAction*, kZoomSteps.size()> zoomItems_{};  // VZoom100..VZoom200
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    FixSettingsDialog* fixSettings_ = nullptr;           // 変換 > 自動調整の設定
    QAction* screenMenu_ = nullptr;                      // 画面から色を取得
    QAction* darkItem_ = nullptr;                        // 表示 > ダーク配色
    QAction* deriveItem_ = nullptr;                      // 変換 > ダーク配色を作成
    QFutureWatcher<PageImport>* pageWatcher_ = nullptr;  // the page being read, if any
    QPointer<QProgressDialog> pageProgress_;
    OpenDialogState* openDialog_ = nullptr;
    OpenDialogState* pageDialog_ = nullptr;  // ページの表示色を読み込み keeps its own last file
    ColorDialogState* colorDialog_ = nullptr;
};

}  // namespace colvane
