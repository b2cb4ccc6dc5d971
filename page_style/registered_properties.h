// Registered custom properties: what the page's @property rules say of a custom property's
// syntax, inheritance and initial value. A registration that is not valid is ignored, and of
// several valid ones for a name the one in the last cascade layer wins (the unlayered rules'
// last of all), the last in sheet order within a layer. The <color> syntax is checked;
// "*" and every other well-formed syntax take any value, since the reading only ever needs a
// registered value where it ends up in a colour.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "page_style/css_parser.h"

namespace colvane::css::detail {

enum class PropertySyntax : std::uint8_t {
    Universal,  // "*"
    Color,      // "<color>"
    Other,      // any other well-formed syntax, taken as universal
};

struct PropertyRegistration {
    PropertySyntax syntax = PropertySyntax::Universal;
    bool inherits = true;
    /// None for a universal syntax without initial-value: the guaranteed-invalid value.
    std::optional<ComponentValues> initialValue;
};

/// Whether `value`, without var() and surrounding whitespace, matches `syntax`.
[[nodiscard]] bool MatchesSyntax(PropertySyntax syntax, std::span<const ComponentValue> value);

/// The name and registration of an @property rule, or none when the rule is not valid.
[[nodiscard]] std::optional<std::pair<std::string_view, PropertyRegistration>> ParsePropertyRule(
    const Rule& rule);

/// The page's registered custom properties by name.
class PropertyRegistry {
  public:
    /// Registers the @property rule `rule` of the cascade layer `layer`, replacing an earlier
    /// registration of its name in that layer; an invalid rule changes nothing. The
    /// registrations count once Settle has ordered the layers.
    void Register(const Rule& rule, std::uint32_t layer);

    /// Keeps for each name the registration of the layer with the highest rank in `layerRanks`
    /// (indexed by layer number).
    void Settle(std::span<const std::int32_t> layerRanks);

    /// The registration of `name`, or null for a property that is not registered.
    [[nodiscard]] const PropertyRegistration* Find(std::string_view name) const {
        const auto it = registrations_.find(name);
        return it == registrations_.end() ? nullptr : &it->second;
    }

  private:
    std::map<std::pair<std::string_view, std::uint32_t>, PropertyRegistration> byLayer_;
    std::unordered_map<std::string_view, PropertyRegistration> registrations_;
};

}  // namespace colvane::css::detail
