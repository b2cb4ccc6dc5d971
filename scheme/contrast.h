// How readable the scheme is: WCAG 2.2 contrast ratios of its colours and their verdicts.
#pragma once

#include <array>
#include <string>

#include "scheme/color_scheme.h"

namespace colvane {

/// The weights of linear-light red, green and blue in relative luminance (WCAG 2).
inline constexpr std::array<double, 3> kLuminanceWeights{0.2126, 0.7152, 0.0722};
/// Relative luminance of linear red, green and blue light.
[[nodiscard]] double LuminanceOfLinear(double red, double green, double blue);

/// Relative luminance of an sRGB colour, 0 for black to 1 for white.
[[nodiscard]] double RelativeLuminance(PackedColor color);

/// (L1 + 0.05) / (L2 + 0.05) of two relative luminances, L1 the higher: 1 to 21.
[[nodiscard]] double LuminanceRatio(double first, double second);

/// The contrast ratio of two colours: LuminanceRatio of their relative luminances.
[[nodiscard]] double ContrastRatio(PackedColor first, PackedColor second);

/// The ratio with two decimals, the largest multiple of 0.01 not above it: "4.49" for 4.49995.
[[nodiscard]] std::string RatioText(double ratio);

/// The WCAG 2.2 thresholds: enhanced and minimum contrast of body text, large text, and links
/// told apart from the text by colour alone.
inline constexpr double kAaaRatio = 7.0;
inline constexpr double kAaRatio = 4.5;
inline constexpr double kLargeTextRatio = 3.0;
inline constexpr double kLinkTextRatio = 3.0;

/// The minimum of text and links against the background: 4.5:1 (AA) or 7:1 (AAA). Links against
/// the text always need 3:1.
enum class ContrastLevel { AA, AAA };

/// The minimum ratio of text and links against the background at a level.
[[nodiscard]] double MinimumOf(ContrastLevel level);

enum class ContrastVerdict {
    Aaa,        // 7 or more: body text at the enhanced level
    Aa,         // 4.5 or more: body text at the minimum level
    LargeOnly,  // 3 or more: large text only
    Fail,       // below 3
};

/// The verdict for text of a colour on a background; compares the unrounded ratio.
[[nodiscard]] ContrastVerdict TextVerdict(double ratio);

/// Whether links told apart from text by colour alone differ enough from it: 3 or more.
[[nodiscard]] bool LinkTextDistinct(double ratio);

/// One of the seven pairs of colours that readers must tell apart, as the contrast panel names
/// them: text and the three links against the background, the three links against the text.
struct ContrastPair {
    const char* label;  // the panel's row label, "テキスト", "リンク／テキスト"
    const char* key;    // the same in ASCII for machines, "text/back", "link/text"
    ColorRole foreground;
    ColorRole background;
};
inline constexpr std::array<ContrastPair, 7> kContrastPairs{{
    {"テキスト", "text/back", ColorRole::Text, ColorRole::Back},
    {"リンク", "link/back", ColorRole::Link, ColorRole::Back},
    {"Ｖリンク", "vlink/back", ColorRole::Vlink, ColorRole::Back},
    {"Ａリンク", "alink/back", ColorRole::Alink, ColorRole::Back},
    {"リンク／テキスト", "link/text", ColorRole::Link, ColorRole::Text},
    {"Ｖリンク／テキスト", "vlink/text", ColorRole::Vlink, ColorRole::Text},
    {"Ａリンク／テキスト", "alink/text", ColorRole::Alink, ColorRole::Text},
}};

/// The verdict word of a pair's ratio and whether it falls short: against the background "AAA",
/// "AA", "大きな文字" or "不適合"; a link against the text "適合" or "不適合". The key is the
/// same in ASCII for machines: "AAA", "AA", "large", "fail"; "pass" or "fail".
struct PairVerdict {
    const char* word;
    const char* key;
    bool fails;
};
[[nodiscard]] PairVerdict VerdictOfPair(const ContrastPair& pair, double ratio);

}  // namespace colvane
