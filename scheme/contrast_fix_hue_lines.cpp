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

namespace {

/// A cubic polynomial q(c) = q[0] + q[1] c + q[2] c^2 + q[3] c^3.
using Cubic = std::array<double, 4>;

double ValueOf(const Cubic& q, double c) { return ((q[3] * c + q[2]) * c + q[1]) * c + q[0]; }
double SlopeOf(const Cubic& q, double c) { return (3.0 * q[3] * c + 2.0 * q[2]) * c + q[1]; }

/// The root of q in [a, b], where q is monotone and changes sign, as a bracket narrower than
/// `tolerance`: Newton's steps kept inside the bracket, the middle where a step would leave it.
std::array<double, 2> RootInBracket(const Cubic& q, double a, double b, double tolerance) {
    const bool negativeAtA = ValueOf(q, a) < 0.0;
    double c = 0.5 * (a + b);
    while (b - a > tolerance) {
        const double value = ValueOf(q, c);
        if (value == 0.0) return {c, c};
        ((value < 0.0) == negativeAtA ? a : b) = c;
        const double slope = SlopeOf(q, c);
        const double step = slope != 0.0 ? c - value / slope : a;
        c = step > a && step < b ? step : 0.5 * (a + b);
        // A step that creeps up on one end moves a little past the root instead, so that the
        // bracket closes from both sides.
        if (c - a < 0.25 * tolerance) c = a + 0.5 * tolerance;
        if (b - c < 0.25 * tolerance) c = b - 0.5 * tolerance;
    }
    return {a, b};
}

/// Adds the roots of q in (0, limit) to `roots`, each as a narrow bracket. Between the roots of
/// its slope a cubic is monotone, so each piece holds at most one root, where its ends differ in
/// sign.
void AddRoots(const Cubic& q, double limit, double tolerance,
              std::vector<std::array<double, 2>>& roots) {
    std::array<double, 3> ends{};
    std::size_t count = 0;
    // The slope's roots, 3 q3 c^2 + 2 q2 c + q1 = 0, that lie inside.
    const double a = 3.0 * q[3], b = 2.0 * q[2], c = q[1];
    auto keep = [&](double t) {
        if (t > 0.0 && t < limit) ends[count++] = t;
    };
    if (a == 0.0) {
        if (b != 0.0) keep(-c / b);
    } else if (const double discriminant = b * b - 4.0 * a * c; discriminant > 0.0) {
        // The form that avoids cancelling.
        const double u = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
        const double t1 = u / a, t2 = c / u;
        keep(std::min(t1, t2));
        keep(std::max(t1, t2));
    }
    ends[count++] = limit;
    double from = 0.0;
    double before = ValueOf(q, from);
    for (std::size_t i = 0; i < count; ++i) {
        const double value = ValueOf(q, ends[i]);
        if ((value < 0.0) != (before < 0.0))
            roots.push_back(RootInBracket(q, from, ends[i], tolerance));
        from = ends[i];
        before = value;
    }
}

}  // namespace

double ChromaInGamut(double lightness, double ca, double cb, double chroma) {
    auto inside = [&](double c) { return InGamut(LinearOfOklab({lightness, c * ca, c * cb})); };
    if (inside(chroma)) return chroma;
    if (!inside(0.0)) return 0.0;
    // Along a hue at one lightness every cone root is linear in the chroma, so each channel's
    // linear light is a cubic in it, and the gamut's edges along the hue are where one of them
    // reaches 0 or 1. Near the primaries a channel can dip out and back in, so the largest chroma
    // inside is the top of the highest stretch between those edges that lies inside. Edges are
    // found to within 2^-32 of the chroma (1e-10, far inside one cell).
    const double tolerance = std::ldexp(chroma, -32);
    std::array<double, 3> slope{};
    for (std::size_t j = 0; j < 3; ++j) slope[j] = kLabToCones[j][1] * ca + kLabToCones[j][2] * cb;
    const double l = lightness;
    std::vector<std::array<double, 2>> edges;
    for (std::size_t i = 0; i < 3; ++i) {
        Cubic q{};
        for (std::size_t j = 0; j < 3; ++j) {
            const double m = kConesToLinear[i][j], k = slope[j];
            q[0] += m * l * l * l;
            q[1] += m * 3.0 * l * l * k;
            q[2] += m * 3.0 * l * k * k;
            q[3] += m * k * k * k;
        }
        for (const double end : {-kGamutSlack, 1.0 + kGamutSlack}) {
            Cubic shifted = q;
            shifted[0] -= end;
            AddRoots(shifted, chroma, tolerance, edges);
        }
    }
    std::sort(edges.begin(), edges.end());
    // The cubics are summed in another order than LinearOfOklab's: an edge's inner end is
    // confirmed, and stepped back a hair where the rounding leaves it outside.
    auto innerEnd = [&](double c) {
        for (int i = 0; i < 8 && c > 0.0 && !inside(c); ++i) c = std::max(0.0, c - tolerance);
        return c;
    };
    for (std::size_t k = edges.size(); k-- > 0;) {
        const double below = k == 0 ? 0.0 : edges[k - 1][1];
        if (below <= edges[k][0] && inside(0.5 * (below + edges[k][0])))
            return innerEnd(edges[k][0]);
    }
    return 0.0;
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
