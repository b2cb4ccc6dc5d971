// CSS colour values, parsed from component values by the grammars of CSS Color 4 and 5 and
// computed to sRGB. The colour functions are described by one table of their channels (what each
// accepts, what 100% stands for, its keyword in relative colour syntax); the pieces of a value
// that nest (color-mix(), light-dark(), relative colours, calc()) share one depth bound.
#include "page_style/color_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "page_style/ascii.h"
#include "page_style/color_spaces.h"
#include "page_style/named_colors.h"

namespace colvane::css {
namespace {

// Colour functions and calc() parentheses nest into each other; each level costs a few stack
// frames. Style sheets in use nest two or three levels; the bound keeps a value of thousands of
// nested parentheses from exhausting the stack.
constexpr int kMaxNesting = 32;

using Values = std::span<const ComponentValue>;

// ---------------------------------------------------------------------------------------------
// Arguments: a function's contents without whitespace, with its commas and "/" marked.

struct Item {
    enum class Kind : std::uint8_t { Value, Comma, Slash };
    Kind kind = Kind::Value;
    const ComponentValue* value = nullptr;
    bool spaceBefore = false;  // whitespace stood before it
    bool spaceAfter = false;
};

std::vector<Item> SplitItems(Values values) {
    std::vector<Item> items;
    bool space = false;
    for (const ComponentValue& value : values) {
        if (value.is(TokenType::Whitespace)) {
            space = true;
            if (!items.empty()) items.back().spaceAfter = true;
            continue;
        }
        Item item{Item::Kind::Value, &value, space, false};
        if (value.is(TokenType::Comma)) item.kind = Item::Kind::Comma;
        if (value.isDelim('/')) item.kind = Item::Kind::Slash;
        items.push_back(item);
        space = false;
    }
    return items;
}

/// The items split at commas; none when a group is empty.
std::optional<std::vector<std::vector<Item>>> SplitAtCommas(const std::vector<Item>& items) {
    std::vector<std::vector<Item>> groups(1);
    for (const Item& item : items) {
        if (item.kind == Item::Kind::Comma) {
            groups.emplace_back();
        } else {
            groups.back().push_back(item);
        }
    }
    for (const auto& group : groups) {
        if (group.empty()) return std::nullopt;
    }
    return groups;
}

// ---------------------------------------------------------------------------------------------
// calc() and its relatives, over numbers, percentages and angles (in degrees).

enum class Unit : std::uint8_t { Number, Percent, Angle };

struct Typed {
    double value = 0.0;
    Unit unit = Unit::Number;
};

/// The channel keywords of relative colour syntax and their values.
struct Keywords {
    std::array<std::string_view, 4> names{};
    std::array<double, 4> values{};
};

std::optional<double> AngleInDegrees(const Token& token) {
    const std::string_view unit = token.unit;
    if (EqualsIgnoringAsciiCase(unit, "deg")) return token.number;
    if (EqualsIgnoringAsciiCase(unit, "rad")) return token.number * 180.0 / std::numbers::pi;
    if (EqualsIgnoringAsciiCase(unit, "grad")) return token.number * 0.9;
    if (EqualsIgnoringAsciiCase(unit, "turn")) return token.number * 360.0;
    return std::nullopt;
}

// The math functions of CSS Values 4 that a colour channel may hold.
constexpr std::array<std::string_view, 21> kMathFunctions{
    "abs", "acos", "asin", "atan", "atan2", "calc",  "clamp", "cos", "exp",  "hypot", "log",
    "max", "min",  "mod",  "pow",  "rem",   "round", "sign",  "sin", "sqrt", "tan"};

bool IsMathFunction(const ComponentValue& value) {
    return value.kind == ComponentValue::Kind::Function &&
           std::ranges::any_of(kMathFunctions, [&](std::string_view name) {
               return EqualsIgnoringAsciiCase(value.token.value, name);
           });
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

class Calculation {
  public:
    explicit Calculation(const Keywords* keywords) : keywords_(keywords) {}

    /// The value of a math function: calc(), min(), round(), sin(), ...
    std::optional<Typed> Function(const ComponentValue& function, int depth) const {
        if (depth > kMaxNesting) return std::nullopt;
        const std::string_view name = function.token.value;
        const auto is = [&](std::string_view lower) {
            return EqualsIgnoringAsciiCase(name, lower);
        };
        if (is("calc")) return Sum(SplitItems(function.children), depth + 1);
        auto groups = SplitAtCommas(SplitItems(function.children));
        if (!groups) return std::nullopt;
        // round()'s optional first argument is its rounding strategy.
        std::string_view strategy = "nearest";
        if (is("round") && groups->front().size() == 1 &&
            groups->front().front().value->is(TokenType::Ident)) {
            const std::string_view word = groups->front().front().value->token.value;
            for (std::string_view known : {"nearest", "up", "down", "to-zero"}) {
                if (EqualsIgnoringAsciiCase(word, known)) strategy = known;
            }
            if (EqualsIgnoringAsciiCase(word, strategy)) groups->erase(groups->begin());
        }
        std::vector<Typed> args;
        for (const auto& group : *groups) {
            const auto arg = Sum(group, depth + 1);
            if (!arg) return std::nullopt;
            args.push_back(*arg);
        }
        const bool sameUnit =
            std::ranges::all_of(args, [&](const Typed& a) { return a.unit == args.front().unit; });
        const auto count = [&](std::size_t low, std::size_t high) {
            return args.size() >= low && args.size() <= high;
        };
        const Unit unit = args.front().unit;
        const double a = args.front().value;
        const double b = args.size() > 1 ? args[1].value : 1.0;
        if (is("min") || is("max")) {
            if (!sameUnit) return std::nullopt;
            const auto less = [](const Typed& x, const Typed& y) { return x.value < y.value; };
            return is("min") ? *std::ranges::min_element(args, less)
                             : *std::ranges::max_element(args, less);
        }
        if (is("clamp")) {  // clamp(min, value, max): the minimum wins over the maximum
            if (!count(3, 3) || !sameUnit) return std::nullopt;
            return Typed{std::max(a, std::min(b, args[2].value)), unit};
        }
        if (is("hypot")) {
            if (!sameUnit) return std::nullopt;
            double sum = 0.0;
            for (const Typed& arg : args) sum += arg.value * arg.value;
            return Typed{std::sqrt(sum), unit};
        }
        if (is("round") || is("mod") || is("rem")) {
            // The step may only be left out for numbers.
            if (!sameUnit || !count(is("round") && unit == Unit::Number ? 1 : 2, 2))
                return std::nullopt;
            if (is("mod")) return Typed{a - b * std::floor(a / b), unit};
            if (is("rem")) return Typed{std::fmod(a, b), unit};
            const double steps = a / b;
            double rounded = std::floor(steps + 0.5);
            if (strategy == "up") rounded = std::ceil(steps);
            if (strategy == "down") rounded = std::floor(steps);
            if (strategy == "to-zero") rounded = std::trunc(steps);
            return Typed{rounded * b, unit};
        }
        if (is("atan2")) {
            if (!count(2, 2) || !sameUnit) return std::nullopt;
            return Typed{std::atan2(a, b) / kRadiansPerDegree, Unit::Angle};
        }
        if (is("pow") || is("log")) {
            if (unit != Unit::Number || !sameUnit || !count(is("pow") ? 2 : 1, 2))
                return std::nullopt;
            if (is("pow")) return Typed{std::pow(a, b), Unit::Number};
            return Typed{args.size() == 2 ? std::log(a) / std::log(b) : std::log(a), Unit::Number};
        }
        if (!count(1, 1)) return std::nullopt;
        if (is("abs")) return Typed{std::abs(a), unit};
        if (is("sign")) return Typed{a > 0.0 ? 1.0 : a < 0.0 ? -1.0 : a, Unit::Number};
        if (is("sin") || is("cos") || is("tan")) {
            if (unit == Unit::Percent) return std::nullopt;
            const double radians = unit == Unit::Angle ? a * kRadiansPerDegree : a;
            return Typed{is("sin")   ? std::sin(radians)
                         : is("cos") ? std::cos(radians)
                                     : std::tan(radians),
                         Unit::Number};
        }
        if (unit != Unit::Number) return std::nullopt;
        if (is("sqrt")) return Typed{std::sqrt(a), Unit::Number};
        if (is("exp")) return Typed{std::exp(a), Unit::Number};
        const double angle = is("asin") ? std::asin(a) : is("acos") ? std::acos(a) : std::atan(a);
        return Typed{angle / kRadiansPerDegree, Unit::Angle};
    }

  private:
    std::optional<Typed> Sum(const std::vector<Item>& items, int depth) const {
        std::size_t pos = 0;
        auto result = Product(items, pos, depth);
        while (result && pos < items.size()) {
            const Item& op = items[pos];
            const bool plus = op.value->isDelim('+');
            // "+" and "-" need whitespace on both sides, or they would be part of a number.
            if (op.kind != Item::Kind::Value || !(plus || op.value->isDelim('-')) ||
                !op.spaceBefore || !op.spaceAfter) {
                return std::nullopt;
            }
            ++pos;
            const auto rhs = Product(items, pos, depth);
            if (!rhs || rhs->unit != result->unit) return std::nullopt;
            result->value += plus ? rhs->value : -rhs->value;
        }
        return result;
    }

    std::optional<Typed> Product(const std::vector<Item>& items, std::size_t& pos,
                                 int depth) const {
        auto result = Term(items, pos, depth);
        while (result && pos < items.size()) {
            const Item& op = items[pos];
            const bool times = op.kind == Item::Kind::Value && op.value->isDelim('*');
            if (!times && op.kind != Item::Kind::Slash) break;
            ++pos;
            const auto rhs = Term(items, pos, depth);
            if (!rhs) return std::nullopt;
            if (times) {
                if (result->unit != Unit::Number && rhs->unit != Unit::Number) return std::nullopt;
                result = Typed{result->value * rhs->value,
                               result->unit == Unit::Number ? rhs->unit : result->unit};
            } else {
                if (rhs->unit != Unit::Number) return std::nullopt;
                result->value /= rhs->value;
            }
        }
        return result;
    }

    std::optional<Typed> Term(const std::vector<Item>& items, std::size_t& pos, int depth) const {
        if (pos >= items.size() || items[pos].kind != Item::Kind::Value) return std::nullopt;
        const ComponentValue& value = *items[pos++].value;
        const Token& token = value.token;
        if (value.kind == ComponentValue::Kind::Block) {
            if (token.type != TokenType::LeftParen || depth > kMaxNesting) return std::nullopt;
            return Sum(SplitItems(value.children), depth + 1);
        }
        if (value.kind == ComponentValue::Kind::Function) {
            if (!IsMathFunction(value)) return std::nullopt;
            return Function(value, depth + 1);
        }
        switch (token.type) {
            case TokenType::Number: return Typed{token.number, Unit::Number};
            case TokenType::Percentage: return Typed{token.number, Unit::Percent};
            case TokenType::Dimension:
                if (const auto degrees = AngleInDegrees(token)) return Typed{*degrees, Unit::Angle};
                return std::nullopt;
            case TokenType::Ident: return Constant(token.value);
            default: return std::nullopt;
        }
    }

    std::optional<Typed> Constant(std::string_view name) const {
        if (keywords_ != nullptr) {
            for (std::size_t i = 0; i < keywords_->names.size(); ++i) {
                if (!keywords_->names[i].empty() &&
                    EqualsIgnoringAsciiCase(name, keywords_->names[i])) {
                    return Typed{keywords_->values[i], Unit::Number};
                }
            }
        }
        if (EqualsIgnoringAsciiCase(name, "e")) return Typed{std::numbers::e, Unit::Number};
        if (EqualsIgnoringAsciiCase(name, "pi")) return Typed{std::numbers::pi, Unit::Number};
        if (EqualsIgnoringAsciiCase(name, "infinity")) return Typed{HUGE_VAL, Unit::Number};
        if (EqualsIgnoringAsciiCase(name, "-infinity")) return Typed{-HUGE_VAL, Unit::Number};
        if (EqualsIgnoringAsciiCase(name, "nan"))
            return Typed{0.0, Unit::Number};  // NaN is 0 in a colour
        return std::nullopt;
    }

    const Keywords* keywords_;
};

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
    Unit unit = Unit::Number;  // as written: number or percentage (angles count as numbers)
};

std::optional<Channel> ParseChannel(const ComponentValue& value, const ChannelRule& rule,
                                    const Keywords* keywords, int depth) {
    std::optional<Typed> typed;
    const Token& token = value.token;
    if (value.isIdent("none")) return Channel{0.0, true, Unit::Number};
    if (IsMathFunction(value)) {
        typed = Calculation(keywords).Function(value, depth + 1);
    } else if (value.is(TokenType::Number)) {
        typed = Typed{token.number, Unit::Number};
    } else if (value.is(TokenType::Percentage)) {
        typed = Typed{token.number, Unit::Percent};
    } else if (value.is(TokenType::Dimension)) {
        if (const auto degrees = AngleInDegrees(token)) typed = Typed{*degrees, Unit::Angle};
    } else if (value.is(TokenType::Ident) && keywords != nullptr) {
        for (std::size_t i = 0; i < keywords->names.size(); ++i) {
            if (!keywords->names[i].empty() &&
                EqualsIgnoringAsciiCase(token.value, keywords->names[i])) {
                typed = Typed{keywords->values[i], Unit::Number};
            }
        }
    }
    if (!typed) return std::nullopt;
    double number = typed->value;
    switch (typed->unit) {
        case Unit::Number: break;
        case Unit::Percent:
            if (rule.hue) return std::nullopt;
            number = number / 100.0 * rule.percentScale;
            break;
        case Unit::Angle:
            if (!rule.hue) return std::nullopt;
            break;
    }
    if (std::isnan(number)) number = 0.0;
    number = std::clamp(number, rule.min, rule.max);
    return Channel{number * rule.toInternal, false,
                   typed->unit == Unit::Percent ? Unit::Percent : Unit::Number};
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
        if (depth > kMaxNesting) return std::nullopt;
        const Token& token = value.token;
        if (value.is(TokenType::Hash)) return HexColor(token.value);
        if (value.is(TokenType::Ident)) return Keyword(token.value);
        if (value.kind != ComponentValue::Kind::Function) return std::nullopt;
        const std::string_view name = token.value;
        for (const ColorFunction& function : kColorFunctions) {
            if (EqualsIgnoringAsciiCase(name, function.name))
                return Function(function, value.children, depth);
        }
        if (EqualsIgnoringAsciiCase(name, "color")) return PredefinedColor(value.children, depth);
        if (EqualsIgnoringAsciiCase(name, "color-mix")) return ColorMix(value.children, depth);
        if (EqualsIgnoringAsciiCase(name, "light-dark")) return LightDark(value.children, depth);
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
        const std::vector<Item> items = SplitItems(args);
        if (!items.empty() && items.front().value->isIdent("from")) {
            if (items.size() < 2) return std::nullopt;
            return Relative(function, *items[1].value, std::span(items).subspan(2), depth);
        }
        const bool commas =
            std::ranges::any_of(items, [](const Item& i) { return i.kind == Item::Kind::Comma; });
        if (commas) return function.legacySyntax ? Legacy(function, items, depth) : std::nullopt;
        return Channels(function, items, nullptr, nullptr, depth);
    }

