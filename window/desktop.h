// Everything modal or external that the window uses, behind one interface: message boxes, the
// two standard dialogs, the clipboard, the web browser, the random source, the way to pick a
// colour from the screen, the room the screen leaves for the window and the reading of a page's
// colours. The program passes a QtDesktop; tests pass a fake that answers as scripted and records
// what was shown.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "scheme/random_source.h"
#include "window/page_import.h"
#include "window/screen_picker.h"

namespace colvane {

/// What the file-open dialog is set to and what it keeps from one use to the next.
class OpenDialogState final : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    QStringList filters;  // "description (patterns)", the first selected at first use
    bool existingFilesOnly = false;
    bool hideReadOnly = false;  // Qt's own dialog never offers a read-only check box
    QString file;               // the full name of the last confirmed file
    QString selectedFilter;     // the filter of the last confirmed use
};

/// What the colour dialog is set to and what it keeps from one use to the next.
class ColorDialogState final : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    bool fullOpen = false;  // the part for custom colours shown at once
    bool solidColorOnly = false;
    QColor color = Qt::black;  // the last confirmed colour
    std::array<QColor, 16> customColors{};
};

/// The answer to a question that offers to go on another way: はい, いいえ or キャンセル.
enum class Answer { Yes, No, Cancel };

class Desktop {
  public:
    virtual ~Desktop() = default;

    /// Seeds the program's random source; called once, at start-up.
    virtual void SeedRandom() = 0;
    [[nodiscard]] virtual RandomSource& Random() = 0;

    /// A plain message box: caption "Colvane", no icon, one "OK" button.
    virtual void ShowMessage(const QString& text) = 0;
    /// The text of a BODY tag just read, in a plain message box.
    virtual void ShowFoundTag(const QString& tag) = 0;
    /// The restore confirmation; true for OK, false for Cancel, Esc or the close box.
    [[nodiscard]] virtual bool ConfirmRestore() = 0;
    /// A question: caption "Colvane", question icon, "はい", "いいえ" and "キャンセル" from left to
    /// right, Enter for はい; Esc and the close box answer キャンセル.
    [[nodiscard]] virtual Answer AskYesNoCancel(const QString& text) = 0;
    /// The error report: caption "Colvane", error icon, one "OK" button; the text is complete.
    virtual void ShowError(const QString& text) = 0;

    /// Runs the file-open dialog, in the last file's folder with that file selected; the chosen
    /// file's full name, or none when cancelled. Updates the state's file and filter when
    /// confirmed.
    [[nodiscard]] virtual std::optional<QString> ChooseFile(OpenDialogState& state) = 0;
    /// Runs the colour dialog from the state's colour and custom colours; the chosen colour, or
    /// none when cancelled. Updates the state's custom colours when confirmed.
    [[nodiscard]] virtual std::optional<QColor> ChooseColor(ColorDialogState& state) = 0;

    virtual void SetClipboardText(const QString& text) = 0;
    virtual void OpenUrl(const QUrl& url) = 0;
    /// The way to pick a colour from anywhere on the screen; the same one for the whole run.
    [[nodiscard]] virtual ScreenPicker& Picker() = 0;
    /// The part of the window's screen that windows may take, without panels and docks.
    [[nodiscard]] virtual QRect AvailableArea(const QWidget& window) = 0;

    /// Reads a page's colours on a worker thread; it must hold everything it uses, since it may
    /// still run when the window that asked for it is gone.
    using PageReader = std::function<PageImport(const std::filesystem::path&)>;
    /// The page reading that ページの表示色を読み込み runs: ReadPageImport.
    [[nodiscard]] virtual PageReader PageReading() { return ReadPageImport; }
};

}  // namespace colvane
