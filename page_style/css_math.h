// The math functions of CSS Values 4 (calc(), min(), max(), clamp(), round(), sin(), ...),
// evaluated where they are read to one number and its type: lengths in px, angles in degrees,
// resolutions in dppx. Each grammar says what its math may hold, so that one evaluator serves
// them all: colour channels take numbers, percentages and angles with every function; media
// features take numbers, lengths and resolutions in calc() and the comparison functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "page_style/css_parser.h"

namespace colvane::css {

enum class MathType : std::uint8_t { Number, Percent, Length, Angle, Resolution };

struct MathValue {
    double value = 0.0;
    MathType type = MathType::Number;
};

/// A name that stands for a number in a grammar's math (a channel of relative colour syntax).
struct MathKeyword {
    std::string_view name;  // lower case
    double value = 0.0;
};

/// Which math functions a grammar takes.
enum class MathFunctions : std::uint8_t {
    /// calc(), min(), max() and clamp(), where a division by zero is invalid.
    Comparison,
    /// Every math function of CSS Values 4 and the constants e, pi, infinity and NaN; a division
    /// by zero is infinite.
    All,
};

/// What a grammar's math may hold; a term of another type makes the whole of it invalid.
struct MathGrammar {
    MathFunctions functions = MathFunctions::All;
    bool percentages = false;
    bool angles = false;       // deg, rad, grad, turn
    bool resolutions = false;  // dppx, x, dpi, dpcm
    /// A length in px, or none for a unit that is no length; null where the grammar takes none.
    /// The grammar knows the viewport and fonts that relative lengths depend on.
    std::optional<double> (*lengthInPx)(double number, std::string_view unit) = nullptr;
    std::span<const MathKeyword> keywords = {};
};

/// How deep math functions and parentheses nest, counted with what nests them (a colour's
/// functions). Each level costs a few stack frames; style sheets in use nest two or three.
inline constexpr int kMaxMathNesting = 32;

/// A number, percentage or dimension token, one of the grammar's keywords or a math function,
/// as a typed value; none for anything else and for a math function that is invalid. `depth`:
/// how deep `value` stands in what nests it.
[[nodiscard]] std::optional<MathValue> EvaluateMathValue(const ComponentValue& value,
                                                         const MathGrammar& grammar, int depth = 0);

}  // namespace colvane::css