    /// color(): a predefined space and its three channels.
    std::optional<SpaceColor> PredefinedColor(Values args, int depth) const {
        const std::vector<Item> items = SplitItems(args);
        std::span<const Item> rest(items);
        const ComponentValue* origin = nullptr;
        if (!rest.empty() && rest.front().value->isIdent("from")) {
            if (rest.size() < 2) return std::nullopt;
            origin = rest[1].value;
            rest = rest.subspan(2);
        }
        if (rest.empty() || rest.front().kind != Item::Kind::Value) return std::nullopt;
        const auto space = SpaceByName(*rest.front().value, kPredefinedSpaces);
        if (!space) return std::nullopt;
        const ColorFunction function = PredefinedFunction(*space);
        if (origin != nullptr) return Relative(function, *origin, rest.subspan(1), depth);
        return Channels(function, rest.subspan(1), nullptr, nullptr, depth);
    }

    /// The relative form: the origin colour in the function's space gives the channel keywords.
    std::optional<SpaceColor> Relative(const ColorFunction& function,
                                       const ComponentValue& originValue,
                                       std::span<const Item> items, int depth) const {
        const auto origin = Parse(originValue, depth + 1);
        if (!origin) return std::nullopt;
        const SpaceColor converted = ConvertColor(*origin, function.space);
        Keywords keywords;
        for (std::size_t i = 0; i < 3; ++i) {
            keywords.names[i] = function.channels[i].keyword;
            keywords.values[i] = converted.channels[i] / function.channels[i].toInternal;
        }
        keywords.names[3] = "alpha";
        keywords.values[3] = converted.alpha;
        return Channels(function, items, &keywords, &converted, depth);
    }

