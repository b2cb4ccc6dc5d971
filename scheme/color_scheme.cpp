#include "scheme/color_scheme.h"

#include <algorithm>

namespace colvane {

void ClampColors(ColorScheme& scheme) {
    for (std::int32_t& component : scheme.Components) {
        component = std::clamp(component, 0, 255);
    }
    for (ColorRole role : kRoles) {
        scheme.Composites[RoleIndex(role)] =
            PackColor(static_cast<std::uint32_t>(scheme.Component(role, 0)),
                      static_cast<std::uint32_t>(scheme.Component(role, 1)),
                      static_cast<std::uint32_t>(scheme.Component(role, 2)));
    }
}

void SetRoleHex(ColorScheme& scheme, ColorRole role, HexColor hex) {
    const auto value = static_cast<std::uint32_t>(hex);
    scheme.Component(role, 0) = static_cast<std::int32_t>(value >> 16 & 0xFFu);
    scheme.Component(role, 1) = static_cast<std::int32_t>(value >> 8 & 0xFFu);
    scheme.Component(role, 2) = static_cast<std::int32_t>(value & 0xFFu);
}

}  // namespace colvane
