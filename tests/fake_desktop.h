// A Desktop that answers as scripted and records everything the window showed or asked.
#pragma once

#include <deque>
#include <functional>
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

class FakeDesktop final : public Desktop {
  public:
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
