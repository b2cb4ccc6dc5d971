#include "scheme/scheme_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace colvane {
namespace {

/// The history over one scheme: the window's keeps two, compared the same way.
using History = UndoHistory<ColorScheme>;

/// A scheme told apart from the others by one number.
ColorScheme Scheme(int n) {
    ColorScheme scheme;
    scheme.Components[0] = n;
    return scheme;
}

const int kSlider = 0;
const int kBox = 0;
const History::Gesture kA = &kSlider;
const History::Gesture kB = &kBox;

// One thing done to the history, as the window does it; the shown scheme starts at 0.
struct Op {
    enum Kind { Push, Set, Open, Close, End, Undo, Redo } kind;
    int to = 0;                          // Push, Set: the scheme shown afterwards
    History::Gesture gesture = nullptr;  // Push, Close
    bool opens = true;                   // Open: whether this call opens the step
};
Op Push(int to, History::Gesture gesture = nullptr) { return {Op::Push, to, gesture}; }
Op Set(int to) { return {Op::Set, to}; }  // a change inside an open step
Op Open(bool opens = true) { return {Op::Open, 0, nullptr, opens}; }
Op Close(History::Gesture gesture = nullptr) { return {Op::Close, 0, gesture}; }
constexpr Op kEnd{Op::End};
constexpr Op kUndo{Op::Undo};
constexpr Op kRedo{Op::Redo};

struct Script {
    const char* name;
    std::vector<Op> ops;
    std::vector<int> undone;  // what undo then brings back, one step after another
    std::vector<int> redone;  // what redo then brings back
};

std::vector<ColorScheme> Schemes(const std::vector<int>& numbers) {
    std::vector<ColorScheme> schemes;
    for (int n : numbers) schemes.push_back(Scheme(n));
    return schemes;
}

/// Undoes or redoes until nothing is left; the schemes brought back, one after another.
std::vector<ColorScheme> Walk(History& history, ColorScheme& shown, Op::Kind way) {
    std::vector<ColorScheme> shownAlong;
    while (auto state = way == Op::Undo ? history.Undo(shown) : history.Redo(shown)) {
        shownAlong.push_back(shown = *state);
    }
    return shownAlong;
}

TEST(SchemeHistory, StepsAreMadeMergedAndWalkedBothWays) {
    const Script scripts[] = {
        {"a gesture's changes are one step", {Push(1, kA), Push(2, kA), Push(3, kA)}, {0}, {}},
        {"a gesture back where it began is none", {Push(1, kA), Push(2, kA), Push(0, kA)}, {}, {}},
        {"and goes on as a step of its own",
         {Push(5), Push(1, kA), Push(5, kA), Push(2, kA), Push(3, kA)},
         {5, 0},
         {}},
        {"another gesture starts a step", {Push(1, kA), Push(2, kB), Push(3, kA)}, {2, 1, 0}, {}},
        {"no gesture merges nothing", {Push(1), Push(2)}, {1, 0}, {}},
        {"a change without a gesture ends one", {Push(1, kA), Push(2), Push(3, kA)}, {2, 1, 0}, {}},
        {"ending the gesture", {Push(1, kA), kEnd, Push(2, kA)}, {1, 0}, {}},
        {"an unchanged scheme is no step", {Push(0), Push(0, kA)}, {}, {}},
        {"and leaves the gesture open", {Push(1, kA), Push(1), Push(2, kA)}, {0}, {}},
        {"undo and redo", {Push(1), Push(2), Push(3), kUndo, kUndo, kRedo}, {1, 0}, {3}},
        {"a new step drops the redo steps", {Push(1), Push(2), kUndo, Push(3)}, {1, 0}, {}},
        {"undo and redo end the gesture", {Push(1, kA), kUndo, kRedo, Push(2, kA)}, {1, 0}, {}},
        {"nothing to undo or redo", {kUndo, kRedo, Push(1), kRedo, kUndo, kUndo}, {}, {1}},
        {"nested commands are one step",
         {Open(), Set(1), Open(false), Set(2), Open(false), Set(3), Close()},
         {0},
         {}},
        {"commands of one gesture merge",
         {Open(), Set(1), Close(kA), Open(), Set(2), Close(kA)},
         {0},
         {}},
        {"a command that ends where it began is none", {Open(), Set(1), Set(0), Close()}, {}, {}},
        {"undo run as a command is no step", {Push(1), Push(2), Open(), kUndo, Close()}, {0}, {2}},
        {"redo run as a command is no step", {Push(1), kUndo, Open(), kRedo, Close()}, {0}, {}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        History history;
        ColorScheme shown = Scheme(0);
        for (const Op& op : script.ops) {
            switch (op.kind) {
                case Op::Push:
                    history.Push(shown, Scheme(op.to), op.gesture);
                    shown = Scheme(op.to);
                    break;
                case Op::Set: shown = Scheme(op.to); break;
                case Op::Open: EXPECT_EQ(history.OpenStep(shown), op.opens); break;
                case Op::Close: history.CloseStep(shown, op.gesture); break;
                case Op::End: history.EndGesture(); break;
                case Op::Undo:
                    if (auto state = history.Undo(shown)) shown = *state;
                    break;
                case Op::Redo:
                    if (auto state = history.Redo(shown)) shown = *state;
                    break;
            }
        }
        EXPECT_EQ(history.UndoCount(), script.undone.size());
        EXPECT_EQ(history.RedoCount(), script.redone.size());
        EXPECT_EQ(history.CanUndo(), !script.undone.empty());
        EXPECT_EQ(history.CanRedo(), !script.redone.empty());
        {
            History copy = history;
            ColorScheme from = shown;
            EXPECT_EQ(Walk(copy, from, Op::Redo), Schemes(script.redone));
        }
        // Undoing everything, then redoing everything, passes the same schemes the other way.
        const ColorScheme last = shown;
        const std::vector<ColorScheme> undone = Walk(history, shown, Op::Undo);
        EXPECT_EQ(undone, Schemes(script.undone));
        std::vector<ColorScheme> back(undone.rbegin(), undone.rend());
        if (!back.empty()) {
            back.erase(back.begin());
            back.push_back(last);
        }
        for (const ColorScheme& later : Schemes(script.redone)) back.push_back(later);
        EXPECT_EQ(Walk(history, shown, Op::Redo), back);
    }
}

TEST(SchemeHistory, TheOldestStepGoesFirstAtTheLimit) {
    History history;
    const int pushes = static_cast<int>(History::kUndoLimit) + 1;
    for (int n = 1; n <= pushes; ++n) history.Push(Scheme(n - 1), Scheme(n));
    ASSERT_EQ(history.UndoCount(), History::kUndoLimit);
    ColorScheme shown = Scheme(pushes);
    for (int n = pushes - 1; n >= 1; --n) shown = *history.Undo(shown);
    EXPECT_EQ(shown, Scheme(1));  // 0 went with the 257th step
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoCount(), History::kUndoLimit);
}

TEST(SchemeHistory, StepsKeepTheNameOfTheirFirstChangeThroughUndoAndRedo) {
    History history;
    history.Push(Scheme(0), Scheme(1), kA, "slider");
    history.Push(Scheme(1), Scheme(2), kA, "slider again");  // the same gesture: one step
    history.Push(Scheme(2), Scheme(2), nullptr, "nothing");  // no change: no step
    history.Push(Scheme(2), Scheme(3), nullptr, "inversion");
    EXPECT_EQ(history.UndoName(), "inversion");
    EXPECT_EQ(history.RedoName(), "");
    ColorScheme shown = Scheme(3);
    shown = *history.Undo(shown);
    EXPECT_EQ(history.UndoName(), "slider");
    EXPECT_EQ(history.RedoName(), "inversion");
    shown = *history.Undo(shown);
    EXPECT_EQ(shown, Scheme(0));
    EXPECT_EQ(history.UndoName(), "");
    EXPECT_EQ(history.RedoName(), "slider");
    shown = *history.Redo(shown);
    EXPECT_EQ(history.UndoName(), "slider");
    EXPECT_EQ(history.RedoName(), "inversion");
}

TEST(SchemeHistory, ShowingTheOtherSchemeIsNoStep) {
    SchemeHistory history;
    SchemePair light{Scheme(1), Scheme(2), SchemeTone::Light};
    SchemePair dark = light;
    dark.shown = SchemeTone::Dark;
    history.Push(light, dark);
    EXPECT_FALSE(history.CanUndo());
    SchemePair changed = dark;
    changed.dark = Scheme(3);
    history.Push(dark, changed, nullptr, "dark");
    const std::optional<SchemePair> back = history.Undo(changed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dark, Scheme(2));
    EXPECT_EQ(back->shown, SchemeTone::Dark);
}

}  // namespace
}  // namespace colvane
