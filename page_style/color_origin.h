// Where a page's colour was set, for telling the user.
#pragma once

#include <cstdint>

namespace colvane {

enum class ColorOrigin : std::uint8_t { BrowserDefault, BodyAttribute, StyleSheet };

}  // namespace colvane
