#include "scheme/color_operations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace colvane {
namespace {

// The conversions are defined on a 64-bit significand with every product, sum and difference
// rounded to nearest-even in the written order. x86-64 long double is exactly that format, and
// x87 arithmetic has no fused multiply-add that could skip a rounding.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the YCbCr conversion needs the 80-bit extended format");

using Extended = long double;

std::uint32_t RoundToByte(Extended value) {
    // nearbyintl rounds in the current mode, which the program never changes from nearest-even.
    const Extended rounded = std::nearbyintl(value);
    return static_cast<std::uint32_t>(std::clamp(rounded, 0.0L, 255.0L));
}

void SetBackFromPacked(ColorScheme& scheme, PackedColor color) {
    scheme.Component(ColorRole::Back, 0) = static_cast<std::int32_t>(RedOf(color));
    scheme.Component(ColorRole::Back, 1) = static_cast<std::int32_t>(GreenOf(color));
    scheme.Component(ColorRole::Back, 2) = static_cast<std::int32_t>(BlueOf(color));
}

PackedColor BackAsPacked(const ColorScheme& scheme) {
    return PackColor(static_cast<std::uint32_t>(scheme.Component(ColorRole::Back, 0)),
                     static_cast<std::uint32_t>(scheme.Component(ColorRole::Back, 1)),
                     static_cast<std::uint32_t>(scheme.Component(ColorRole::Back, 2)));
}

void ChangeBackLuma(ColorScheme& scheme, std::int32_t delta) {
    const PackedYcc ycc = RgbToYcc(BackAsPacked(scheme));
    const auto luma = std::clamp(static_cast<std::int32_t>(ycc >> 16 & 0xFFu) + delta, 0, 255);
    const PackedYcc changed = static_cast<std::uint32_t>(luma) << 16 | (ycc & 0xFFFFu);
    SetBackFromPacked(scheme, YccToRgb(changed));
}

}  // namespace

void ApplyColorMode(ColorScheme& scheme) {
    if (scheme.Mode == ColorMode::Rgb216) {
        for (std::int32_t& component : scheme.Components) {
            component = SnapToLevel(component);
        }
        scheme.RandomRange = kRgb216RandomRange;
    } else {
        scheme.RandomRange = kFullRandomRange;
    }
}

bool SelectColorMode(ColorScheme& scheme, ColorMode mode) {
    if (scheme.Mode == mode) {
        return false;
    }
    scheme.Mode = mode;
    return true;
}

PackedYcc RgbToYcc(PackedColor color) {
    const auto r = static_cast<Extended>(RedOf(color));
    const auto g = static_cast<Extended>(GreenOf(color));
    const auto b = static_cast<Extended>(BlueOf(color));
    const Extended y = (r * 0.299L + g * 0.587L) + b * 0.114L;
    const Extended cb = ((r * -0.169L - g * 0.332L) + b * 0.5L) + 128.0L;
    const Extended cr = ((r * 0.5L - g * 0.419L) - b * 0.081L) + 128.0L;
    return RoundToByte(y) << 16 | RoundToByte(cb) << 8 | RoundToByte(cr);
}

PackedColor YccToRgb(PackedYcc ycc) {
    const auto y = static_cast<Extended>(ycc >> 16 & 0xFFu);
    const auto cb = static_cast<Extended>(static_cast<std::int32_t>(ycc >> 8 & 0xFFu) - 128);
    const auto cr = static_cast<Extended>(static_cast<std::int32_t>(ycc & 0xFFu) - 128);
    const Extended r = cr * 1.402L + y;
    const Extended g = (y - cb * 0.344L) - cr * 0.714L;
    const Extended b = cb * 1.772L + y;
    return PackColor(RoundToByte(r), RoundToByte(g), RoundToByte(b));
}

void BrightenBack(ColorScheme& scheme) { ChangeBackLuma(scheme, kBrightnessStep); }

void DarkenBack(ColorScheme& scheme) { ChangeBackLuma(scheme, -kBrightnessStep); }

void InvertColors(ColorScheme& scheme) {
    for (std::int32_t& component : scheme.Components) {
        component = 255 - component;
    }
}

void RandomizeRole(ColorScheme& scheme, ColorRole role, RandomSource& random) {
    std::array<std::int32_t, kChannelCount> drawn{};
    for (std::int32_t& value : drawn) {
        value = random.Draw(scheme.RandomRange);
    }
    if (scheme.Mode == ColorMode::Full) {
        for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
            scheme.Component(role, channel) = drawn[channel];
        }
        return;
    }
    // The random button sets the role's three sliders, and every slider that really moves reads
    // all fifteen sliders back as levels: the whole scheme snaps once any level changes.
    bool moved = false;
    for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
        moved = moved || drawn[channel] != LevelOf(scheme.Component(role, channel));
    }
    if (!moved) {
        return;
    }
    for (std::int32_t& component : scheme.Components) {
        component = SnapToLevel(component);
    }
    for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
        scheme.Component(role, channel) = drawn[channel] * kLevelStep;
    }
}

void RandomizeAll(ColorScheme& scheme, RandomSource& random) {
    for (ColorRole role : kRoles) {
        RandomizeRole(scheme, role, random);
    }
}

void SaveScheme(const ColorScheme& scheme, ColorScheme& saved) { saved = scheme; }

void RestoreScheme(const ColorScheme& saved, ColorScheme& scheme) { scheme = saved; }

}  // namespace colvane
