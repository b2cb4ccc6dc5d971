#include "page_style/style_computation.h"

#include <optional>
#include <span>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/color_values.h"
#include "page_style/paint_values.h"
#include "page_style/text_values.h"

namespace colvane::css::detail {
namespace {

/// The used scheme: the preferred one where the element offers it, else dark where the element
/// offers only dark. An element that offers neither (normal, with no page schemes) is light.
bool IsDarkScheme(const SchemeList& list, const SchemeList& page,
                  ColorSchemePreference preference) {
    const SchemeList& used = list.normal ? page : list;
    if (preference == ColorSchemePreference::Dark && used.dark) return true;
    return used.dark && !used.light;
}

/// A longhand's specified value after the cascade, var() substitution and the CSS-wide keywords.
struct Specified {
    enum class Kind : std::uint8_t { Default, Inherit, Initial, Value };
    Kind kind = Kind::Default;
    const Candidate* from = nullptr;  // null when no declaration applies
    std::span<const ComponentValue> value;
    ComponentValues substituted;                      // storage for `value` after var()
    const ComponentValue* backgroundColor = nullptr;  // from the background shorthand
    bool backgroundImage = false;
    /// Invalid at computed-value time: the value acts as unset, as though no declaration
    /// applied, so the property's own default says where its value comes from.
    bool invalid = false;
    bool colorTooDeep = false;  // invalid as a colour nested too deep

