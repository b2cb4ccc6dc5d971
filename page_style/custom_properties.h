// Custom properties of one element and var() substitution: each custom property's winning
// declaration with its var() replaced, over the values inherited from the parent; fallbacks
// taken where a reference finds nothing; every property of a reference cycle made invalid,
// whatever its fallbacks; and bounds on the values substitution may produce and on how deeply it
// may recurse, past which a value is invalid at computed-value time. A registered property takes
// its registration's initial value, inherits only where it says so, and a value that does not
// match its syntax is invalid at computed-value time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "page_style/cascade_order.h"
#include "page_style/registered_properties.h"

namespace colvane::css::detail {

/// The computed value of a custom property: its tokens, in a sheet or made by substitution.
struct CustomValue {
    std::span<const ComponentValue> values;
    std::shared_ptr<const ComponentValues> storage;  // holds `values` when substitution made them
    std::size_t size = 0;                            // component values, nested ones included
    std::size_t nesting = 0;                         // how deep its blocks and functions nest
};

/// An element's computed custom properties: those it declares, over its parent's. A name found
/// nowhere, or found without a value, has the guaranteed-invalid value. Children share their
/// parent's instead of copying them, so a root with very many properties is held once.
struct CustomMap {
    std::shared_ptr<const CustomMap> parent;
    std::unordered_map<std::string_view, std::optional<CustomValue>> own;

    [[nodiscard]] const CustomValue* Find(std::string_view name) const {
        for (const CustomMap* map = this; map != nullptr; map = map->parent.get()) {
            const auto it = map->own.find(name);
            if (it != map->own.end()) return it->second ? &*it->second : nullptr;
        }
        return nullptr;
    }
};

/// Custom properties of one element and var() substitution in its values, with cycle detection
/// and a bound on the values substitution may produce (CSS Variables 1, 2.3 Resolving Dependency
/// Cycles, and 3 Using Cascading Variables).
class Substitution {
  public:
    /// Resolves the custom properties among `declarations` over `inherited` (null for the root),
    /// with the registrations of `registry` (null where none are known).
    Substitution(ElementDeclarations& declarations, std::shared_ptr<const CustomMap> inherited,
                 const PropertyRegistry* registry = nullptr);

    [[nodiscard]] const std::shared_ptr<const CustomMap>& computed() const { return computed_; }

    /// `value` with every var() replaced, or none when it is invalid at computed-value time.
    std::optional<ComponentValues> Substitute(std::span<const ComponentValue> value);

    /// Whether the bounds on substitution made a value invalid.
    [[nodiscard]] bool bounded() const { return bounded_; }
    /// The custom property being resolved when the bounds were first reached; empty when it was
    /// a longhand's own value.
    [[nodiscard]] std::string_view boundedName() const { return boundedName_; }

  private:
    enum class State : std::uint8_t { Pending, InProgress, Done };
    struct Slot {
        State state = State::Pending;
        std::span<const ComponentValue> declared;
        std::size_t depth = 0;
        std::optional<CustomValue> value;
    };

    const CustomValue* Inherited(std::string_view name) const {
        return inherited_ ? inherited_->Find(name) : nullptr;
    }

    /// The computed value of a custom property on this element; null when guaranteed-invalid.
    const CustomValue* Resolve(std::string_view name);

    const PropertyRegistration* Registration(std::string_view name) const;

    /// The value of a registered property set to the CSS-wide `keyword`, or to nothing valid
    /// (as unset): the inherited value for inherit, and for unset where the registration
    /// inherits and the parent has one; else the initial value.
    std::optional<CustomValue> Defaulted(std::string_view name,
                                         const PropertyRegistration& registration,
                                         WideKeyword keyword) const;

    bool Count(std::size_t values);
    /// Notes that a bound was reached and returns false.
    bool Bounded();

    /// Appends `values` with var() replaced to `out`, which sits `level` blocks deep in the
    /// value being made; `nesting` grows to the depth reached.
    bool SubstituteInto(std::span<const ComponentValue> values, ComponentValues& out,
                        std::size_t level, std::size_t& nesting);

    std::shared_ptr<const CustomMap> inherited_;
    const PropertyRegistry* registry_;
    std::shared_ptr<const CustomMap> computed_;
    std::unordered_map<std::string_view, Slot> slots_;
    std::size_t depth_ = 0;
    /// The lowest depth of a property in progress that a reference led back to: the properties
    /// in progress from there up are on a cycle.
    static constexpr std::size_t kNoCycle = std::numeric_limits<std::size_t>::max();
    std::size_t cycleFloor_ = kNoCycle;
    std::size_t produced_ = 0;
    std::string_view resolving_;  // the innermost custom property being resolved
    bool bounded_ = false;
    std::string_view boundedName_;
};

}  // namespace colvane::css::detail
