#include "scheme/scheme_derivation.h"

#include <algorithm>
#include <array>

#include "scheme/contrast_fix.h"
#include "scheme/contrast_fix_hue_lines.h"
#include "scheme/srgb.h"

namespace colvane {
namespace {

using detail::HueLine;

/// Ratios are aimed this much above their targets, so that rounding to 8 bits keeps them.
constexpr double kRoundingRoom = 1.02;
/// Where the background goes: a dark scheme's from 0.24 (for a black one) down to 0.16 (for
/// white), a light scheme's from 0.93 (for white) up to white (for black). The lighter the one,
/// the darker the other.
constexpr double kDarkBackgroundTop = 0.24;
constexpr double kLightBackgroundBottom = 0.93;
constexpr double kBackgroundSpread = 0.08;

constexpr std::array<ColorRole, 3> kLinks{ColorRole::Link, ColorRole::Vlink, ColorRole::Alink};

double LuminanceAt(const HueLine& line, double lightness) {
    const std::array<double, 3> linear = line.LinearAt(lightness);
    return LuminanceOfLinear(linear[0], linear[1], linear[2]);
}

/// The lightness along the line whose luminance is `luminance`: the lowest one that reaches it
/// when `atLeast`, else the highest one that stays below it.
double LightnessOf(const HueLine& line, double luminance, bool atLeast) {
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 48; ++i) {
        const double middle = 0.5 * (low + high);
        (LuminanceAt(line, middle) < luminance ? low : high) = middle;
    }
    return atLeast ? high : low;
}

PackedColor ColourAt(const HueLine& line, double lightness) {
    const std::array<double, 3> linear = line.LinearAt(std::clamp(lightness, 0.0, 1.0));
    return PackColor(EncodeChannel(linear[0]), EncodeChannel(linear[1]), EncodeChannel(linear[2]));
}

void SetColour(ColorScheme& scheme, ColorRole role, PackedColor color) {
    SetRoleHex(scheme, role, static_cast<HexColor>(SwapRedBlue(color)));
}

/// Luminances that keep `ratio` to a luminance on the lighter or the darker side.
double Lighter(double luminance, double ratio) { return ratio * (luminance + 0.05) - 0.05; }
double Darker(double luminance, double ratio) { return (luminance + 0.05) / ratio - 0.05; }

}  // namespace

ColorScheme DeriveScheme(const ColorScheme& from, SchemeTone tone, ContrastLevel level) {
    const bool dark = tone == SchemeTone::Dark;
    const std::array<HueLine, kRoleCount> lines{
        HueLine(from.Composite(ColorRole::Back)), HueLine(from.Composite(ColorRole::Text)),
        HueLine(from.Composite(ColorRole::Link)), HueLine(from.Composite(ColorRole::Vlink)),
        HueLine(from.Composite(ColorRole::Alink))};
    auto line = [&lines](ColorRole role) -> const HueLine& { return lines[RoleIndex(role)]; };
    const double back = line(ColorRole::Back).original.L;
    // The order kept is the order of distance from the background: where the background changes
    // sides, text and links are read mirrored, so the text that stood farthest from a light
    // background stands farthest from the dark one too.
    const bool mirrored = dark ? back > 0.5 : back < 0.5;
    auto source = [&line, mirrored](ColorRole role) {
        const double l = line(role).original.L;
        return mirrored ? 1.0 - l : l;
    };

    ColorScheme derived = from;
    const PackedColor background = ColourAt(
        line(ColorRole::Back), dark ? kDarkBackgroundTop - kBackgroundSpread * back
                                    : kLightBackgroundBottom + kBackgroundSpread * (1.0 - back));
    SetColour(derived, ColorRole::Back, background);

    // Text and links stand on the background's other side: from the nearest luminance that meets
    // the target ("inner") to white or black ("outer"). The links 3:1 from the text lie beyond it
    // when any link is farther from the background than the text (as it must be, to keep the
    // order), else between it and the background, the text then at the outer end.
    const double backLuminance = RelativeLuminance(background);
    const double minimum = MinimumOf(level) * kRoundingRoom;
    const double linkRatio = kLinkTextRatio * kRoundingRoom;
    const double inner = dark ? Lighter(backLuminance, minimum) : Darker(backLuminance, minimum);
    const double outer = dark ? 1.0 : 0.0;
    const double text = source(ColorRole::Text);
    const bool linksBeyond = std::any_of(kLinks.begin(), kLinks.end(), [&](ColorRole link) {
        return dark ? source(link) >= text : source(link) <= text;
    });
    const double textLuminance = linksBeyond ? inner : outer;
    const double textLightness =
        linksBeyond ? LightnessOf(line(ColorRole::Text), textLuminance, dark) : outer;
    SetColour(derived, ColorRole::Text, ColourAt(line(ColorRole::Text), textLightness));

    // The links' span of luminance, and the span of lightness in which every link's line lies
    // within it.
    const double nearText =
        linksBeyond == dark ? Lighter(textLuminance, linkRatio) : Darker(textLuminance, linkRatio);
    const double farEnd = linksBeyond ? outer : inner;
    const double dimmer = std::min(nearText, farEnd), brighter = std::max(nearText, farEnd);
    double low = 0.0, high = 1.0;
    for (ColorRole link : kLinks) {
        low = std::max(low, LightnessOf(line(link), dimmer, true));
        high = std::min(high, LightnessOf(line(link), brighter, false));
    }
    if (low > high) low = high = 0.5 * (low + high);  // no room: the fix decides
    // Each link keeps its share of the way from the text to white or black. A link on the text's
    // other side (links on both sides of the text cannot all keep 3:1 from it) is measured from
    // the farthest such link instead, so the links keep their order among themselves.
    const bool above = linksBeyond == dark;
    double anchor = text;
    for (ColorRole link : kLinks) {
        anchor = above ? std::min(anchor, source(link)) : std::max(anchor, source(link));
    }
    for (ColorRole link : kLinks) {
        const double l = source(link);
        const double share = above ? (anchor < 1.0 ? (l - anchor) / (1.0 - anchor) : 0.0)
                                   : (anchor > 0.0 ? (anchor - l) / anchor : 0.0);
        const double lightness = above ? low + (high - low) * share : high - (high - low) * share;
        SetColour(derived, link, ColourAt(line(link), lightness));
    }
    ClampColors(derived);

    ContrastFixOptions options;
    options.method = FixMethod::KeepHue;
    options.level = level;
    options.moveBackground = true;
    ColorScheme fixed = derived;
    if (FixContrast(fixed, options).outcome != FixOutcome::Unchanged) return fixed;
    options.moveBackground = false;
    (void)FixContrast(derived, options);
    return derived;
}

}  // namespace colvane
