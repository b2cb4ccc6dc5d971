// CSS colour values, parsed from component values by the grammars of CSS Color 4 and 5 and
// computed to sRGB. The colour functions are described by one table of their channels (what each
// accepts, what 100% stands for, its keyword in relative colour syntax); the pieces of a value
// that nest (color-mix(), light-dark(), relative colours, calc()) share one depth bound.
#include "page_style/color_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/color_spaces.h"
#include "page_style/component_cursor.h"
#include "page_style/css_math.h"
#include "page_style/named_colors.h"
#include "page_style/text_values.h"

namespace colvane::css {
namespace {

using Values = std::span<const ComponentValue>;

/// The font sizes that font-relative lengths in a channel's math resolve against: those of the
/// colour being parsed, set for the time ParseColor reads it (math takes a plain function).
thread_local ColorContext::FontSizes channelFonts;

/// A length in a channel's math, where it only counts once divided by another (1em / 1px).
std::optional<double> ChannelLengthInPx(double number, std::string_view unit) {
    return detail::ElementLengthInPx(number, unit, channelFonts.em, channelFonts.rem);
}

// What a channel's math may hold; the channel keywords of relative colour syntax come on top.
// Colour functions and calc() nest into each other within kMaxMathNesting.
constexpr MathGrammar kColorMath{
    .percentages = true, .angles = true, .lengthInPx = ChannelLengthInPx};

// ---------------------------------------------------------------------------------------------
// Channels.

/// What one channel of a colour function accepts.
struct ChannelRule {
    std::string_view keyword;   // its name in relative colour syntax
    bool hue = false;           // a number of degrees or an angle, no percentage
    double percentScale = 0.0;  // the number that 100% stands for
    double toInternal = 1.0;    // the factor from the number written to the space's unit
    double min = -HUGE_VAL;     // clamped to min..max at parse time
    double max = HUGE_VAL;
};

struct Channel {
    double value = 0.0;  // in the space's unit
    bool none = false;
    MathType type = MathType::Number;  // as written: number or percentage (angles as numbers)
};

/// The channel keywords of relative colour syntax and their values.
using Keywords = std::array<MathKeyword, 4>;

std::optional<Channel> ParseChannel(const ComponentValue& value, const ChannelRule& rule,
                                    const Keywords* keywords, int depth) {
    if (value.isIdent("none")) return Channel{0.0, true, MathType::Number};
    MathGrammar grammar = kColorMath;
    if (keywords != nullptr) grammar.keywords = *keywords;
    const auto typed = EvaluateMathValue(value, grammar, depth);
    if (!typed) return std::nullopt;
    double number = typed->value;
    switch (typed->type) {
        case MathType::Number: break;
        case MathType::Percent:
            if (rule.hue) return std::nullopt;
            number = number / 100.0 * rule.percentScale;
            break;
        case MathType::Angle:
            if (!rule.hue) return std::nullopt;
            break;
        default: return std::nullopt;
    }
    if (std::isnan(number)) number = 0.0;
    number = std::clamp(number, rule.min, rule.max);
    return Channel{number * rule.toInternal, false,
                   typed->type == MathType::Percent ? MathType::Percent : MathType::Number};
}

constexpr ChannelRule kAlphaRule{"alpha", false, 1.0, 1.0, 0.0, 1.0};

/// A colour function of CSS Color 4: its space and its three channels.
struct ColorFunction {
    std::string_view name;
    ColorSpace space;
    std::array<ChannelRule, 3> channels;
    bool legacySyntax = false;  // also accepts the comma-separated form
};

constexpr ChannelRule RgbChannel(std::string_view keyword) {
    return {keyword, false, 255.0, 1.0 / 255.0};
}
constexpr ChannelRule kHue{"h", true, 0.0, 1.0};
constexpr ChannelRule Hundredth(std::string_view keyword) { return {keyword, false, 100.0, 0.01}; }

const std::array<ColorFunction, 9> kColorFunctions{{
    {"rgb", ColorSpace::Srgb, {RgbChannel("r"), RgbChannel("g"), RgbChannel("b")}, true},
    {"rgba", ColorSpace::Srgb, {RgbChannel("r"), RgbChannel("g"), RgbChannel("b")}, true},
    {"hsl", ColorSpace::Hsl, {kHue, Hundredth("s"), Hundredth("l")}, true},
    {"hsla", ColorSpace::Hsl, {kHue, Hundredth("s"), Hundredth("l")}, true},
    {"hwb", ColorSpace::Hwb, {kHue, Hundredth("w"), Hundredth("b")}},
    {"lab",
     ColorSpace::Lab,
     {{{"l", false, 100.0, 1.0, 0.0, 100.0}, {"a", false, 125.0}, {"b", false, 125.0}}}},
    {"lch",
     ColorSpace::Lch,
     {{{"l", false, 100.0, 1.0, 0.0, 100.0}, {"c", false, 150.0, 1.0, 0.0}, kHue}}},
    {"oklab",
     ColorSpace::Oklab,
     {{{"l", false, 1.0, 1.0, 0.0, 1.0}, {"a", false, 0.4}, {"b", false, 0.4}}}},
    {"oklch",
     ColorSpace::Oklch,
     {{{"l", false, 1.0, 1.0, 0.0, 1.0}, {"c", false, 0.4, 1.0, 0.0}, kHue}}},
}};

/// The spaces of color() and of color-mix()'s "in".
struct NamedSpace {
    std::string_view name;
    ColorSpace space;
};
constexpr std::array<NamedSpace, 16> kSpaceNames{{
    {"srgb", ColorSpace::Srgb},
    {"srgb-linear", ColorSpace::SrgbLinear},
    {"display-p3", ColorSpace::DisplayP3},
    {"display-p3-linear", ColorSpace::DisplayP3Linear},
    {"a98-rgb", ColorSpace::A98Rgb},
    {"prophoto-rgb", ColorSpace::ProPhotoRgb},
    {"rec2020", ColorSpace::Rec2020},
    {"xyz", ColorSpace::XyzD65},
    {"xyz-d50", ColorSpace::XyzD50},
    {"xyz-d65", ColorSpace::XyzD65},
    // Only for color-mix():
    {"lab", ColorSpace::Lab},
    {"lch", ColorSpace::Lch},
    {"oklab", ColorSpace::Oklab},
    {"oklch", ColorSpace::Oklch},
    {"hsl", ColorSpace::Hsl},
    {"hwb", ColorSpace::Hwb},
}};
constexpr std::size_t kPredefinedSpaces = 10;  // the first ten: those of color()

std::optional<ColorSpace> SpaceByName(const ComponentValue& value, std::size_t count) {
    if (!value.is(TokenType::Ident)) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        if (EqualsIgnoringAsciiCase(value.token.value, kSpaceNames[i].name))
            return kSpaceNames[i].space;
    }
    return std::nullopt;
}

ColorFunction PredefinedFunction(ColorSpace space) {
    const bool xyz = space == ColorSpace::XyzD50 || space == ColorSpace::XyzD65;
    const auto channel = [](std::string_view keyword) { return ChannelRule{keyword, false, 1.0}; };
    return {"color", space,
            xyz ? std::array{channel("x"), channel("y"), channel("z")}
                : std::array{channel("r"), channel("g"), channel("b")}};
}

// ---------------------------------------------------------------------------------------------
// Colours.

class ColorParser {
  public:
    explicit ColorParser(const ColorContext& context) : context_(context) {}