    /// The value is the font shorthand's, which holds the longhand's among its parts.
    [[nodiscard]] bool fromFont() const {
        return from->declaration->kind == DeclarationKind::Font;
    }
};

Specified::Kind KindOf(WideKeyword keyword) {
    switch (keyword) {
        case WideKeyword::Inherit: return Specified::Kind::Inherit;
        case WideKeyword::Initial: return Specified::Kind::Initial;
        case WideKeyword::None: return Specified::Kind::Value;
        default: return Specified::Kind::Default;  // unset, and revert after substitution
    }
}

Specified SpecifiedValue(Property property, std::vector<Candidate>& candidates,
                         Substitution& substitution, bool quirks) {
    Specified specified;
    specified.from = Winner(candidates);
    if (specified.from == nullptr) return specified;
    const CascadeDeclaration& declaration = *specified.from->declaration;
    specified.kind = KindOf(declaration.keyword);
    if (specified.kind != Specified::Kind::Value) return specified;
    specified.value = declaration.value;
    if (declaration.hasVar) {
        std::optional<ComponentValues> substituted = substitution.Substitute(declaration.value);
        if (!substituted) {
            specified.kind = Specified::Kind::Default;
            specified.invalid = true;
            return specified;
        }
        specified.substituted = std::move(*substituted);
        specified.value = specified.substituted;
        specified.kind = KindOf(WideKeywordOf(specified.value));
        if (specified.kind != Specified::Kind::Value) return specified;
        const bool valid = declaration.kind == DeclarationKind::Background
                               ? ParseBackground(specified.value).has_value()
                           : declaration.kind == DeclarationKind::TextDecoration
                               ? ParseTextDecoration(specified.value).has_value()
                           : declaration.kind == DeclarationKind::Font
                               ? ParseFontShorthand(specified.value).has_value()
                               : declaration.kind == DeclarationKind::Longhand &&
                                     IsValidLonghand(property, specified.value, quirks);
        if (!valid) {
            specified.kind = Specified::Kind::Default;
            specified.invalid = true;
            specified.colorTooDeep =
                (declaration.kind == DeclarationKind::Background || IsVisitedDependent(property)) &&
                NestsTooDeepForColor(specified.value);
            return specified;
        }
    }
    if (declaration.kind == DeclarationKind::Background) {
        const BackgroundValue background = *ParseBackground(specified.value);
        specified.backgroundColor = background.color;
        specified.backgroundImage = background.image;
    }
    return specified;
}

}  // namespace

StyleComputer::StyleComputer(const CascadeInput& input, const RuleCollection& rules,
                             PageNotes* notes)
    : input_(input), rules_(rules), notes_(notes) {
    TextArena arena;
    const ComponentValues meta = ParseComponentValues(input.metaColorScheme, arena);
    pageSchemes_ = ParseColorScheme(meta).value_or(SchemeList{});
}

Style StyleComputer::Compute(const Element& element,
                             const std::vector<CascadeDeclaration>* styleAttribute,
                             const Style* parent, const InteractionState& state,
                             const ElementExtras& extras) {
    ElementDeclarations declarations = CollectDeclarations(
        rules_, element, state, styleAttribute, input_.selectors, quirks(), false, extras);
    Substitution substitution(declarations, parent ? parent->custom : nullptr, &rules_.registry());
    Style style;
    style.custom = substitution.computed();
    auto& longhands = declarations.longhands;

    const Specified scheme = SpecifiedValue(
        Property::ColorScheme, longhands[Index(Property::ColorScheme)], substitution, quirks());
    if (scheme.kind == Specified::Kind::Value) {
        style.colorScheme = *ParseColorScheme(scheme.value);
    } else if (scheme.kind != Specified::Kind::Initial && parent != nullptr) {
        style.colorScheme = parent->colorScheme;
    }
    style.dark = IsDarkScheme(style.colorScheme, pageSchemes_, input_.preference);

    // Colours read the font size in their math (1em / 1px), so it comes first.
    ComputeFontSize(declarations, substitution, style, parent);
    style.colorFrom = parent != nullptr ? parent->colorFrom : Candidate{};
    style.color = ComputeColor(longhands[Index(Property::Color)], substitution, style.dark, parent,
                               false, &style.colorFrom);
    style.backgroundColor =
        ComputeBackgroundColor(longhands[Index(Property::BackgroundColor)], substitution, style,
                               parent, &style.backgroundFrom);

    const Specified image =
        SpecifiedValue(Property::BackgroundImage, longhands[Index(Property::BackgroundImage)],
                       substitution, quirks());
    if (image.kind == Specified::Kind::Value) {
        style.hasBackgroundImage = image.from->declaration->kind == DeclarationKind::Background
                                       ? image.backgroundImage
                                       : *ParseBackgroundImage(image.value);
    } else if (image.kind == Specified::Kind::Inherit && parent != nullptr) {
        style.hasBackgroundImage = parent->hasBackgroundImage;
    }

    // A keyword property: its parsed value, or the parent's where it inherits.
    const auto keyword = [&](Property property, auto parse, auto member) {
        const Specified specified =
            SpecifiedValue(property, longhands[Index(property)], substitution, quirks());
        if (specified.kind == Specified::Kind::Value) {
            style.*member = *parse(specified.value);
        } else if (specified.kind == Specified::Kind::Inherit && parent != nullptr) {
            style.*member = parent->*member;
        }
    };
    keyword(Property::Display, ParseDisplay, &Style::display);
    keyword(Property::Contain, ParseContain, &Style::contained);

    const auto translucent = [](std::span<const ComponentValue> value) -> std::optional<bool> {
        const std::optional<double> opacity = ParseOpacity(value);
        if (!opacity) return std::nullopt;
        return *opacity < 1.0;
    };
    keyword(Property::Opacity, translucent, &Style::translucent);
    keyword(Property::Filter, ParseFilter, &Style::filtered);
    keyword(Property::BackdropFilter, ParseFilter, &Style::backdropFiltered);
    keyword(Property::MixBlendMode, ParseBlendMode, &Style::blended);

    const Specified line =
        SpecifiedValue(Property::TextDecorationLine, longhands[Index(Property::TextDecorationLine)],
                       substitution, quirks());
    if (line.kind == Specified::Kind::Value) {
        style.underline = line.from->declaration->kind == DeclarationKind::TextDecoration
                              ? *ParseTextDecoration(line.value)
                              : *ParseTextDecorationLine(line.value);
    } else if (line.kind == Specified::Kind::Inherit && parent != nullptr) {
        style.underline = parent->underline;
    }
    // A decoration paints through the in-flow boxes inside the box that sets it.
    style.decorated = style.underline ||
                      (parent != nullptr && parent->decorated && style.display == Display::Other);
    ComputeTextStyle(declarations, substitution, style, parent);
    NoteLimits(substitution, declarations);
    return style;
}

void StyleComputer::ComputeFontSize(ElementDeclarations& declarations, Substitution& substitution,
                                    Style& style, const Style* parent) {
    auto& longhands = declarations.longhands;
    const Style initial;
    const Style& inherited = parent != nullptr ? *parent : initial;

    const Specified family = SpecifiedValue(
        Property::FontFamily, longhands[Index(Property::FontFamily)], substitution, quirks());
    style.monospace = inherited.monospace;
    if (family.kind == Specified::Kind::Initial) style.monospace = false;
    if (family.kind == Specified::Kind::Value) {
        style.monospace = *ParseFontFamily(
            family.fromFont() ? ParseFontShorthand(family.value)->family : family.value);
    }

    const FontSizeBase base{inherited.fontSize,
                            parent != nullptr ? rootFontSize_ : kMediumFontSize};
    const Specified size = SpecifiedValue(Property::FontSize, longhands[Index(Property::FontSize)],
                                          substitution, quirks());
    style.fontSize = inherited.fontSize;
    style.fontKeyword = inherited.fontKeyword;
    style.fontFromKeyword = inherited.fontFromKeyword;
    if (size.kind == Specified::Kind::Initial) {
        style.fontKeyword = kMediumKeyword;
        style.fontFromKeyword = true;
    }
    if (size.kind == Specified::Kind::Value) {
        const std::span<const ComponentValue> value =
            size.fromFont() ? ParseFontShorthand(size.value)->size : size.value;
        if (const std::optional<double> computed = detail::ComputeFontSize(value, base)) {
            style.fontSize = *computed;
            style.fontKeyword = FontSizeKeyword(value);
            style.fontFromKeyword = style.fontKeyword.has_value() ||
                                    (inherited.fontFromKeyword && IsFontRelativeSize(value));
        }
    }
    // A size from a keyword follows the generic family: the monospace one has its own keyword
    // sizes, and a size derived from a keyword scales with the ratio of the two medium sizes.
    if (style.fontKeyword) {
        const auto& sizes = style.monospace ? kMonospaceKeywordSizes : kKeywordSizes;
        style.fontSize = sizes[*style.fontKeyword];
    } else if (style.fontFromKeyword && style.monospace != inherited.monospace) {
        const double ratio = kMonospaceKeywordSizes[kMediumKeyword] / kKeywordSizes[kMediumKeyword];
        style.fontSize *= style.monospace ? ratio : 1.0 / ratio;
    }
    if (parent == nullptr) rootFontSize_ = style.fontSize;
}

void StyleComputer::ComputeTextStyle(ElementDeclarations& declarations, Substitution& substitution,
                                     Style& style, const Style* parent) {
    auto& longhands = declarations.longhands;
    const auto specifiedOf = [&](Property property) {
        return SpecifiedValue(property, longhands[Index(property)], substitution, quirks());
    };
    // font-weight, visibility and text-shadow inherit; opacity and position do not.
    const Style initial;
    const Style& inherited = parent != nullptr ? *parent : initial;

    const Specified weight = specifiedOf(Property::FontWeight);
    style.fontWeight = inherited.fontWeight;
    if (weight.kind == Specified::Kind::Initial) style.fontWeight = 400.0;
    if (weight.kind == Specified::Kind::Value) {
        const std::optional<FontWeightValue> value = weight.fromFont()
                                                         ? ParseFontShorthand(weight.value)->weight
                                                         : ParseFontWeight(weight.value);
        if (value) style.fontWeight = ComputeFontWeight(*value, inherited.fontWeight);
    }

    // A keyword property: its parsed value, else the parent's where it inherits.
    const auto keyword = [&](Property property, auto parse, auto member, bool inherits) {
        const Specified specified = specifiedOf(property);
        const bool inherit = specified.kind == Specified::Kind::Inherit ||
                             (inherits && specified.kind == Specified::Kind::Default);
        if (specified.kind == Specified::Kind::Value) {
            style.*member = *parse(specified.value);
        } else if (inherit) {
            style.*member = inherited.*member;
        }
    };
    keyword(Property::Visibility, ParseVisibility, &Style::visible, true);
    keyword(Property::TextShadow, ParseTextShadow, &Style::shadowed, true);
    keyword(Property::Position, ParsePosition, &Style::positioned, false);
    keyword(Property::Opacity, ParseOpacity, &Style::opacity, false);
}

void StyleComputer::NoteLimits(const Substitution& substitution,
                               const ElementDeclarations& declarations) {
    if (notes_ == nullptr) return;
    if (substitution.bounded()) {
        notes_->Add(NoteKind::VarTooDeep, NoteAddress(substitution.boundedName()));
    }
    if (declarations.colorTooDeep) notes_->Add(NoteKind::ColorTooDeep);
}

void StyleComputer::NoteColorDepth(bool tooDeep) {
    if (notes_ != nullptr && tooDeep) notes_->Add(NoteKind::ColorTooDeep);
}

ComputedColor StyleComputer::VisitedColor(const Element& link,
                                          const std::vector<CascadeDeclaration>* styleAttribute,
                                          const Style& parent, const Style& unvisited,
                                          const InteractionState& state) {
    ElementDeclarations declarations =
        CollectDeclarations(rules_, link, state, styleAttribute, input_.selectors, quirks(), true);
    Substitution substitution(declarations, unvisited.custom, &rules_.registry());
    const ComputedColor color = ComputeColor(declarations.longhands[Index(Property::Color)],
                                             substitution, unvisited.dark, &parent, true);
    NoteLimits(substitution, declarations);
    return color;
}

ComputedColor StyleComputer::ComputeColor(std::vector<Candidate>& candidates,
                                          Substitution& substitution, bool dark,
                                          const Style* parent, bool visited, Candidate* from) {
    const Rgba canvasText = SystemColor("canvastext", dark).value_or(Rgba{});
    // The root inherits nothing: its colour starts as the scheme's text colour.
    const ComputedColor inherited =
        parent ? parent->color : ComputedColor{canvasText, ColorOrigin::BrowserDefault};
    const Specified specified = SpecifiedValue(Property::Color, candidates, substitution, quirks());
    // An inherited colour keeps where the parent's came from.
    if (from != nullptr && specified.from != nullptr &&
        specified.kind != Specified::Kind::Inherit && specified.kind != Specified::Kind::Default) {
        *from = *specified.from;
    }
    NoteColorDepth(specified.colorTooDeep);
    const ColorOrigin source =
        specified.from ? specified.from->source : ColorOrigin::BrowserDefault;
    switch (specified.kind) {
        case Specified::Kind::Default:
            if (specified.from == nullptr || specified.invalid) return inherited;
            [[fallthrough]];
        case Specified::Kind::Inherit: return {inherited.value, source};
        case Specified::Kind::Initial: return {canvasText, source};
        case Specified::Kind::Value: break;
    }
    const std::span<const ComponentValue> value = TrimWhitespace(specified.value);
    if (visited && value.size() == 1 && value[0].isIdent("-webkit-link")) {
        return {SystemColor("visitedtext", dark).value_or(inherited.value), source};
    }
    // The colour's own font-relative lengths resolve in the parent's font, as the browser does;
    // the root's in the initial one.
    const ColorContext context{
        .dark = dark,
        .hashlessHex = quirks(),
        .currentColor = inherited.value,
        .fonts = parent != nullptr ? ColorContext::FontSizes{parent->fontSize, rootFontSize_}
                                   : ColorContext::FontSizes{}};
    return {ParseColor(value, context).value_or(inherited.value), source};
}

ComputedColor StyleComputer::ComputeBackgroundColor(std::vector<Candidate>& candidates,
                                                    Substitution& substitution, const Style& style,
                                                    const Style* parent, Candidate* from) {
    constexpr Rgba kTransparent{0.0, 0.0, 0.0, 0.0};
    const Specified specified =
        SpecifiedValue(Property::BackgroundColor, candidates, substitution, quirks());
    if (from != nullptr && specified.from != nullptr) *from = *specified.from;
    NoteColorDepth(specified.colorTooDeep);
    const ColorOrigin source =
        specified.from ? specified.from->source : ColorOrigin::BrowserDefault;
    if (specified.kind == Specified::Kind::Inherit) {
        return {parent ? parent->backgroundColor.value : kTransparent, source};
    }
    if (specified.invalid) return {kTransparent, ColorOrigin::BrowserDefault};
    if (specified.kind != Specified::Kind::Value) return {kTransparent, source};
    std::span<const ComponentValue> value = specified.value;
    if (specified.from->declaration->kind == DeclarationKind::Background) {
        if (specified.backgroundColor == nullptr) return {kTransparent, source};
        value = {specified.backgroundColor, 1};
    }
    const ColorContext context{.dark = style.dark,
                               .hashlessHex = quirks(),
                               .currentColor = style.color.value,
                               .fonts = {style.fontSize, rootFontSize_}};
    return {ParseColor(value, context).value_or(kTransparent), source};
}

}  // namespace colvane::css::detail
