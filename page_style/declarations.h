// The declarations the cascade takes: the few properties that decide a page's colours, the
// CSS-wide keywords, var() references, and the value grammars of the longhands and of the
// background shorthand. A declaration is classified once, when its rule is first seen: one that
// sets nothing the reading needs, or is invalid, is dropped as the parser would drop it; one that
// holds var() is kept and checked again after substitution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "page_style/cascade.h"
#include "page_style/css_parser.h"

namespace colvane::css::detail {

/// Whether `unit` is a unit of length (px, em, vw, cm, ...), ASCII case-insensitive.
[[nodiscard]] bool IsLengthUnit(std::string_view unit);

[[nodiscard]] inline bool IsCustomPropertyName(std::string_view name) {
    return name.size() > 2 && name.starts_with("--");
}

enum class Property : std::uint8_t {
    Color,
    BackgroundColor,
    BackgroundImage,
    Display,
    Contain,
    ColorScheme,
    Opacity,
    Filter,
    BackdropFilter,
    MixBlendMode,
    TextDecorationLine,
    FontSize,
    FontWeight,
    FontFamily,
    Visibility,
    Position,
    TextShadow
};
inline constexpr std::size_t kPropertyCount = 17;

constexpr std::size_t Index(Property property) { return static_cast<std::size_t>(property); }

/// The properties that :visited rules may set: a visited link differs from an unvisited one in
/// its colours only.
constexpr bool IsVisitedDependent(Property property) {
    return property == Property::Color || property == Property::BackgroundColor;
}

/// How a relevant declaration reaches the properties: one longhand, the background shorthand
/// (background-color and background-image), the text-decoration shorthand (its line), `all`
/// (every longhand here), a custom property, or the font shorthand (font-size, font-weight and
/// font-family).
enum class DeclarationKind : std::uint8_t {
    Longhand,
    Background,
    TextDecoration,
    All,
    Custom,
    Font
};

enum class WideKeyword : std::uint8_t { None, Inherit, Initial, Unset, Revert, RevertLayer };

/// The CSS-wide keyword that makes up the whole value, or None.
[[nodiscard]] WideKeyword WideKeywordOf(std::span<const ComponentValue> value);

struct VarReference {
    std::string_view name;
    bool hasFallback = false;
    std::span<const ComponentValue> fallback;
};

/// The parts of var(--name) or var(--name, fallback), or none when the function is malformed.
[[nodiscard]] std::optional<VarReference> ParseVarFunction(const ComponentValue& function);

enum class VarUse : std::uint8_t { None, Valid, Malformed };

/// Whether the values use var() at any depth, fallbacks included, and whether every use is
/// well formed.
[[nodiscard]] VarUse FindVar(std::span<const ComponentValue> values);

/// The computed value of color-scheme: which of the two schemes the element offers.
struct SchemeList {
    bool normal = true;
    bool light = false;
    bool dark = false;
};

/// normal | [ light | dark | <custom-ident> ]+ && only?
[[nodiscard]] std::optional<SchemeList> ParseColorScheme(std::span<const ComponentValue> value);

/// The display types that matter to the reading; none when the value is invalid.
[[nodiscard]] std::optional<Display> ParseDisplay(std::span<const ComponentValue> value);

/// Whether contain makes the element a paint or layout container; none when invalid.
[[nodiscard]] std::optional<bool> ParseContain(std::span<const ComponentValue> value);

/// Whether a background-image value names an image in any layer; none when invalid.
[[nodiscard]] std::optional<bool> ParseBackgroundImage(std::span<const ComponentValue> value);

/// What the background shorthand sets of the two longhands that matter here.
struct BackgroundValue {
    const ComponentValue* color = nullptr;  // the final layer's colour; transparent when null
    bool image = false;
};

/// [ <bg-layer> , ]* <final-bg-layer>: images, positions and sizes, repeat styles, attachments
/// and boxes in any layer, a colour in the final one. The browser takes no quirks here: no hex
/// colours without "#" and no unitless lengths.
[[nodiscard]] std::optional<BackgroundValue> ParseBackground(std::span<const ComponentValue> value);

/// A declaration of a property that the reading needs, checked once when its rule is first seen.
struct CascadeDeclaration {
    DeclarationKind kind = DeclarationKind::Longhand;
    Property property = Property::Color;
    std::string_view customName;
    std::span<const ComponentValue> value;
    WideKeyword keyword = WideKeyword::None;
    bool hasVar = false;
    bool important = false;
};

/// Whether a declaration of `name` may set something the reading needs.
[[nodiscard]] bool IsRelevantName(std::string_view name);

/// Whether a longhand value without var() and CSS-wide keywords is valid.
[[nodiscard]] bool IsValidLonghand(Property property, std::span<const ComponentValue> value,
                                   bool quirks);

/// The declaration as the cascade takes it, or none when it sets nothing the reading needs or is
/// invalid (and so dropped as the parser would drop it).
[[nodiscard]] std::optional<CascadeDeclaration> Classify(std::string_view name,
                                                         std::span<const ComponentValue> value,
                                                         bool important, bool quirks);

/// Whether a declaration of `name` that sets a colour was dropped because `value` nests deeper
/// than a colour is read.
[[nodiscard]] bool ColorNestsTooDeep(std::string_view name, std::span<const ComponentValue> value);

/// The declarations that the cascade takes, in their order. `colorTooDeep`, where given, is set
/// when a colour was dropped for its nesting.
[[nodiscard]] std::vector<CascadeDeclaration> ClassifyAll(std::span<const Declaration> declarations,
                                                          bool quirks,
                                                          bool* colorTooDeep = nullptr);

}  // namespace colvane::css::detail