    std::optional<SpaceColor> Parse(const ComponentValue& value, int depth) const {
        if (depth > kMaxMathNesting) return std::nullopt;
        const Token& token = value.token;
        if (value.is(TokenType::Hash)) return HexColor(token.value);
        if (value.is(TokenType::Ident)) return Keyword(token.value);
        if (value.kind != ComponentValue::Kind::Function) return std::nullopt;
        for (const ColorFunction& function : kColorFunctions) {
            if (value.isFunction(function.name)) return Function(function, value.children, depth);
        }
        if (value.isFunction("color")) return PredefinedColor(value.children, depth);
        if (value.isFunction("color-mix")) return ColorMix(value.children, depth);
        if (value.isFunction("light-dark")) return LightDark(value.children, depth);
        if (value.isFunction("alpha")) return RelativeAlpha(value.children, depth);
        return std::nullopt;
    }

    /// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa".
    static std::optional<SpaceColor> HexColor(std::string_view digits) {
        std::array<int, 8> d{};
        if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < digits.size(); ++i) {
            d[i] = HexDigitValue(digits[i]);
            if (d[i] < 0) return std::nullopt;
        }
        const bool shortForm = digits.size() <= 4;
        const auto channel = [&](std::size_t i) {
            return shortForm ? d[i] * 17 / 255.0 : (d[2 * i] * 16 + d[2 * i + 1]) / 255.0;
        };
        const bool hasAlpha = digits.size() == 4 || digits.size() == 8;
        return SpaceColor{
            ColorSpace::Srgb, {channel(0), channel(1), channel(2)}, hasAlpha ? channel(3) : 1.0};
    }

