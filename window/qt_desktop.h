// The program's Desktop: Qt's message boxes and dialogs, clipboard and URL opener, a random
// source seeded from the clock, and the screen picker that the desktop offers (screen_pick).
#pragma once

#include <memory>

#include "window/desktop.h"

class QWidget;

namespace colvane {

class QtDesktop final : public Desktop {
  public:
    QtDesktop();
    ~QtDesktop() override;

    void SeedRandom() override;
    RandomSource& Random() override;
    void ShowMessage(const QString& text) override;
    void ShowFoundTag(const QString& tag) override;
    bool ConfirmRestore() override;
    Answer AskYesNoCancel(const QString& text) override;
    void ShowError(const QString& text) override;
    std::optional<QString> ChooseFile(OpenDialogState& state) override;
    std::optional<QColor> ChooseColor(ColorDialogState& state) override;
    void SetClipboardText(const QString& text) override;
    void OpenUrl(const QUrl& url) override;
    ScreenPicker& Picker() override;
    QRect AvailableArea(const QWidget& window) override;

  private:
    std::unique_ptr<ClockRandomSource> random_;
    std::unique_ptr<ScreenPicker> picker_;  // made at first use, when the application runs
};

}  // namespace colvane
