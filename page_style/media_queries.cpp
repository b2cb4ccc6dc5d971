#include "page_style/media_queries.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "page_style/ascii.h"
#include "page_style/component_cursor.h"
#include "page_style/css_math.h"

// Media Queries Level 5, section 3, "Syntax" and "Evaluating Media Queries".
//
// A media query is parsed and evaluated in one pass over its component values. Conditions use
// the standard's three-valued logic: a feature the reader does not know, a value of the wrong
// type and anything in parentheses that is no condition or feature (<general-enclosed>) are
// "unknown", which `not` leaves unknown and which counts as false at the end. A query that does
// not match the grammar at all is "not all", on its own, in its list.
//
// The environment is fixed: the screen of media_queries.h, and what a browser with scripts
// turned off and a mouse reports. Where the browser deviates from plain arithmetic, its way is
// taken: lengths are compared to within 1/64 px, the layout unit.

namespace colvane::css {
namespace {

enum class Truth : std::uint8_t { False, True, Unknown };

Truth FromBool(bool value) { return value ? Truth::True : Truth::False; }
Truth Not(Truth t) {
    if (t == Truth::Unknown) return t;
    return t == Truth::True ? Truth::False : Truth::True;
}
Truth And(Truth a, Truth b) {
    if (a == Truth::False || b == Truth::False) return Truth::False;
    if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
    return Truth::True;
}
Truth Or(Truth a, Truth b) {
    if (a == Truth::True || b == Truth::True) return Truth::True;
    if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
    return Truth::False;
}

constexpr double kDevicePixelRatio = 1.0;
constexpr int kColorBits = 8;
/// The browser compares lengths in media queries to within its layout unit.
constexpr double kLengthTolerance = 1.0 / 64.0;
/// Font-relative units at the initial font size of 16px, for the default fonts of a Linux
/// desktop as the browser measures them (x-height, the advance of "0", cap height, line height).
constexpr double kFontSize = 16.0;
constexpr double kExHeight = 9.0;
constexpr double kChWidth = 10.1796875;
constexpr double kCapHeight = 12.0;
constexpr double kLineHeight = 19.0;

struct MediaValue {
    enum class Kind : std::uint8_t { Number, Length, Resolution, Ratio, Ident };
    Kind kind = Kind::Number;
    double value = 0.0;        // lengths in px, resolutions in dppx, a ratio's first number
    double denominator = 1.0;  // a ratio's second number
    bool integer = false;
    std::string_view ident;
};

std::optional<double> ScaledLengthInPx(double number, std::string_view unit, double em, double rem,
                                       const FontMetrics& metrics) {
    const std::string u = AsciiLower(unit);
    struct Unit {
        std::string_view name;
        double px;
    };
    const std::pair<std::string_view, double> fontUnits[]{
        {"em", 1.0},          {"ex", metrics.ex}, {"ch", metrics.ch},
        {"cap", metrics.cap}, {"ic", metrics.ic}, {"lh", metrics.lineHeight}};
    for (const auto& [name, perEm] : fontUnits) {
        if (u == name) return number * perEm * em;
        if (u.size() == name.size() + 1 && u[0] == 'r' && u.substr(1) == name) {
            return number * perEm * rem;
        }
    }
    constexpr double vw = kViewportWidth / 100.0;
    constexpr double vh = kViewportHeight / 100.0;
    constexpr double vmin = vw < vh ? vw : vh;
    constexpr double vmax = vw < vh ? vh : vw;
    static constexpr Unit kUnits[] = {
        {"px", 1.0},
        {"cm", 96.0 / 2.54},
        {"mm", 96.0 / 25.4},
        {"q", 96.0 / 101.6},
        {"in", 96.0},
        {"pt", 96.0 / 72.0},
        {"pc", 16.0},
        {"vw", vw},
        {"vh", vh},
        {"vi", vw},
        {"vb", vh},
        {"vmin", vmin},
        {"vmax", vmax},
        {"svw", vw},
        {"svh", vh},
        {"svi", vw},
        {"svb", vh},
        {"svmin", vmin},
        {"svmax", vmax},
        {"lvw", vw},
        {"lvh", vh},
        {"lvi", vw},
        {"lvb", vh},
        {"lvmin", vmin},
        {"lvmax", vmax},
        {"dvw", vw},
        {"dvh", vh},
        {"dvi", vw},
        {"dvb", vh},
        {"dvmin", vmin},
        {"dvmax", vmax},
        // Without a container, container units fall back to the small viewport.
        {"cqw", vw},
        {"cqh", vh},
        {"cqi", vw},
        {"cqb", vh},
        {"cqmin", vmin},
        {"cqmax", vmax},
    };
    for (const Unit& entry : kUnits) {
        if (entry.name == u) return number * entry.px;
    }
    return std::nullopt;
}

std::optional<double> LengthInPx(double number, std::string_view unit) {
    constexpr FontMetrics kMetrics{kExHeight / kFontSize, kChWidth / kFontSize,
                                   kCapHeight / kFontSize, 1.0, kLineHeight / kFontSize};
    return ScaledLengthInPx(number, unit, kFontSize, kFontSize, kMetrics);
}

/// What a media feature's value may hold in math: numbers, lengths and resolutions.
constexpr MathGrammar kMediaMath{
    .functions = MathFunctions::Comparison, .resolutions = true, .lengthInPx = LengthInPx};

/// <mf-value>: a number, dimension, identifier or ratio; none for anything else.
std::optional<MediaValue> ParseMediaValue(std::span<const ComponentValue> values) {
    ComponentCursor cursor(values);
    const ComponentValue& first = cursor.next();
    MediaValue value;
    if (first.is(TokenType::Ident)) {
        if (!cursor.atEnd()) return std::nullopt;
        value.kind = MediaValue::Kind::Ident;
        value.ident = first.token.value;
        return value;
    }
    const auto quantity = EvaluateMathValue(first, kMediaMath);
    if (!quantity) return std::nullopt;
    value.kind = quantity->type == MathType::Length       ? MediaValue::Kind::Length
                 : quantity->type == MathType::Resolution ? MediaValue::Kind::Resolution
                                                          : MediaValue::Kind::Number;
    value.value = quantity->value;
    value.integer = first.is(TokenType::Number) && first.token.integer;
    if (cursor.atEnd()) return value;
    // <ratio> = <number [0,inf]> [ / <number [0,inf]> ]
    if (value.kind != MediaValue::Kind::Number || !cursor.takeDelim('/')) return std::nullopt;
    const ComponentValue& second = cursor.next();
    if (!cursor.atEnd()) return std::nullopt;
    const auto denominator = EvaluateMathValue(second, kMediaMath);
    if (!denominator || denominator->type != MathType::Number) return std::nullopt;
    value.kind = MediaValue::Kind::Ratio;
    value.denominator = denominator->value;
    value.integer = false;
    if (value.value < 0.0 || value.denominator < 0.0) return std::nullopt;
    return value;
}

enum class Comparison : std::uint8_t { Less, LessOrEqual, Greater, GreaterOrEqual, Equal };

Comparison Flipped(Comparison c) {
    switch (c) {
        case Comparison::Less: return Comparison::Greater;
        case Comparison::LessOrEqual: return Comparison::GreaterOrEqual;
        case Comparison::Greater: return Comparison::Less;
        case Comparison::GreaterOrEqual: return Comparison::LessOrEqual;
        case Comparison::Equal: return Comparison::Equal;
    }
    return c;
}

/// `actual` compared with `query`, equal within `tolerance` where equality counts.
bool Compare(double actual, Comparison c, double query, double tolerance = 0.0) {
    switch (c) {
        case Comparison::Less: return actual < query;
        case Comparison::LessOrEqual: return actual <= query + tolerance;
        case Comparison::Greater: return actual > query;
        case Comparison::GreaterOrEqual: return actual >= query - tolerance;
        case Comparison::Equal: return std::abs(actual - query) <= tolerance;
    }
    return false;
}

enum class RangeType : std::uint8_t { Length, Ratio, Resolution, Integer, Number };

struct RangeFeature {
    std::string_view name;
    RangeType type;
    double actual;  // px, dppx, a count, or a ratio's numerator over kViewportHeight
};

constexpr std::array<RangeFeature, 11> kRangeFeatures{{
    {"width", RangeType::Length, kViewportWidth},
    {"height", RangeType::Length, kViewportHeight},
    {"device-width", RangeType::Length, kViewportWidth},
    {"device-height", RangeType::Length, kViewportHeight},
    {"aspect-ratio", RangeType::Ratio, kViewportWidth},
    {"device-aspect-ratio", RangeType::Ratio, kViewportWidth},
    {"resolution", RangeType::Resolution, kDevicePixelRatio},
    {"color", RangeType::Integer, kColorBits},
    {"color-index", RangeType::Integer, 0},
    {"monochrome", RangeType::Integer, 0},
    // The prefixed form that old sheets use for high-density screens, a plain number of dppx.
    {"-webkit-device-pixel-ratio", RangeType::Number, kDevicePixelRatio},
}};

struct DiscreteFeature {
    std::string_view name;
    std::string_view actual;
    std::string_view values;  // the valid keywords, each followed by a space
};

constexpr std::array<DiscreteFeature, 17> kDiscreteFeatures{{
    {"orientation", "landscape", "portrait landscape "},
    {"prefers-color-scheme", "light", "light dark "},
    {"prefers-reduced-motion", "no-preference", "no-preference reduce "},
    {"prefers-reduced-transparency", "no-preference", "no-preference reduce "},
    {"prefers-contrast", "no-preference", "no-preference more less custom "},
    {"forced-colors", "none", "none active "},
    {"hover", "hover", "none hover "},
    {"any-hover", "hover", "none hover "},
    {"pointer", "fine", "none coarse fine "},
    {"any-pointer", "fine", "none coarse fine "},
    {"color-gamut", "srgb", "srgb p3 rec2020 "},
    {"dynamic-range", "standard", "standard high "},
    {"display-mode", "browser",
     "fullscreen standalone minimal-ui browser picture-in-picture window-controls-overlay "
     "borderless tabbed "},
    // The page is read as a browser shows it with scripts turned off.
    {"scripting", "none", "none initial-only enabled "},
    {"update", "fast", "none slow fast "},
    {"overflow-block", "scroll", "none scroll paged "},
    {"overflow-inline", "scroll", "none scroll "},
}};

template <class Feature, std::size_t N>
const Feature* FindFeature(const std::array<Feature, N>& table, std::string_view lowerName) {
    for (const Feature& f : table) {
        if (f.name == lowerName) return &f;
    }
    return nullptr;
}

const RangeFeature* FindRangeFeature(std::string_view lowerName) {
    return FindFeature(kRangeFeatures, lowerName);
}

const DiscreteFeature* FindDiscreteFeature(std::string_view lowerName) {
    return FindFeature(kDiscreteFeatures, lowerName);
}

bool IsValidKeyword(const DiscreteFeature& feature, std::string_view lower) {
    std::string_view values = feature.values;
    while (!values.empty()) {
        const std::size_t space = values.find(' ');
        if (values.substr(0, space) == lower) return true;
        values.remove_prefix(space + 1);
    }
    return false;
}

/// A range feature compared with a value: unknown when the value is of the wrong type.
Truth EvaluateRange(const RangeFeature& feature, Comparison c, const MediaValue& value) {
    using Kind = MediaValue::Kind;
    switch (feature.type) {
        case RangeType::Length:
            if (value.kind == Kind::Number && value.value == 0.0) {
                return FromBool(Compare(feature.actual, c, 0.0, kLengthTolerance));
            }
            if (value.kind != Kind::Length) return Truth::Unknown;
            return FromBool(Compare(feature.actual, c, value.value, kLengthTolerance));
        case RangeType::Ratio: {
            // width/height against a/b, cross-multiplied; a/0 is infinitely wide.
            double a = value.value;
            double b = value.denominator;
            if (value.kind == Kind::Number) {
                if (a < 0.0) return Truth::Unknown;
                b = 1.0;
            } else if (value.kind != Kind::Ratio) {
                return Truth::Unknown;
            }
            if (b == 0.0) {
                return FromBool(Compare(0.0, c, 1.0));  // a finite ratio against infinity
            }
            return FromBool(Compare(feature.actual * b, c, a * kViewportHeight));
        }
        case RangeType::Resolution:
            if (value.kind != Kind::Resolution) return Truth::Unknown;
            // 1dppx written in dpi or dpcm is not exact in binary; compare to within rounding.
            return FromBool(Compare(feature.actual, c, value.value, 1e-9));
        case RangeType::Integer:
            if (value.kind != Kind::Number || !value.integer) return Truth::Unknown;
            return FromBool(Compare(feature.actual, c, value.value));
        case RangeType::Number:
            if (value.kind != Kind::Number) return Truth::Unknown;
            return FromBool(Compare(feature.actual, c, value.value));
    }
    return Truth::Unknown;
}

/// A feature named alone: true unless its value is zero, "none" or "no-preference".
Truth EvaluateBoolean(std::string_view lowerName) {
    if (const RangeFeature* f = FindRangeFeature(lowerName)) return FromBool(f->actual != 0.0);
    if (lowerName == "grid") return Truth::False;
    if (const DiscreteFeature* f = FindDiscreteFeature(lowerName)) {
        return FromBool(f->actual != "none" && f->actual != "no-preference");
    }
    return Truth::Unknown;
}

/// <mf-plain>: "name: value", with the min- and max- prefixes of range features.
Truth EvaluatePlain(std::string_view lowerName, const MediaValue& value,
                    ColorSchemePreference preference) {
    Comparison c = Comparison::Equal;
    std::string_view name = lowerName;
    if (name.starts_with("min-")) {
        c = Comparison::GreaterOrEqual;
        name.remove_prefix(4);
    } else if (name.starts_with("max-")) {
        c = Comparison::LessOrEqual;
        name.remove_prefix(4);
    } else if (name.starts_with("-webkit-min-") || name.starts_with("-webkit-max-")) {
        c = name.starts_with("-webkit-min-") ? Comparison::GreaterOrEqual : Comparison::LessOrEqual;
        if (name.substr(12) != "device-pixel-ratio") return Truth::Unknown;
        name = "-webkit-device-pixel-ratio";
    }
    if (const RangeFeature* f = FindRangeFeature(name)) return EvaluateRange(*f, c, value);
    if (c != Comparison::Equal) return Truth::Unknown;  // discrete features take no prefix
    if (name == "grid") {
        // <mq-boolean>: the integer 0 or 1; this screen is no grid.
        if (value.kind != MediaValue::Kind::Number || !value.integer ||
            (value.value != 0.0 && value.value != 1.0)) {
            return Truth::Unknown;
        }
        return FromBool(value.value == 0.0);
    }
    const DiscreteFeature* f = FindDiscreteFeature(name);
    if (f == nullptr || value.kind != MediaValue::Kind::Ident) return Truth::Unknown;
    const std::string keyword = AsciiLower(value.ident);
    if (!IsValidKeyword(*f, keyword)) return Truth::Unknown;
    if (name == "prefers-color-scheme") {
        return FromBool(keyword == (preference == ColorSchemePreference::Dark ? "dark" : "light"));
    }
    return FromBool(keyword == f->actual);
}

/// The contents of parentheses as a <media-feature>; unknown when they are none.
Truth EvaluateMediaFeature(std::span<const ComponentValue> contents,
                           ColorSchemePreference preference) {
    ComponentCursor cursor(contents);
    if (cursor.atEnd()) return Truth::Unknown;

    // Boolean and plain forms start with the name.
    if (cursor.peek().is(TokenType::Ident)) {
        ComponentCursor rest = cursor;
        const std::string name = AsciiLower(rest.next().token.value);
        if (rest.atEnd()) {
            if (name.starts_with("min-") || name.starts_with("max-")) return Truth::Unknown;
            return EvaluateBoolean(name);
        }
        if (rest.next().is(TokenType::Colon)) {
            const auto value = ParseMediaValue(rest.rest());
            return value ? EvaluatePlain(name, *value, preference) : Truth::Unknown;
        }
    }

    // The range forms: split at "<", "<=", ">", ">=" and "=" ("<=" without a space between).
    std::array<std::span<const ComponentValue>, 3> parts;
    std::array<Comparison, 2> comparisons{};
    std::size_t count = 0;
    std::size_t start = cursor.position();
    while (!cursor.atEnd()) {
        cursor.skipWhitespace();
        const ComponentValue& v = cursor.lookAhead();
        std::optional<Comparison> c;
        std::size_t length = 1;
        const bool equalsNext = cursor.lookAhead(1).isDelim('=');
        if (v.isDelim('<')) {
            c = equalsNext ? Comparison::LessOrEqual : Comparison::Less;
            length = equalsNext ? 2 : 1;
        } else if (v.isDelim('>')) {
            c = equalsNext ? Comparison::GreaterOrEqual : Comparison::Greater;
            length = equalsNext ? 2 : 1;
        } else if (v.isDelim('=')) {
            c = Comparison::Equal;
        }
        if (!c) {
            cursor.advance();
            continue;
        }
        if (count == 2) return Truth::Unknown;
        parts[count] = cursor.sliceFrom(start);
        comparisons[count++] = *c;
        cursor.advance(length);
        start = cursor.position();
    }
    if (count == 0) return Truth::Unknown;
    cursor.skipWhitespace();
    parts[count] = cursor.sliceFrom(start);

    auto rangeName = [](std::span<const ComponentValue> part) -> const RangeFeature* {
        ComponentCursor name(part);
        const ComponentValue& value = name.next();
        if (!value.is(TokenType::Ident) || !name.atEnd()) return nullptr;
        return FindRangeFeature(AsciiLower(value.token.value));
    };
    if (count == 1) {
        if (const RangeFeature* f = rangeName(parts[0])) {
            const auto value = ParseMediaValue(parts[1]);
            return value ? EvaluateRange(*f, comparisons[0], *value) : Truth::Unknown;
        }
        if (const RangeFeature* f = rangeName(parts[1])) {
            const auto value = ParseMediaValue(parts[0]);
            return value ? EvaluateRange(*f, Flipped(comparisons[0]), *value) : Truth::Unknown;
        }
        return Truth::Unknown;
    }
    // value < name < value, or value > name > value: both the same way, no "=".
    auto isLess = [](Comparison c) {
        return c == Comparison::Less || c == Comparison::LessOrEqual;
    };
    auto isGreater = [](Comparison c) {
        return c == Comparison::Greater || c == Comparison::GreaterOrEqual;
    };
    const bool sameWay = (isLess(comparisons[0]) && isLess(comparisons[1])) ||
                         (isGreater(comparisons[0]) && isGreater(comparisons[1]));
    const RangeFeature* f = rangeName(parts[1]);
    const auto low = ParseMediaValue(parts[0]);
    const auto high = ParseMediaValue(parts[2]);
    if (!sameWay || f == nullptr || !low || !high) return Truth::Unknown;
    return And(EvaluateRange(*f, Flipped(comparisons[0]), *low),
               EvaluateRange(*f, comparisons[1], *high));
}

std::optional<Truth> ParseMediaCondition(ComponentCursor& cursor, bool allowOr,
                                         ColorSchemePreference preference);

/// <media-in-parens>: none when the next value is no parenthesised block or function.
std::optional<Truth> ParseMediaInParens(ComponentCursor& cursor, ColorSchemePreference preference) {
    const ComponentValue& v = cursor.next();
    if (v.kind == ComponentValue::Kind::Function) {
        if (!IsAnyValue(v.children)) return std::nullopt;
        return Truth::Unknown;  // <general-enclosed>
    }
    if (!v.isBlock(TokenType::LeftParen)) return std::nullopt;
    ComponentCursor inner(v.children);
    if (const auto condition = ParseMediaCondition(inner, true, preference);
        condition && inner.atEnd()) {
        return condition;
    }
    if (!IsAnyValue(v.children)) return std::nullopt;
    return EvaluateMediaFeature(v.children, preference);
}

/// <media-condition>, or <media-condition-without-or> when `allowOr` is false. The caller checks
/// that nothing follows it.
std::optional<Truth> ParseMediaCondition(ComponentCursor& cursor, bool allowOr,
                                         ColorSchemePreference preference) {
    if (cursor.takeIdent("not")) {
        const auto operand = ParseMediaInParens(cursor, preference);
        if (!operand) return std::nullopt;
        return Not(*operand);
    }
    auto result = ParseMediaInParens(cursor, preference);
    if (!result) return std::nullopt;
    const bool isAnd = cursor.peekIdent("and");
    if (!isAnd && !(allowOr && cursor.peekIdent("or"))) return result;
    const std::string_view keyword = isAnd ? "and" : "or";
    while (cursor.takeIdent(keyword)) {
        const auto operand = ParseMediaInParens(cursor, preference);
        if (!operand) return std::nullopt;
        result = isAnd ? And(*result, *operand) : Or(*result, *operand);
    }
    return result;
}

/// One <media-query>; none when it does not match the grammar (it is then "not all").
std::optional<Truth> EvaluateMediaQuery(std::span<const ComponentValue> query,
                                        ColorSchemePreference preference) {
    ComponentCursor cursor(query);
    // A condition on its own, or a media type after an optional "not" or "only".
    if (const auto whole =
            cursor.tryParse([preference](ComponentCursor& c) -> std::optional<Truth> {
                const auto condition = ParseMediaCondition(c, true, preference);
                return condition && c.atEnd() ? condition : std::nullopt;
            })) {
        return whole;
    }
    const bool negate = cursor.takeIdent("not");
    if (!negate) cursor.takeIdent("only");
    const ComponentValue& type = cursor.next();
    if (!type.is(TokenType::Ident)) return std::nullopt;
    const std::string typeName = AsciiLower(type.token.value);
    if (typeName == "only" || typeName == "not" || typeName == "and" || typeName == "or" ||
        typeName == "layer") {
        return std::nullopt;
    }
    Truth result = FromBool(typeName == "all" || typeName == "screen");
    if (!cursor.atEnd()) {
        if (!cursor.takeIdent("and")) return std::nullopt;
        const auto condition = ParseMediaCondition(cursor, false, preference);
        if (!condition || !cursor.atEnd()) return std::nullopt;
        result = And(result, *condition);
    }
    return negate ? Not(result) : result;
}

}  // namespace

bool MatchMediaQueryList(std::span<const ComponentValue> queries,
                         ColorSchemePreference preference) {
    if (ComponentCursor(queries).atEnd()) return true;
    for (std::span<const ComponentValue> query : CommaSeparated(queries)) {
        if (EvaluateMediaQuery(query, preference) == Truth::True) return true;
    }
    return false;
}

bool MatchMediaQueryList(std::string_view text, ColorSchemePreference preference) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues(text, arena);
    return MatchMediaQueryList(values, preference);
}

std::optional<double> ScreenLengthInPx(double number, std::string_view unit, double em, double rem,
                                       const FontMetrics& metrics) {
    return ScaledLengthInPx(number, unit, em, rem, metrics);
}

}  // namespace colvane::css