  private:
    std::optional<SpaceColor> Keyword(std::string_view name) const {
        if (EqualsIgnoringAsciiCase(name, "transparent"))
            return SpaceColor{ColorSpace::Srgb, {}, 0.0};
        if (EqualsIgnoringAsciiCase(name, "currentcolor")) return FromRgba(context_.currentColor);
        if (const auto rgb = NamedColor(name)) return FromRgb(*rgb);
        if (const auto system = SystemColor(name, context_.dark)) return FromRgba(*system);
        return std::nullopt;
    }

    static SpaceColor FromRgba(const Rgba& c) {
        return {ColorSpace::Srgb, {c.red, c.green, c.blue}, c.alpha};
    }
    static SpaceColor FromRgb(std::uint32_t rgb) {
        return {ColorSpace::Srgb,
                {(rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0}};
    }

    /// rgb(), hsl(), hwb(), lab(), lch(), oklab(), oklch().
    std::optional<SpaceColor> Function(const ColorFunction& function, Values args,
                                       int depth) const {
        ComponentCursor cursor(args);
        if (cursor.takeIdent("from")) {
            const ComponentValue& origin = cursor.next();
            return Relative(function, origin, cursor, depth);
        }
        const bool commas = std::ranges::any_of(
            args, [](const ComponentValue& v) { return v.is(TokenType::Comma); });
        if (commas) return function.legacySyntax ? Legacy(function, args, depth) : std::nullopt;
        return Channels(function, cursor, nullptr, nullptr, depth);
    }

    /// color(): a predefined space and its three channels.
    std::optional<SpaceColor> PredefinedColor(Values args, int depth) const {
        ComponentCursor cursor(args);
        const ComponentValue* origin = cursor.takeIdent("from") ? &cursor.next() : nullptr;
        const auto space = SpaceByName(cursor.next(), kPredefinedSpaces);
        if (!space) return std::nullopt;
        const ColorFunction function = PredefinedFunction(*space);
        if (origin != nullptr) return Relative(function, *origin, cursor, depth);
        return Channels(function, cursor, nullptr, nullptr, depth);
    }

    /// The relative form: the origin colour in the function's space gives the channel keywords.
    std::optional<SpaceColor> Relative(const ColorFunction& function,
                                       const ComponentValue& originValue, ComponentCursor& cursor,
                                       int depth) const {
        const auto origin = Parse(originValue, depth + 1);
        if (!origin) return std::nullopt;
        const SpaceColor converted = ConvertColor(*origin, function.space);
        Keywords keywords;
        for (std::size_t i = 0; i < 3; ++i) {
            keywords[i] = {function.channels[i].keyword,
                           converted.channels[i] / function.channels[i].toInternal};
        }
        keywords[3] = {"alpha", converted.alpha};
        return Channels(function, cursor, &keywords, &converted, depth);
    }

    /// alpha(from <color> / [<alpha-value> | none]): the origin colour, in its own space, with the
    /// alpha given, whose math may take the origin's as the keyword `alpha`.
    std::optional<SpaceColor> RelativeAlpha(Values args, int depth) const {
        ComponentCursor cursor(args);
        if (!cursor.takeIdent("from")) return std::nullopt;
        auto color = Parse(cursor.next(), depth + 1);
        if (!color) return std::nullopt;
        // The browser takes no alpha() without an alpha, though the grammar allows it.
        if (!cursor.takeDelim('/')) return std::nullopt;
        const Keywords keywords{MathKeyword{"alpha", color->alpha}};
        const auto alpha = ParseChannel(cursor.next(), kAlphaRule, &keywords, depth);
        if (!alpha || !cursor.atEnd()) return std::nullopt;
        color->alpha = alpha->value;
        color->missing[3] = alpha->none;
        return color;
    }

    /// The space-separated form: three channels and an optional "/ alpha".
    std::optional<SpaceColor> Channels(const ColorFunction& function, ComponentCursor& cursor,
                                       const Keywords* keywords, const SpaceColor* origin,
                                       int depth) const {
        SpaceColor color{function.space};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto channel = ParseChannel(cursor.next(), function.channels[i], keywords, depth);
            if (!channel) return std::nullopt;
            color.channels[i] = channel->value;
            color.missing[i] = channel->none;
        }
        if (cursor.takeDelim('/')) {
            const auto alpha = ParseChannel(cursor.next(), kAlphaRule, keywords, depth);
            if (!alpha) return std::nullopt;
            color.alpha = alpha->value;
            color.missing[3] = alpha->none;
        } else if (origin != nullptr) {
            color.alpha = origin->alpha;
            color.missing[3] = origin->missing[3];
        }
        if (!cursor.atEnd()) return std::nullopt;
        if (origin == nullptr) ClampSrgbForm(function, color, false);
        if (const int hue = HueIndex(function.space); hue >= 0) {
            auto& h = color.channels[static_cast<std::size_t>(hue)];
            h = std::isfinite(h) ? std::fmod(h, 360.0) : 0.0;
            if (h < 0.0) h += 360.0;
        }
        return color;
    }

