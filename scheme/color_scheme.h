// The colour scheme: the five colours of an HTML page that Colvane edits.
//
// A ColorScheme holds a red, green and blue component for each ColorRole, the packed display colour
// of each role (valid after ClampColors), the colour mode and the range of random slider values
// that goes with it. Everything that changes a scheme writes components and then runs ClampColors,
// which brings the components into 0..255 and recomputes the composites. body_tag_writer.h turns a
// scheme into text, color_operations.h transforms it as a whole, and the window shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace colvane {

/// A display colour laid out 0x00BBGGRR: red in the low byte.
using PackedColor = std::uint32_t;
/// A colour as written after "#" in HTML, 0xRRGGBB; -1 marks no valid colour.
using HexColor = std::int32_t;
inline constexpr HexColor kInvalidHex = -1;

enum class ColorRole { Back, Text, Link, Vlink, Alink };
inline constexpr std::array<ColorRole, 5> kRoles{ColorRole::Back, ColorRole::Text, ColorRole::Link,
                                                 ColorRole::Vlink, ColorRole::Alink};
inline constexpr std::size_t kRoleCount = kRoles.size();
inline constexpr std::size_t kChannelCount = 3;  // red, green, blue
inline constexpr std::size_t kComponentCount = kRoleCount * kChannelCount;

enum class ColorMode : std::int32_t { Full = 0, Rgb216 = 1 };

/// A scheme for light surroundings (dark text on a light background) or for dark ones.
enum class SchemeTone { Light, Dark };

/// The distance between two of the six levels of the 216-colour mode.
inline constexpr std::int32_t kLevelStep = 51;
inline constexpr std::int32_t kFullRandomRange = 256;
inline constexpr std::int32_t kRgb216RandomRange = 6;

[[nodiscard]] constexpr std::size_t RoleIndex(ColorRole role) {
    return static_cast<std::size_t>(role);
}
/// Index into ColorScheme::Components of a role's channel (0 red, 1 green, 2 blue).
[[nodiscard]] constexpr std::size_t ComponentIndex(ColorRole role, std::size_t channel) {
    return RoleIndex(role) * kChannelCount + channel;
}

[[nodiscard]] constexpr PackedColor PackColor(std::uint32_t red, std::uint32_t green,
                                              std::uint32_t blue) {
    return (red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16;
}
[[nodiscard]] constexpr std::uint32_t RedOf(PackedColor color) { return color & 0xFFu; }
[[nodiscard]] constexpr std::uint32_t GreenOf(PackedColor color) { return color >> 8 & 0xFFu; }
[[nodiscard]] constexpr std::uint32_t BlueOf(PackedColor color) { return color >> 16 & 0xFFu; }

/// Exchanges bits 0-7 and 16-23 and drops bits 24-31: PackedColor <-> HexColor, both ways.
[[nodiscard]] constexpr std::uint32_t SwapRedBlue(std::uint32_t color) {
    return (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}

struct ColorScheme {
    // clang-format off
    std::array<std::int32_t, kComponentCount> Components{
        192, 212, 192,  // Back
        0,   0,   0,    // Text
        0,   0,   255,  // Link
        192, 0,   224,  // Vlink
        192, 0,   224,  // Alink
    };
    // clang-format on
    std::array<PackedColor, kRoleCount> Composites{0x00C0D4C0, 0x00000000, 0x00FF0000, 0x00E000C0,
                                                   0x00E000C0};
    ColorMode Mode = ColorMode::Full;
    std::int32_t RandomRange = kFullRandomRange;

    /// The record with all 22 values zero, as the memory slot is before the first save.
    [[nodiscard]] static constexpr ColorScheme Zero() {
        return ColorScheme{{}, {}, ColorMode::Full, 0};
    }

    [[nodiscard]] constexpr std::int32_t& Component(ColorRole role, std::size_t channel) {
        return Components[ComponentIndex(role, channel)];
    }
    [[nodiscard]] constexpr std::int32_t Component(ColorRole role, std::size_t channel) const {
        return Components[ComponentIndex(role, channel)];
    }
    [[nodiscard]] constexpr PackedColor Composite(ColorRole role) const {
        return Composites[RoleIndex(role)];
    }

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

/// Clamps every component into 0..255 and recomputes the five composites from them.
void ClampColors(ColorScheme& scheme);

/// Sets the role's red, green and blue from a 0xRRGGBB value; bits 24-31 are ignored. The
/// composites are left to the next ClampColors.
void SetRoleHex(ColorScheme& scheme, ColorRole role, HexColor hex);

}  // namespace colvane
