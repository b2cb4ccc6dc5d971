#include "scheme/contrast_fix_hue_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scheme/contrast_fix_boxes.h"

namespace colvane::detail {
namespace {

/// The inverse matrices of the OKLab conversion (Ottosson 2020): OKLab to cone roots, and cone
/// responses to linear sRGB.
constexpr double kLabToCones[3][3]{{1.0, 0.3963377774, 0.2158037573},
                                   {1.0, -0.1055613458, -0.0638541728},
                                   {1.0, -0.0894841775, -1.2914855480}};
constexpr double kConesToLinear[3][3]{{4.0767416621, -3.3077115913, 0.2309699292},
                                      {-1.2684380046, 2.6097574011, -0.3413193965},
                                      {-0.0041960863, -0.7034186147, 1.7076147010}};

/// Linear values at the borders of the rounding cells: level k rounds from border k - 1 to
/// border k, the sRGB code values k - 0.5 and k + 0.5.
const std::array<double, 255>& CellBorders() {
    static const std::array<double, 255> borders = [] {
        std::array<double, 255> b{};
        for (std::size_t k = 0; k < b.size(); ++k) {
            const double c = (static_cast<double>(k) + 0.5) / 255.0;
            b[k] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return b;
    }();
    return borders;
}

/// Out-of-gamut tolerance: the inverse matrices carry ten digits, so a grey of the line can land
/// a few 1e-10 outside 0..1.
constexpr double kGamutSlack = 1e-9;

bool InGamut(const std::array<double, 3>& linear) {
    return std::all_of(linear.begin(), linear.end(),
                       [](double v) { return v >= -kGamutSlack && v <= 1.0 + kGamutSlack; });
}

Rgb CellOf(const std::array<double, 3>& linear) {
    return {LevelOfLinear(linear[0]), LevelOfLinear(linear[1]), LevelOfLinear(linear[2])};
}

/// Whether two cells touch across a face, or are the same: the line passes from one to the other
/// without entering a third.
bool Adjacent(const Rgb& a, const Rgb& b) {
    int steps = 0;
    for (std::size_t c = 0; c < 3; ++c) steps += std::abs(int{a[c]} - int{b[c]});
    return steps <= 1;
}

}  // namespace

std::array<double, 3> LinearOfOklab(const Oklab& lab) {
    std::array<double, 3> cones{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double root =
            kLabToCones[i][0] * lab.L + kLabToCones[i][1] * lab.a + kLabToCones[i][2] * lab.b;
        cones[i] = root * root * root;
    }
    std::array<double, 3> linear{};
    for (std::size_t i = 0; i < 3; ++i) {
        linear[i] = kConesToLinear[i][0] * cones[0] + kConesToLinear[i][1] * cones[1] +
                    kConesToLinear[i][2] * cones[2];
    }
    return linear;
}

double ChromaInGamut(double lightness, double ca, double cb, double chroma) {
    auto inside = [&](double c) { return InGamut(LinearOfOklab({lightness, c * ca, c * cb})); };
    if (inside(chroma)) return chroma;
    if (!inside(0.0)) return 0.0;
    // 32 halvings leave the chroma within 1e-10 of the gamut's edge, far inside one cell.
    double lo = 0.0, hi = chroma;
    for (int i = 0; i < 32; ++i) {
        const double middle = 0.5 * (lo + hi);
        (inside(middle) ? lo : hi) = middle;
    }
    return lo;
}

HueLine::HueLine(PackedColor color) : original(ToOklab(color)) {
    chroma = std::hypot(original.a, original.b);
    ca = chroma > 0.0 ? original.a / chroma : 1.0;
    cb = chroma > 0.0 ? original.b / chroma : 0.0;
}

std::array<double, 3> HueLine::LinearAt(double lightness) const {
    const double c = ChromaInGamut(lightness, ca, cb, chroma);
    return LinearOfOklab({lightness, c * ca, c * cb});
}

std::uint8_t LevelOfLinear(double linear) {
    const auto& borders = CellBorders();
    return static_cast<std::uint8_t>(std::upper_bound(borders.begin(), borders.end(), linear) -
                                     borders.begin());
}

std::vector<PackedColor> HueLineColours(PackedColor color) {
    std::vector<PackedColor> colors;
    if (RedOf(color) == GreenOf(color) && GreenOf(color) == BlueOf(color)) {
        for (std::uint32_t v = 0; v < 256; ++v) colors.push_back(PackColor(v, v, v));
        return colors;
    }
    const HueLine line(color);
    // The line is walked in 256 even steps of lightness (and through the colour's own), and a
    // step is halved until its two ends lie in the same or face-adjacent cells. 32 halvings reach
    // steps of 1e-12: a line that crosses an edge of two cells at once ends there.
    constexpr int kSteps = 256;
    constexpr int kMaxHalvings = 32;
    auto cellAt = [&](double lightness) { return CellOf(line.LinearAt(lightness)); };
    auto walk = [&](auto&& self, double l0, const Rgb& c0, double l1, const Rgb& c1,
                    int depth) -> void {
        if (Adjacent(c0, c1) || depth == 0) {
            colors.push_back(Pack(c1));
            return;
        }
        const double middle = 0.5 * (l0 + l1);
        const Rgb cm = cellAt(middle);
        self(self, l0, c0, middle, cm, depth - 1);
        self(self, middle, cm, l1, c1, depth - 1);
    };
    std::vector<double> lightnesses;
    for (int i = 0; i <= kSteps; ++i) lightnesses.push_back(static_cast<double>(i) / kSteps);
    lightnesses.push_back(std::clamp(line.original.L, 0.0, 1.0));
    std::sort(lightnesses.begin(), lightnesses.end());
    Rgb previous = cellAt(0.0);
    colors.push_back(Pack(previous));
    colors.push_back(color);
    for (std::size_t i = 1; i < lightnesses.size(); ++i) {
        const Rgb next = cellAt(lightnesses[i]);
        walk(walk, lightnesses[i - 1], previous, lightnesses[i], next, kMaxHalvings);
        previous = next;
    }
    std::sort(colors.begin(), colors.end());
    colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
    return colors;
}

}  // namespace colvane::detail