    /// The parse-time clamping of rgb(), hsl() and hwb() as the browser does it, which a relative
    /// colour is spared: rgb() channels to 0..255; saturation, lightness, whiteness and blackness
    /// not below 0, and in the comma-separated hsl() not above 100% either.
    static void ClampSrgbForm(const ColorFunction& function, SpaceColor& color, bool legacy) {
        if (!function.legacySyntax && function.space != ColorSpace::Hwb) return;  // color(srgb ...)
        const bool rgb = function.space == ColorSpace::Srgb;
        for (std::size_t i = rgb ? 0 : 1; i < 3; ++i) {
            color.channels[i] = std::clamp(color.channels[i], 0.0, rgb || legacy ? 1.0 : HUGE_VAL);
        }
    }

    /// rgb(r, g, b[, a]) and hsl(h, s, l[, a]): no `none`; rgb's channels all numbers or all
    /// percentages, hsl's saturation and lightness percentages.
    std::optional<SpaceColor> Legacy(const ColorFunction& function, Values args, int depth) const {
        ComponentCursor cursor(args);
        std::array<const ComponentValue*, 4> values{};
        std::size_t count = 0;
        for (;;) {
            if (count == values.size()) return std::nullopt;
            const ComponentValue& value = cursor.next();
            if (value.isIdent("none")) return std::nullopt;
            values[count++] = &value;
            if (cursor.atEnd()) break;
            if (!cursor.takeComma()) return std::nullopt;
        }
        if (count < 3) return std::nullopt;
        const bool rgb = function.space == ColorSpace::Srgb;
        SpaceColor color{function.space};
        std::array<MathType, 3> types{};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto channel = ParseChannel(*values[i], function.channels[i], nullptr, depth);
            if (!channel) return std::nullopt;
            color.channels[i] = channel->value;
            types[i] = channel->type;
        }
        if (rgb ? (types[0] != types[1] || types[1] != types[2])
                : (types[1] != MathType::Percent || types[2] != MathType::Percent)) {
            return std::nullopt;
        }
        ClampSrgbForm(function, color, true);
        if (count == 4) {
            const auto alpha = ParseChannel(*values[3], kAlphaRule, nullptr, depth);
            if (!alpha) return std::nullopt;
            color.alpha = alpha->value;
        }
        return color;
    }

    /// color-mix([in <space> [<hue method> hue]]?, <color> <percentage>?, <color> <percentage>?)
    std::optional<SpaceColor> ColorMix(Values args, int depth) const {
        std::array<Values, 3> groups;
        std::size_t count = 0;
        for (const Values group : CommaSeparated(args)) {
            if (count == groups.size() || group.empty()) return std::nullopt;
            groups[count++] = group;
        }
        if (count < 2) return std::nullopt;
        ColorSpace space = ColorSpace::Oklab;
        HueMethod hueMethod = HueMethod::Shorter;
        std::size_t first = 0;
        if (count == 3) {
            const auto method = InterpolationMethod(groups.front());
            if (!method) return std::nullopt;
            std::tie(space, hueMethod) = *method;
            first = 1;
        }
        std::array<SpaceColor, 2> colors;
        std::array<std::optional<double>, 2> percents;
        for (std::size_t i = 0; i < 2; ++i) {
            ComponentCursor cursor(groups[first + i]);
            if (cursor.remaining() > 2) return std::nullopt;
            bool haveColor = false;
            while (!cursor.atEnd()) {
                const ComponentValue& item = cursor.next();
                if (!percents[i]) {
                    if (const auto percent = MixPercentage(item, depth)) {
                        if (*percent < 0.0 || *percent > 100.0) return std::nullopt;
                        percents[i] = *percent;
                        continue;
                    }
                }
                if (haveColor) return std::nullopt;
                const auto color = Parse(item, depth + 1);
                if (!color) return std::nullopt;
                colors[i] = *color;
                haveColor = true;
            }
            if (!haveColor) return std::nullopt;
        }
        double p1 = percents[0].value_or(percents[1] ? 100.0 - *percents[1] : 50.0);
        double p2 = percents[1].value_or(100.0 - p1);
        const double sum = p1 + p2;
        const double alphaMultiplier = sum < 100.0 ? sum / 100.0 : 1.0;
        if (sum == 0.0) {  // both 0%: an even mix with no alpha left, as the browser makes it
            p1 = p2 = 50.0;
        }
        return MixColors(colors[0], p1 / (p1 + p2), colors[1], p2 / (p1 + p2), space, hueMethod,
                         alphaMultiplier);
    }

    static std::optional<double> MixPercentage(const ComponentValue& value, int depth) {
        const auto typed = EvaluateMathValue(value, kColorMath, depth);
        if (!typed || typed->type != MathType::Percent || std::isnan(typed->value))
            return std::nullopt;
        return typed->value;
    }

    static std::optional<std::pair<ColorSpace, HueMethod>> InterpolationMethod(Values group) {
        ComponentCursor cursor(group);
        if (!cursor.takeIdent("in")) return std::nullopt;
        const auto space = SpaceByName(cursor.next(), kSpaceNames.size());
        if (!space) return std::nullopt;
        if (cursor.atEnd()) return std::pair{*space, HueMethod::Shorter};
        const ComponentValue& method = cursor.next();
        if (HueIndex(*space) < 0 || !cursor.takeIdent("hue") || !cursor.atEnd())
            return std::nullopt;
        constexpr std::array<std::pair<std::string_view, HueMethod>, 4> kMethods{{
            {"shorter", HueMethod::Shorter},
            {"longer", HueMethod::Longer},
            {"increasing", HueMethod::Increasing},
            {"decreasing", HueMethod::Decreasing},
        }};
        for (const auto& [name, hueMethod] : kMethods) {
            if (method.isIdent(name)) return std::pair{*space, hueMethod};
        }
        return std::nullopt;
    }

    /// light-dark(<light>, <dark>): the colour of the used colour scheme.
    std::optional<SpaceColor> LightDark(Values args, int depth) const {
        std::array<std::optional<SpaceColor>, 2> colors;
        std::size_t count = 0;
        for (const Values group : CommaSeparated(args)) {
            if (count == colors.size()) return std::nullopt;
            ComponentCursor cursor(group);
            const ComponentValue& color = cursor.next();
            if (!cursor.atEnd()) return std::nullopt;
            colors[count] = Parse(color, depth + 1);
            if (!colors[count++]) return std::nullopt;
        }
        if (count != colors.size()) return std::nullopt;
        return colors[context_.dark ? 1 : 0];
    }

    const ColorContext& context_;
};

