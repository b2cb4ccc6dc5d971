#include "window/qt_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "window/screen_pick.h"

namespace colvane {
namespace {

const QString kTitle = QStringLiteral("Colvane");

/// A message box that shows its text verbatim: a tag, a file name or an error text is never taken
/// for markup.
void PreparePlainBox(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

void RunBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    PreparePlainBox(box);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

/// A box with buttons from left to right, the first for Enter and the last for Esc and the close
/// box; the index of the button that answered.
std::size_t RunChoiceBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                         const QStringList& answers) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    PreparePlainBox(box);
    // Every desktop's button layout orders accept and reject buttons its own way (GNOME puts
    // Cancel first) but keeps action buttons in the order they were added: the accepting button
    // stays left everywhere. Enter and Esc are bound to them explicitly.
    std::vector<QPushButton*> buttons;
    for (const QString& answer : answers) {
        buttons.push_back(box.addButton(answer, QMessageBox::ActionRole));
    }
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.back());
    box.exec();
    const auto clicked = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return clicked == buttons.end() ? buttons.size() - 1
                                    : static_cast<std::size_t>(clicked - buttons.begin());
}

/// The name of an entry of the filter list, "HTMLファイル" of "HTMLファイル (*.html *.htm)".
QString FilterName(const QString& filter) {
    const qsizetype patterns = filter.lastIndexOf(QStringLiteral(" ("));
    return patterns < 0 ? filter : filter.left(patterns);
}

}  // namespace

QtDesktop::QtDesktop() = default;
QtDesktop::~QtDesktop() = default;

void QtDesktop::SeedRandom() { random_ = std::make_unique<ClockRandomSource>(); }

RandomSource& QtDesktop::Random() {
    if (!random_) SeedRandom();
    return *random_;
}

void QtDesktop::ShowMessage(const QString& text) { RunBox(QMessageBox::NoIcon, kTitle, text); }

void QtDesktop::ShowFoundTag(const QString& tag) { ShowMessage(tag); }

bool QtDesktop::ConfirmRestore() {
    return RunChoiceBox(QMessageBox::Warning, QStringLiteral("警告"),
                        QStringLiteral("記憶した配色に戻しますか？"),
                        {QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")}) == 0;
}

Answer QtDesktop::AskYesNoCancel(const QString& text) {
    constexpr Answer kAnswers[] = {Answer::Yes, Answer::No, Answer::Cancel};
    return kAnswers[RunChoiceBox(
        QMessageBox::Question, kTitle, text,
        {QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("キャンセル")})];
}

void QtDesktop::ShowError(const QString& text) { RunBox(QMessageBox::Critical, kTitle, text); }

std::optional<QString> QtDesktop::ChooseFile(OpenDialogState& state) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(state.existingFilesOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The list shows each entry's name only; the patterns still filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(state.filters);
    if (!state.selectedFilter.isEmpty()) dialog.selectNameFilter(state.selectedFilter);
    if (!state.file.isEmpty()) {
        dialog.setDirectory(QFileInfo(state.file).absolutePath());
        dialog.selectFile(state.file);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    state.file = dialog.selectedFiles().front();
    // With the patterns hidden the dialog names the entry by its name alone.
    const QString shown = dialog.selectedNameFilter();
    for (const QString& filter : state.filters) {
        if (FilterName(filter) == shown) state.selectedFilter = filter;
    }
    return state.file;
}

std::optional<QColor> QtDesktop::ChooseColor(ColorDialogState& state) {
    for (int i = 0; i < static_cast<int>(state.customColors.size()); ++i) {
        const QColor custom = state.customColors[static_cast<std::size_t>(i)];
        QColorDialog::setCustomColor(i, custom.isValid() ? custom : QColor(Qt::white));
    }
    QColorDialog dialog(state.color, QApplication::activeWindow());
    // Qt's dialog always shows its custom colours; only the alpha channel is an option.
    dialog.setOption(QColorDialog::ShowAlphaChannel, !state.solidColorOnly);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    for (int i = 0; i < static_cast<int>(state.customColors.size()); ++i) {
        state.customColors[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
    }
    return dialog.selectedColor();
}

void QtDesktop::SetClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtDesktop::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

QRect QtDesktop::AvailableArea(const QWidget& window) {
    return window.screen()->availableGeometry();
}

ScreenPicker& QtDesktop::Picker() {
    if (!picker_) picker_ = MakeDesktopPicker();
    return *picker_;
}

}  // namespace colvane
