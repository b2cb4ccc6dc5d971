// ページの表示色を読み込み: the page is read on a worker thread while the window stays responsive,
// with a progress box that shows only for a slow reading, and its light and dark readings become
// the two schemes as one step of the undo history.
#include <QApplication>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QPromise>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "page_style/page_colors.h"
#include "scheme/color_operations.h"
#include "window/main_window.h"
#include "window/page_import.h"

namespace colvane {
namespace {

// The page command: how long a reading runs before the progress box shows, and what the notes say
// of a page that has no dark scheme.
constexpr int kPageProgressDelay = 500;  // ms
const QString kNoDarkScheme =
    QStringLiteral("このページにはダーク配色がありません。ダーク配色はそのままです");
const QString kPageStep = QStringLiteral("ページの表示色を読み込み");

}  // namespace

void TForm1::KPageO1Click() {
    const std::optional<QString> file = desktop_.ChooseFile(*pageDialog_);
    if (!file) return;
    // A reading still running for an earlier choice is dropped for the new one.
    DropPageReading();
    // The reading runs on a worker of the application's pool, which the application waits for
    // when it ends; it hands its result over through the promise, which outlives either side.
    auto promise = std::make_shared<QPromise<PageImport>>();
    auto* watcher = new QFutureWatcher<PageImport>(this);
    pageWatcher_ = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher != pageWatcher_) return;
        DropPageReading();
        const PageImport page = watcher->result();
        Guarded([this, &page] { TakePageColors(page); }, kPageStep);
    });
    watcher->setFuture(promise->future());
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QThreadPool::globalInstance()->start(
        [promise, read = desktop_.PageReading(), path = ToPath(*file)] {
            promise->start();
            try {
                promise->addResult(read(path));
            } catch (...) {
                PageImport failed;
                failed.failure = std::current_exception();
                promise->addResult(std::move(failed));
            }
            promise->finish();
        });
    QTimer::singleShot(kPageProgressDelay, watcher, [this, watcher] {
        if (watcher != pageWatcher_ || pageProgress_) return;
        auto* progress = new QProgressDialog(QStringLiteral("ページの表示色を読み込んでいます…"),
                                             QStringLiteral("キャンセル"), 0, 0, this);
        progress->setObjectName(QStringLiteral("PageProgress"));
        progress->setWindowTitle(QStringLiteral("Colvane"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setAutoReset(false);
        progress->setAutoClose(false);
        progress->setMinimumDuration(0);
        connect(progress, &QProgressDialog::canceled, this, &TForm1::DropPageReading);
        pageProgress_ = progress;
        progress->show();
    });
}

void TForm1::DropPageReading() {
    if (pageWatcher_ == nullptr) return;
    pageWatcher_ = nullptr;
    QApplication::restoreOverrideCursor();
    if (pageProgress_) {
        QProgressDialog* progress = pageProgress_;
        pageProgress_ = nullptr;
        progress->disconnect(this);
        progress->hide();
        progress->deleteLater();
    }
}

void TForm1::TakePageColors(const PageImport& page) {
    if (page.failure) std::rethrow_exception(page.failure);
    if (!page.refused.empty()) {
        // Not a page: nothing to take the colours from, and the defaults it would give are no
        // page's colours.
        desktop_.ShowMessage(PageNotesText(page.refused));
        return;
    }
    const PageSchemes& read = page.schemes;
    // The light reading is the light scheme's; the dark one, where the page has it, the dark
    // scheme's. A scheme that takes nothing is not shown instead of one that does.
    if (!read.hasDarkScheme) SetShownTone(SchemeTone::Light);
    auto take = [](ColorScheme& scheme, const PageColors& colors) {
        for (ColorRole role : kRoles) SetRoleHex(scheme, role, colors.colors[RoleIndex(role)]);
        ClampColors(scheme);
    };
    const bool showsDark = shown_ == SchemeTone::Dark;
    take(showsDark ? other_ : scheme_, read.light);
    PageNotes notes = read.light.notes;
    if (read.hasDarkScheme) {
        take(showsDark ? scheme_ : other_, read.dark);
        notes.Add(read.dark.notes);
    }
    ClampAndShow();
    QStringList lines;
    if (!notes.empty()) lines.push_back(PageNotesText(notes));
    if (!read.hasDarkScheme) lines.push_back(kNoDarkScheme);
    if (!lines.isEmpty()) desktop_.ShowMessage(lines.join(QLatin1Char('\n')));
}

}  // namespace colvane