/// The hashless hex colour quirk: "ff0000", 123 or 12ab as a hex colour, padded to six digits
/// when it is a number or a dimension.
std::optional<SpaceColor> QuirkyColor(const ComponentValue& value) {
    const Token& token = value.token;
    std::string digits;
    if (value.is(TokenType::Number) || value.is(TokenType::Dimension)) {
        if (!token.integer || token.number < 0.0 || token.number > 999999.0) return std::nullopt;
        digits = std::to_string(static_cast<long>(token.number));
        if (value.is(TokenType::Dimension)) digits += token.unit;
        if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    } else if (value.is(TokenType::Ident)) {
        digits = token.value;
    } else {
        return std::nullopt;
    }
    if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
    return ColorParser::HexColor(digits);
}

struct SystemColorEntry {
    std::string_view name;  // lower case
    std::uint32_t light;
    std::uint32_t dark;
    std::uint8_t alpha = 255;
};

// The system colours as Chromium gives them for the light and the dark colour scheme, the
// deprecated CSS 2 names included, and the browser's own keywords for its default link colours
// (its pressed link is not ActiveText in the dark scheme).
constexpr std::array<SystemColorEntry, 44> kSystemColors{{
    {"-webkit-activelink", 0xFF0000, 0xFF9E9E},
    {"-webkit-link", 0x0000EE, 0x9E9EFF},
    {"accentcolor", 0x0075FF, 0x0075FF},
    {"accentcolortext", 0xFFFFFF, 0xFFFFFF},
    {"activeborder", 0x000000, 0xFFFFFF},
    {"activecaption", 0xFFFFFF, 0x121212},
    {"activetext", 0xFF0000, 0xFF0000},
    {"appworkspace", 0xFFFFFF, 0x121212},
    {"background", 0xFFFFFF, 0x121212},
    {"buttonborder", 0x000000, 0xFFFFFF},
    {"buttonface", 0xEFEFEF, 0x6B6B6B},
    {"buttonhighlight", 0xEFEFEF, 0x6B6B6B},
    {"buttonshadow", 0xEFEFEF, 0x6B6B6B},
    {"buttontext", 0x000000, 0xFFFFFF},
    {"canvas", 0xFFFFFF, 0x121212},
    {"canvastext", 0x000000, 0xFFFFFF},
    {"captiontext", 0x000000, 0xFFFFFF},
    {"field", 0xFFFFFF, 0x3B3B3B},
    {"fieldtext", 0x000000, 0xFFFFFF},
    {"graytext", 0x808080, 0x808080},
    {"highlight", 0x0041C6, 0x0041C6, 204},
    {"highlighttext", 0xFFFFFF, 0xFFFFFF},
    {"inactiveborder", 0x000000, 0xFFFFFF},
    {"inactivecaption", 0xFFFFFF, 0x121212},
    {"inactivecaptiontext", 0x808080, 0x808080},
    {"infobackground", 0xFFFFFF, 0x121212},
    {"infotext", 0x000000, 0xFFFFFF},
    {"linktext", 0x0000EE, 0x9E9EFF},
    {"mark", 0xFFFF00, 0xFFFF00},
    {"marktext", 0x000000, 0x000000},
    {"menu", 0xFFFFFF, 0x121212},
    {"menutext", 0x000000, 0xFFFFFF},
    {"scrollbar", 0xFFFFFF, 0x121212},
    {"selecteditem", 0x1967D2, 0x99C8FF},
    {"selecteditemtext", 0xFFFFFF, 0x3B3B3B},
    {"threeddarkshadow", 0x000000, 0xFFFFFF},
    {"threedface", 0xEFEFEF, 0x6B6B6B},
    {"threedhighlight", 0x000000, 0xFFFFFF},
    {"threedlightshadow", 0x000000, 0xFFFFFF},
    {"threedshadow", 0x000000, 0xFFFFFF},
    {"visitedtext", 0x551A8B, 0xD0ADF0},
    {"window", 0xFFFFFF, 0x121212},
    {"windowframe", 0x000000, 0xFFFFFF},
    {"windowtext", 0x000000, 0xFFFFFF},
}};

