// The contrast fix: the least change of a scheme's colours that gives text and links a minimum
// contrast against the background (4.5:1, or 7:1 for AAA) and the links 3:1 against the text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "scheme/color_scheme.h"
#include "scheme/contrast.h"

namespace colvane {

/// How far a colour may move: along its own line of OKLCh hue and chroma, so that a grey stays
/// grey and a blue stays that blue, or to any colour at all.
enum class FixMethod { KeepHue, LeastChange };

struct ContrastFixOptions {
    FixMethod method = FixMethod::KeepHue;
    ContrastLevel level = ContrastLevel::AA;
    std::array<bool, kRoleCount> locked{true, false, false, false, false};  // in role order
    bool moveBackground = false;  // move the background too where the target needs it
};

enum class FixOutcome {
    AlreadyMet,       // the scheme met the target; nothing changed
    Met,              // the unlocked colours were moved the least that meets the target
    BackgroundMoved,  // the background was moved the least that lets the target be met, then
                      // the others the least on it
    BackgroundOnly,   // no choice meets the target on this background: each unlocked colour was
                      // moved the least that meets the background alone, where one does
    Unchanged,        // locked colours stand in each other's way: nothing changed
};

struct ContrastFixResult {
    FixOutcome outcome = FixOutcome::AlreadyMet;
    /// Where the target could not be met, the pair that stands in the way, and its minimum.
    std::optional<std::size_t> blockingPair;  // an index into kContrastPairs
    double blockingMinimum = 0.0;
};

/// The blocking pair as the contrast panel names it, with its minimum: "リンク／テキスト 3:1".
/// Empty when nothing blocks.
[[nodiscard]] std::string BlockingPairText(const ContrastFixResult& result);

/// Moves the unlocked colours the least, summed over their OKLab distances, so that the scheme
/// meets the target of the options. In the 216-colour mode the scheme is first put in its mode
/// and the colours chosen among the 216. Where no choice meets it on the background: with
/// moveBackground, the background moves the least that lets it be met (or nothing changes when
/// locked colours stand in each other's way); without, each unlocked colour becomes the nearest
/// that meets the background alone. The scheme is clamped afterwards.
ContrastFixResult FixContrast(ColorScheme& scheme, const ContrastFixOptions& options);

/// The fix as it always was: any colour (LeastChange), AA, the background kept.
ContrastFixResult FixContrast(ColorScheme& scheme);

}  // namespace colvane
