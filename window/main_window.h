// The one window of Colvane.
//
// TForm1 owns the current ColorScheme, the memory slot and the Updating flag, builds its controls
// from layout tables and keeps them in step with the scheme: scBarChange and txtChange take the
// scheme from the sliders or number boxes, ShowColors writes it into every control, and
// ShowColorMode sets the sliders up for the colour mode before showing everything again. While
// ShowColors or ShowColorMode writes to controls, Updating is set and the two change handlers
// return at once; Qt reports program changes of a scroll bar or line edit synchronously, so the
// flag is what keeps those writes from recursing. The commands (menus, buttons, swatches, drops)
// run the scheme operations and end in one of those two refreshes; anything modal or external
// goes through the Desktop the window was given, and every command runs under one guard that
// turns a failure into the error report. Beyond the classic tool, a contrast panel follows every
// change of the scheme with its WCAG ratios, and the Edit menu copies the scheme as CSS too.
#pragma once

#include <QMainWindow>
#include <array>
#include <string>

#include "scheme/color_scheme.h"
#include "window/desktop.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

namespace colvane {

class GroupBox;
class Panel;
class Slider;

class TForm1 final : public QMainWindow {
    Q_OBJECT
  public:
    /// The size of the area below the menu bar, in device pixels.
    static constexpr int kClientWidth = 698;
    static constexpr int kClientHeight = 482;

    explicit TForm1(Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    [[nodiscard]] const ColorScheme& scheme() const { return scheme_; }
    [[nodiscard]] const ColorScheme& savedScheme() const { return saved_; }
    [[nodiscard]] bool updating() const { return updating_; }
    [[nodiscard]] QWidget* clientArea() const { return client_; }

    // Control synchronization.
    void scBarChange();
    void txtChange(std::size_t component);
    void ShowColors();
    void ShowColorMode();

    // Reading the colours of a page.
    void LoadBodyTag(const QString& fileName);
    void WMDropFiles(const QMimeData& mime);

    // Commands.
    void KHTMLO1Click();
    void Exit1Click();
    void KP1Click();
    void KPCssClick();
    void U1Click();
    void D1Click();
    void C2Click();
    void VMenuClick();
    void menNNClick(QAction* item);
    void mHelpClick();
    void miPageClick();
    void ColorRbClick(ColorRole role);
    void randBClick();
    void btMemClick();
    void btRecallClick();
    void colorPClick(ColorRole role);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildControls();
    void BuildMenus();
    void FormCreate();
    /// Writes the contrast ratios and verdicts of the scheme into the contrast panel.
    void ShowContrast();
    /// Writes the tag text into TagF.
    void ShowTag(std::string tag);
    /// Runs a command; a failure that ends it is shown in the error report and goes no further.
    template <class Command>
    void Guarded(Command&& command) noexcept;
    /// Connects a signal to a handler run under Guarded.
    template <class Sender, class Signal, class Handler>
    void Bind(Sender* sender, Signal signal, Handler handler);

    Desktop& desktop_;
    ColorScheme scheme_;
    ColorScheme saved_ = ColorScheme::Zero();
    bool updating_ = false;
    std::string shownTag_;

    QWidget* client_ = nullptr;
    Panel* backP_ = nullptr;
    std::array<GroupBox*, kRoleCount> groups_{};
    std::array<QLineEdit*, kComponentCount> boxes_{};
    std::array<Slider*, kComponentCount> sliders_{};
    std::array<QPushButton*, kRoleCount> randomButtons_{};
    std::array<Panel*, kRoleCount> swatches_{};
    std::array<std::array<Panel*, 2>, kRoleCount> previews_{};  // none for Back
    QPlainTextEdit* tagF_ = nullptr;
    QPushButton* btRecall_ = nullptr;
    std::array<QAction*, kRoleCount> viewItems_{};  // VTextMenu..VAlinkMenu; none for Back
    QAction* bodyMenu_ = nullptr;
    QAction* contrastMenu_ = nullptr;
    QGroupBox* contrastPanel_ = nullptr;
    struct ContrastRow {
        Panel* ratio = nullptr;
        Panel* verdict = nullptr;
    };
    std::array<ContrastRow, 5> contrastRows_{};
    QAction* menFull_ = nullptr;
    QAction* menNN_ = nullptr;
    OpenDialogState* openDialog_ = nullptr;
    ColorDialogState* colorDialog_ = nullptr;
};

}  // namespace colvane