static_assert(std::ranges::is_sorted(kSystemColors, {}, &SystemColorEntry::name));

Rgba RgbaOf(std::uint32_t rgb, std::uint8_t alpha) {
    return {(rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha / 255.0};
}

/// A channel 0..1 as one of 256 levels, the nearest, halves up (as the browser rounds). The
/// tolerance keeps an exact half that arrives as x.4999999 from a division by 255 a half.
int ToLevel(double channel) {
    if (std::isnan(channel)) return 0;
    return static_cast<int>(std::floor(std::clamp(channel, 0.0, 1.0) * 255.0 + 0.5 + 1e-9));
}

}  // namespace

bool NestsTooDeepForColor(std::span<const ComponentValue> value) {
    return NestingDepth(value) > static_cast<std::size_t>(kMaxMathNesting);
}

std::optional<Rgba> ParseColor(std::span<const ComponentValue> value, const ColorContext& context) {
    ComponentCursor cursor(value);
    const ComponentValue& single = cursor.next();
    if (!cursor.atEnd()) return std::nullopt;
    const ColorContext::FontSizes outer = std::exchange(channelFonts, context.fonts);
    auto color = ColorParser(context).Parse(single, 0);
    channelFonts = outer;
    if (!color && context.hashlessHex) color = QuirkyColor(single);
    if (!color) return std::nullopt;
    return ToRgba(*color);
}

