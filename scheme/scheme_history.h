// The undo history: the states that undo and redo bring back, a step per change.
//
// A step is the state as it was before a change. Changes that carry the same gesture (a key the
// caller chooses, such as the control being dragged or typed in) one after another are one step,
// recorded once, at the gesture's first change; a change without a gesture, a change of another
// gesture or any change after EndGesture starts a step of its own. A change that leaves the state
// as it was is no step. Commands nest: OpenStep and CloseStep make the outermost of them one step,
// however many changes ran inside. Undo and redo move states between the two stacks and hand
// back the state to show; moving along the history is no change of its own. The history keeps
// kUndoLimit steps at most, the oldest dropped first, and a new step drops the redo steps. Each
// step keeps a name, the words the caller gave at its first change, so that a menu can say what
// undo and redo will take back or make again.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "scheme/color_scheme.h"

namespace colvane {

/// The undo and redo stacks over a state of value type that compares with ==.
template <class State>
class UndoHistory {
  public:
    /// What makes consecutive changes one step; none merges nothing.
    using Gesture = const void*;

    /// How many steps undo can take back; the oldest go first.
    static constexpr std::size_t kUndoLimit = 256;

    /// Records a change from before to after as a step, or as part of the last step when it
    /// carries the gesture that made that step; a change to an equal state is none, and a
    /// gesture that comes back to the state its step began at leaves no step.
    void Push(const State& before, const State& after, Gesture gesture = nullptr,
              std::string name = {});
    /// Opens a step at the state shown unless one is open already; true when this call opened
    /// it, and only that caller closes it.
    [[nodiscard]] bool OpenStep(const State& shown);
    /// Closes the open step at the state shown: the change since it opened is pushed.
    void CloseStep(const State& shown, Gesture gesture = nullptr, std::string name = {});
    /// The next change starts a step of its own.
    void EndGesture() { gesture_ = nullptr; }

    /// Takes back the last step: the state to show instead of the one shown, which redo brings
    /// back; none when there is nothing to undo.
    [[nodiscard]] std::optional<State> Undo(const State& shown) {
        return StepAlong(undo_, redo_, shown);
    }
    /// Makes the last undone step again: the state to show; none when there is nothing to redo.
    [[nodiscard]] std::optional<State> Redo(const State& shown) {
        return StepAlong(redo_, undo_, shown);
    }

    [[nodiscard]] bool CanUndo() const { return !undo_.empty(); }
    [[nodiscard]] bool CanRedo() const { return !redo_.empty(); }
    [[nodiscard]] std::size_t UndoCount() const { return undo_.size(); }
    [[nodiscard]] std::size_t RedoCount() const { return redo_.size(); }
    /// The name of the step that undo would take back; empty when there is none.
    [[nodiscard]] const std::string& UndoName() const { return NameOf(undo_); }
    /// The name of the step that redo would make again; empty when there is none.
    [[nodiscard]] const std::string& RedoName() const { return NameOf(redo_); }

  private:
    struct Step {
        State state;
        std::string name;
    };
    std::optional<State> StepAlong(std::deque<Step>& from, std::deque<Step>& to,
                                   const State& shown);
    static const std::string& NameOf(const std::deque<Step>& steps) {
        static const std::string none;
        return steps.empty() ? none : steps.back().name;
    }

    std::deque<Step> undo_;      // the latest last
    std::deque<Step> redo_;      // the latest undone last
    std::optional<State> open_;  // where the open step began
    Gesture gesture_ = nullptr;  // the gesture whose step takes further changes
};

template <class State>
void UndoHistory<State>::Push(const State& before, const State& after, Gesture gesture,
                              std::string name) {
    if (after == before) return;
    const bool merges = gesture != nullptr && gesture == gesture_;
    if (merges && !undo_.empty() && after == undo_.back().state) {
        // The gesture came back to where it began: its step would undo nothing. What it does
        // next starts a step again.
        undo_.pop_back();
        gesture_ = nullptr;
        return;
    }
    if (!merges) {
        if (undo_.size() == kUndoLimit) undo_.pop_front();
        undo_.push_back({before, std::move(name)});
    }
    gesture_ = gesture;
    redo_.clear();
}

template <class State>
bool UndoHistory<State>::OpenStep(const State& shown) {
    if (open_) return false;
    open_ = shown;
    return true;
}

template <class State>
void UndoHistory<State>::CloseStep(const State& shown, Gesture gesture, std::string name) {
    if (!open_) return;
    // Closed even when the push fails: the next command opens a step of its own.
    const State before = std::move(*open_);
    open_.reset();
    Push(before, shown, gesture, std::move(name));
}

template <class State>
std::optional<State> UndoHistory<State>::StepAlong(std::deque<Step>& from, std::deque<Step>& to,
                                                   const State& shown) {
    if (from.empty()) return std::nullopt;
    EndGesture();
    to.push_back({shown, from.back().name});
    std::optional<State> state(std::move(from.back().state));
    from.pop_back();
    // Inside a command, the move is no change to record: the open step begins where it arrives.
    if (open_) open_ = state;
    return state;
}

/// What the window's history keeps: the light and the dark scheme, and which of them was shown.
/// Showing the other scheme is no change of its own, so only the schemes are compared.
struct SchemePair {
    ColorScheme light;
    ColorScheme dark;
    SchemeTone shown = SchemeTone::Light;

    friend bool operator==(const SchemePair& a, const SchemePair& b) {
        return a.light == b.light && a.dark == b.dark;
    }
};

/// The history of the window's two schemes.
using SchemeHistory = UndoHistory<SchemePair>;

extern template class UndoHistory<ColorScheme>;
extern template class UndoHistory<SchemePair>;

}  // namespace colvane