    /// The space-separated form: three channels and an optional "/ alpha".
    std::optional<SpaceColor> Channels(const ColorFunction& function, std::span<const Item> items,
                                       const Keywords* keywords, const SpaceColor* origin,
                                       int depth) const {
        if (items.size() != 3 && items.size() != 5) return std::nullopt;
        SpaceColor color{function.space};
        for (std::size_t i = 0; i < 3; ++i) {
            if (items[i].kind != Item::Kind::Value) return std::nullopt;
            const auto channel =
                ParseChannel(*items[i].value, function.channels[i], keywords, depth);
            if (!channel) return std::nullopt;
            color.channels[i] = channel->value;
            color.missing[i] = channel->none;
        }
        if (items.size() == 5) {
            if (items[3].kind != Item::Kind::Slash || items[4].kind != Item::Kind::Value)
                return std::nullopt;
            const auto alpha = ParseChannel(*items[4].value, kAlphaRule, keywords, depth);
            if (!alpha) return std::nullopt;
            color.alpha = alpha->value;
            color.missing[3] = alpha->none;
        } else if (origin != nullptr) {
            color.alpha = origin->alpha;
            color.missing[3] = origin->missing[3];
        }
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
    std::optional<SpaceColor> Legacy(const ColorFunction& function, const std::vector<Item>& items,
                                     int depth) const {
        if (items.size() != 5 && items.size() != 7) return std::nullopt;
        std::vector<Item> values;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool comma = items[i].kind == Item::Kind::Comma;
            if (comma != (i % 2 == 1)) return std::nullopt;
            if (!comma) {
                if (items[i].value->isIdent("none")) return std::nullopt;
                values.push_back(items[i]);
            }
        }
        const bool rgb = function.space == ColorSpace::Srgb;
        SpaceColor color{function.space};
        std::array<Unit, 3> units{};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto channel =
                ParseChannel(*values[i].value, function.channels[i], nullptr, depth);
            if (!channel) return std::nullopt;
            color.channels[i] = channel->value;
            units[i] = channel->unit;
        }
        if (rgb ? (units[0] != units[1] || units[1] != units[2])
                : (units[1] != Unit::Percent || units[2] != Unit::Percent)) {
            return std::nullopt;
        }
        ClampSrgbForm(function, color, true);
        if (values.size() == 4) {
            const auto alpha = ParseChannel(*values[3].value, kAlphaRule, nullptr, depth);
            if (!alpha) return std::nullopt;
            color.alpha = alpha->value;
        }
        return color;
    }