std::optional<Rgba> SystemColor(std::string_view name, bool dark) {
    // The longest name, "inactivecaptiontext", has 19 characters.
    std::array<char, 19> buffer{};
    const std::string_view key = AsciiLowerInto(name, buffer);
    if (key.empty()) return std::nullopt;
    const auto* found = std::ranges::lower_bound(kSystemColors, key, {}, &SystemColorEntry::name);
    if (found == kSystemColors.end() || found->name != key) return std::nullopt;
    return RgbaOf(dark ? found->dark : found->light, found->alpha);
}

Rgba CompositeOver(const Rgba& top, const Rgba& bottom) {
    // As the browser's raster blends 8-bit channels: the colour premultiplied by its alpha level
    // and rounded, plus the backdrop scaled by 256 - alpha and cut to its 8 bits (the measured
    // screenshots of 200 random blends agree with this to the level).
    const int alpha = ToLevel(top.alpha);
    const auto blend = [&](double t, double b) {
        const int source = (ToLevel(t) * alpha * 2 + 255) / 510;  // rounded, halves up
        return (source + ((ToLevel(b) * (256 - alpha)) >> 8)) / 255.0;
    };
    return {blend(top.red, bottom.red), blend(top.green, bottom.green),
            blend(top.blue, bottom.blue), 1.0};
}

HexColor ToHexColor(const Rgba& color) {
    return (ToLevel(color.red) << 16) | (ToLevel(color.green) << 8) | ToLevel(color.blue);
}

}  // namespace colvane::css
