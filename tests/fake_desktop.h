// A Desktop that answers as scripted and records everything the window showed or asked.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "tests/scripted_random.h"
#include "window/desktop.h"

namespace colvane::testing {

/// A picker that keeps each pick waiting until the test answers it, as a user would, later.
class FakePicker final : public ScreenPicker {
  public:
    bool Available() const override { return available; }
    QString UnavailableReason() const override { return available ? QString() : reason; }
    void Pick(QWidget* window, Done done) override {
        pickedOver.push_back(window);
        waiting = std::move(done);
    }
    /// Ends the pick that waits with the result given.
    void Answer(const PickResult& result) {
        const Done done = std::move(waiting);
        waiting = nullptr;
        done(result);
    }
    void SetAvailable(bool value, const QString& why = {}) {
        available = value;
        reason = why;
        emit availabilityChanged();
    }

    bool available = true;
    QString reason;
    std::vector<QWidget*> pickedOver;  // the window of every pick asked for
    Done waiting;
};

/// Where page readings wait while a test holds them: a page that takes as long as the test wants,
/// without a clock.
struct PageGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    int entered = 0;  // readings that have begun

    void Hold() {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void Release() {
        {
            const std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
    [[nodiscard]] int Entered() {
        const std::lock_guard lock(mutex);
        return entered;
    }
    void Pass() {
        std::unique_lock lock(mutex);
        ++entered;
        changed.wait(lock, [this] { return !held; });
    }
};

class FakeDesktop final : public Desktop {
  public:
    ~FakeDesktop() override { pages->Release(); }
    void SeedRandom() override { ++seeds; }
    RandomSource& Random() override { return random; }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    void ShowFoundTag(const QString& tag) override {
        foundTags.push_back(tag);
        if (onFoundTag) onFoundTag();
    }
    bool ConfirmRestore() override {
        ++confirmations;
        return Next(restoreAnswers, false);
    }
    Answer AskYesNoCancel(const QString& text) override {
        questions.push_back(text);
        return Next(answers, Answer::No);
    }
    void ShowError(const QString& text) override { errors.push_back(text); }
    std::optional<QString> ChooseFile(OpenDialogState& state) override {
        fileDialogFilters = state.filters;
        fileDialogName = state.objectName();
        fileDialogExistingOnly = state.existingFilesOnly;
        return Next(files, std::optional<QString>());
    }
    std::optional<QColor> ChooseColor(ColorDialogState& state) override {
        colorDialogOpenedWith.push_back(state.color);
        return Next(colors, std::optional<QColor>());
    }
    void SetClipboardText(const QString& text) override { clipboard = text; }
    void OpenUrl(const QUrl& url) override { openedUrls.push_back(url); }
    ScreenPicker& Picker() override { return picker; }
    QRect AvailableArea(const QWidget&) override { return availableArea; }
    PageReader PageReading() override {
        return [gate = pages, read = readPage](const std::filesystem::path& file) {
            gate->Pass();
            return read(file);
        };
    }

    ScriptedRandom random{{}};
    int seeds = 0;
    QStringList messages;
    QStringList foundTags;
    std::function<void()> onFoundTag;
    QStringList errors;
    int confirmations = 0;
    std::deque<bool> restoreAnswers;
    QStringList questions;
    std::deque<Answer> answers;  // to the questions; いいえ when none is left
    std::deque<std::optional<QString>> files;
    QStringList fileDialogFilters;
    QString fileDialogName;  // the object name of the dialog state last used
    bool fileDialogExistingOnly = false;
    std::deque<std::optional<QColor>> colors;
    std::vector<QColor> colorDialogOpenedWith;
    QString clipboard;
    std::vector<QUrl> openedUrls;
    FakePicker picker;
    QRect availableArea{0, 0, 1920, 1080};  // a full HD screen without panels
    std::shared_ptr<PageGate> pages = std::make_shared<PageGate>();
    PageReader readPage = ReadPageImport;  // what a reading gives once the gate lets it pass

  private:
    template <class T>
    static T Next(std::deque<T>& answers, T fallback) {
        if (!answers.empty()) {
            fallback = std::move(answers.front());
            answers.pop_front();
        }
        return fallback;
    }
};

}  // namespace colvane::testing