    /// color-mix([in <space> [<hue method> hue]]?, <color> <percentage>?, <color> <percentage>?)
    std::optional<SpaceColor> ColorMix(Values args, int depth) const {
        const auto groups = SplitAtCommas(SplitItems(args));
        if (!groups || groups->size() < 2 || groups->size() > 3) return std::nullopt;
        ColorSpace space = ColorSpace::Oklab;
        HueMethod hueMethod = HueMethod::Shorter;
        std::size_t first = 0;
        if (groups->size() == 3) {
            const auto method = InterpolationMethod(groups->front());
            if (!method) return std::nullopt;
            std::tie(space, hueMethod) = *method;
            first = 1;
        }
        std::array<SpaceColor, 2> colors;
        std::array<std::optional<double>, 2> percents;
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& group = (*groups)[first + i];
            if (group.size() > 2) return std::nullopt;
            bool haveColor = false;
            for (const Item& item : group) {
                if (item.kind != Item::Kind::Value) return std::nullopt;
                if (!percents[i]) {
                    if (const auto percent = MixPercentage(*item.value, depth)) {
                        if (*percent < 0.0 || *percent > 100.0) return std::nullopt;
                        percents[i] = *percent;
                        continue;
                    }
                }
                if (haveColor) return std::nullopt;
                const auto color = Parse(*item.value, depth + 1);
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

    std::optional<double> MixPercentage(const ComponentValue& value, int depth) const {
        if (value.is(TokenType::Percentage)) return value.token.number;
        if (!IsMathFunction(value)) return std::nullopt;
        const auto typed = Calculation(nullptr).Function(value, depth + 1);
        if (!typed || typed->unit != Unit::Percent || std::isnan(typed->value)) return std::nullopt;
        return typed->value;
    }

    static std::optional<std::pair<ColorSpace, HueMethod>> InterpolationMethod(
        const std::vector<Item>& items) {
        if (items.size() < 2 || !items[0].value->isIdent("in")) return std::nullopt;
        const auto space = SpaceByName(*items[1].value, kSpaceNames.size());
        if (!space) return std::nullopt;
        if (items.size() == 2) return std::pair{*space, HueMethod::Shorter};
        if (items.size() != 4 || HueIndex(*space) < 0 || !items[3].value->isIdent("hue"))
            return std::nullopt;
        constexpr std::array<std::pair<std::string_view, HueMethod>, 4> kMethods{{
            {"shorter", HueMethod::Shorter},
            {"longer", HueMethod::Longer},
            {"increasing", HueMethod::Increasing},
            {"decreasing", HueMethod::Decreasing},
        }};
        for (const auto& [name, method] : kMethods) {
            if (items[2].value->isIdent(name)) return std::pair{*space, method};
        }
        return std::nullopt;
    }

    /// light-dark(<light>, <dark>): the colour of the used colour scheme.
    std::optional<SpaceColor> LightDark(Values args, int depth) const {
        const auto groups = SplitAtCommas(SplitItems(args));
        if (!groups || groups->size() != 2) return std::nullopt;
        std::array<std::optional<SpaceColor>, 2> colors;
        for (std::size_t i = 0; i < 2; ++i) {
            if ((*groups)[i].size() != 1) return std::nullopt;
            colors[i] = Parse(*(*groups)[i].front().value, depth + 1);
            if (!colors[i]) return std::nullopt;
        }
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

std::optional<Rgba> ParseColor(std::span<const ComponentValue> value, const ColorContext& context) {
    const auto trimmed = TrimWhitespace(value);
    if (trimmed.size() != 1) return std::nullopt;
    auto color = ColorParser(context).Parse(trimmed.front(), 0);
    if (!color && context.hashlessHex) color = QuirkyColor(trimmed.front());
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
