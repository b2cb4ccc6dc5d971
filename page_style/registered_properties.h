// Registered custom properties: what the page's @property rules say of a custom property's
// syntax, inheritance and initial value. A registration that is not valid is ignored, and of
// several valid ones for a name the last in sheet order wins. The <color> syntax is checked;
// "*" and every other well-formed syntax take any value, since the reading only ever needs a
// registered value where it ends up in a colour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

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
    /// Registers the @property rule `rule`, replacing an earlier registration of its name; an
    /// invalid rule changes nothing.
    void Register(const Rule& rule);

    /// The registration of `name`, or null for a property that is not registered.
    [[nodiscard]] const PropertyRegistration* Find(std::string_view name) const {
        const auto it = registrations_.find(name);
        return it == registrations_.end() ? nullptr : &it->second;
    }

  private:
    std::unordered_map<std::string_view, PropertyRegistration> registrations_;
};

}  // namespace colvane::css::detail
