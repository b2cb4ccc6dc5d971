#include "window/qt_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace colvane {
namespace {

const QString kTitle = QStringLiteral("Colvane");

void RunBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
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
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"),
                    QStringLiteral("記憶した配色に戻しますか？"), QMessageBox::NoButton);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}

void QtDesktop::ShowError(const QString& text) { RunBox(QMessageBox::Critical, kTitle, text); }

std::optional<QString> QtDesktop::ChooseFile(OpenDialogState& state) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(state.existingFilesOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(state.filters);
    if (!state.selectedFilter.isEmpty()) dialog.selectNameFilter(state.selectedFilter);
    if (!state.folder.isEmpty()) dialog.setDirectory(state.folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    state.folder = dialog.directory().absolutePath();
    state.selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().front();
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

}  // namespace colvane
