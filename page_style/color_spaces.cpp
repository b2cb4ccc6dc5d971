#include "page_style/color_spaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace colvane::css {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr Vec3 Multiply(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The matrices of CSS Color 4's sample conversion code. RGB spaces to XYZ with their own white.
constexpr Mat3 kLinearSrgbToXyz{{{0.41239079926595934, 0.357584339383878, 0.1804807884018343},
                                 {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
                                 {0.01933081871559182, 0.11919477979462598, 0.9505321522496607}}};
constexpr Mat3 kXyzToLinearSrgb{{{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
                                 {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
                                 {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}}};
constexpr Mat3 kLinearP3ToXyz{{{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
                               {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
                               {0.0, 0.04511338185890264, 1.043944368900976}}};
constexpr Mat3 kXyzToLinearP3{{{2.493496911941425, -0.9313836179191239, -0.40271078445071684},
                               {-0.8294889695615747, 1.7626640603183463, 0.023624685841943577},
                               {0.03584583024378447, -0.07617238926804182, 0.9568845240076872}}};
constexpr Mat3 kLinearProPhotoToXyzD50{
    {{0.7977604896723027, 0.13518583717574031, 0.0313493495815248},
     {0.2880711282292934, 0.7118432178101014, 0.00008565396060525902},
     {0.0, 0.0, 0.8251046025104601}}};
constexpr Mat3 kXyzD50ToLinearProPhoto{
    {{1.3457989731028281, -0.25558010007997534, -0.05110628506753401},
     {-0.5446224939028347, 1.5082327413132781, 0.02053603239147973},
     {0.0, 0.0, 1.2119675456389454}}};
constexpr Mat3 kLinearA98ToXyz{{{0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
                                {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
                                {0.02703136138641234, 0.07068885253582723, 0.9913375368376388}}};
constexpr Mat3 kXyzToLinearA98{{{2.0415879038107465, -0.5650069742788596, -0.34473135077832956},
                                {-0.9692436362808795, 1.8759675015077202, 0.04155505740717557},
                                {0.013444280632031142, -0.11836239223101838, 1.0151749943912054}}};
constexpr Mat3 kLinearRec2020ToXyz{{{0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
                                    {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
                                    {0.0, 0.028072693049087428, 1.060985057710791}}};
constexpr Mat3 kXyzToLinearRec2020{
    {{1.7166511879712674, -0.35567078377639233, -0.25336628137365974},
     {-0.6666843518324892, 1.6164812366349395, 0.01576854581391113},
     {0.017639857445310783, -0.042770613257808524, 0.9421031212354738}}};
// Bradford chromatic adaptation between the D65 and D50 whites.
constexpr Mat3 kD65ToD50{{{1.0479298208405488, 0.022946793341019088, -0.05019222954313557},
                          {0.029627815688159344, 0.990434484573249, -0.01707382502938514},
                          {-0.009243058152591178, 0.015055144896577895, 0.7518742899580008}}};
constexpr Mat3 kD50ToD65{{{0.9554734527042182, -0.023098536874261423, 0.0632593086610217},
                          {-0.028369706963208136, 1.0099954580058226, 0.021041398966943008},
                          {0.012314001688319899, -0.020507696433477912, 1.3303659366080753}}};
// OKLab: XYZ (D65) to cone responses, and their cube roots to Lab.
constexpr Mat3 kXyzToLms{{{0.8190224432164319, 0.3619062562801221, -0.12887378261216414},
                          {0.0329836671980271, 0.9292868468965546, 0.03614466816999844},
                          {0.048177199566046255, 0.26423952494422764, 0.6335478258136937}}};
constexpr Mat3 kLmsToOklab{{{0.2104542553, 0.7936177850, -0.0040720468},
                            {1.9779984951, -2.4285922050, 0.4505937099},
                            {0.0259040371, 0.7827717662, -0.8086757660}}};
constexpr Mat3 kLmsToXyz{{{1.2268798733741557, -0.5578149965554813, 0.28139105017721583},
                          {-0.04057576262431372, 1.1122868293970594, -0.07171106666151701},
                          {-0.07637294974672142, -0.4214933239627914, 1.5869240244272418}}};
constexpr Mat3 kOklabToLms{
    {{0.99999999845051981432, 0.39633779217376785678, 0.21580375806075880339},
     {1.0000000088817607767, -0.1055613423236563494, -0.063854174771705903402},
     {1.0000000546724109177, -0.089484182094965759684, -1.2914855378640917399}}};

constexpr Vec3 kD50White{0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

// Below these chromas a converted colour has no hue: the rounding noise of converting a grey
// stays far beneath them, and a visible tint stays far above.
constexpr double kLchAchromatic = 1e-4;
constexpr double kOklchAchromatic = 1e-6;
constexpr double kHslAchromatic = 1e-9;

// Transfer functions, extended to negative values by reflection.
double SrgbToLinear(double v) {
    const double a = std::abs(v);
    if (a <= 0.04045) return v / 12.92;
    return std::copysign(std::pow((a + 0.055) / 1.055, 2.4), v);
}
double LinearToSrgb(double v) {
    const double a = std::abs(v);
    if (a <= 0.0031308) return 12.92 * v;
    return std::copysign(1.055 * std::pow(a, 1.0 / 2.4) - 0.055, v);
}
double A98ToLinear(double v) { return std::copysign(std::pow(std::abs(v), 563.0 / 256.0), v); }
double LinearToA98(double v) { return std::copysign(std::pow(std::abs(v), 256.0 / 563.0), v); }
// ProPhoto RGB as a pure 1.8 gamma, without the standard's short linear segment near black:
// Chromium converts it so, and the reading shows what Chromium shows.
double ProPhotoToLinear(double v) { return std::copysign(std::pow(std::abs(v), 1.8), v); }
double LinearToProPhoto(double v) { return std::copysign(std::pow(std::abs(v), 1.0 / 1.8), v); }
constexpr double kRec2020Alpha = 1.09929682680944;
constexpr double kRec2020Beta = 0.018053968510807;
double Rec2020ToLinear(double v) {
    const double a = std::abs(v);
    if (a < kRec2020Beta * 4.5) return v / 4.5;
    return std::copysign(std::pow((a + kRec2020Alpha - 1.0) / kRec2020Alpha, 1.0 / 0.45), v);
}
double LinearToRec2020(double v) {
    const double a = std::abs(v);
    if (a <= kRec2020Beta) return 4.5 * v;
    return std::copysign(kRec2020Alpha * std::pow(a, 0.45) - (kRec2020Alpha - 1.0), v);
}

Vec3 Apply(double (*f)(double), const Vec3& v) { return {f(v[0]), f(v[1]), f(v[2])}; }

double NormalizeHue(double hue) {
    if (!std::isfinite(hue)) return 0.0;
    double h = std::fmod(hue, 360.0);
    if (h < 0.0) h += 360.0;
    return h >= 360.0 ? 0.0 : h;
}

constexpr double kDegrees = 180.0 / std::numbers::pi;

Vec3 ToPolar(const Vec3& lab) {
    const double chroma = std::hypot(lab[1], lab[2]);
    return {lab[0], chroma, NormalizeHue(std::atan2(lab[2], lab[1]) * kDegrees)};
}
Vec3 FromPolar(const Vec3& lch) {
    const double h = lch[2] / kDegrees;
    return {lch[0], lch[1] * std::cos(h), lch[1] * std::sin(h)};
}

Vec3 LabToXyzD50(const Vec3& lab) {
    const double f1 = (lab[0] + 16.0) / 116.0;
    const double f0 = lab[1] / 500.0 + f1;
    const double f2 = f1 - lab[2] / 200.0;
    const double x = f0 * f0 * f0 > kLabEpsilon ? f0 * f0 * f0 : (116.0 * f0 - 16.0) / kLabKappa;
    const double y = lab[0] > kLabKappa * kLabEpsilon ? f1 * f1 * f1 : lab[0] / kLabKappa;
    const double z = f2 * f2 * f2 > kLabEpsilon ? f2 * f2 * f2 : (116.0 * f2 - 16.0) / kLabKappa;
    return {x * kD50White[0], y * kD50White[1], z * kD50White[2]};
}
Vec3 XyzD50ToLab(const Vec3& xyz) {
    Vec3 f{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double v = xyz[i] / kD50White[i];
        f[i] = v > kLabEpsilon ? std::cbrt(v) : (kLabKappa * v + 16.0) / 116.0;
    }
    return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}
Vec3 OklabToXyz(const Vec3& lab) {
    Vec3 lms = Multiply(kOklabToLms, lab);
    for (double& c : lms) c = c * c * c;
    return Multiply(kLmsToXyz, lms);
}
Vec3 XyzToOklab(const Vec3& xyz) {
    Vec3 lms = Multiply(kXyzToLms, xyz);
    for (double& c : lms) c = std::cbrt(c);
    return Multiply(kLmsToOklab, lms);
}

// HSL and HWB are other forms of sRGB (hue in degrees, the rest 0..1).
Vec3 HslToSrgb(const Vec3& hsl) {
    const double h = NormalizeHue(hsl[0]);
    const double s = hsl[1], l = hsl[2];
    const auto f = [&](double n) {
        const double k = std::fmod(n + h / 30.0, 12.0);
        const double a = s * std::min(l, 1.0 - l);
        return l - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
    };
    return {f(0.0), f(8.0), f(4.0)};
}
/// Hue (NaN when there is none), saturation and lightness of an sRGB colour.
Vec3 SrgbToHsl(const Vec3& rgb) {
    const double max = std::max({rgb[0], rgb[1], rgb[2]});
    const double min = std::min({rgb[0], rgb[1], rgb[2]});
    const double l = (min + max) / 2.0;
    const double d = max - min;
    double h = std::nan("");
    double s = 0.0;
    if (d != 0.0) {
        s = (l == 0.0 || l == 1.0) ? 0.0 : (max - l) / std::min(l, 1.0 - l);
        if (max == rgb[0]) {
            h = (rgb[1] - rgb[2]) / d + (rgb[1] < rgb[2] ? 6.0 : 0.0);
        } else if (max == rgb[1]) {
            h = (rgb[2] - rgb[0]) / d + 2.0;
        } else {
            h = (rgb[0] - rgb[1]) / d + 4.0;
        }
        h *= 60.0;
    }
    if (s < 0.0) {  // a colour outside sRGB can give a negative saturation
        h += 180.0;
        s = -s;
    }
    return {h, s, l};
}
Vec3 HwbToSrgb(const Vec3& hwb) {
    const double w = hwb[1], b = hwb[2];
    if (w + b >= 1.0) {
        const double gray = w / (w + b);
        return {gray, gray, gray};
    }
    Vec3 rgb = HslToSrgb({hwb[0], 1.0, 0.5});
    for (double& c : rgb) c = c * (1.0 - w - b) + w;
    return rgb;
}
Vec3 SrgbToHwb(const Vec3& rgb) {
    const double hue = SrgbToHsl(rgb)[0];
    const double w = std::min({rgb[0], rgb[1], rgb[2]});
    const double b = 1.0 - std::max({rgb[0], rgb[1], rgb[2]});
    return {w + b >= 1.0 - kHslAchromatic ? std::nan("") : hue, w, b};
}

Vec3 ToXyzD65(ColorSpace space, const Vec3& c) {
    switch (space) {
        case ColorSpace::Srgb: return Multiply(kLinearSrgbToXyz, Apply(SrgbToLinear, c));
        case ColorSpace::SrgbLinear: return Multiply(kLinearSrgbToXyz, c);
        case ColorSpace::DisplayP3: return Multiply(kLinearP3ToXyz, Apply(SrgbToLinear, c));
        case ColorSpace::DisplayP3Linear: return Multiply(kLinearP3ToXyz, c);
        case ColorSpace::A98Rgb: return Multiply(kLinearA98ToXyz, Apply(A98ToLinear, c));
        case ColorSpace::ProPhotoRgb:
            return Multiply(kD50ToD65,
                            Multiply(kLinearProPhotoToXyzD50, Apply(ProPhotoToLinear, c)));
        case ColorSpace::Rec2020: return Multiply(kLinearRec2020ToXyz, Apply(Rec2020ToLinear, c));
        case ColorSpace::XyzD50: return Multiply(kD50ToD65, c);
        case ColorSpace::XyzD65: return c;
        case ColorSpace::Lab: return Multiply(kD50ToD65, LabToXyzD50(c));
        case ColorSpace::Lch: return Multiply(kD50ToD65, LabToXyzD50(FromPolar(c)));
        case ColorSpace::Oklab: return OklabToXyz(c);
        case ColorSpace::Oklch: return OklabToXyz(FromPolar(c));
        case ColorSpace::Hsl: return ToXyzD65(ColorSpace::Srgb, HslToSrgb(c));
        case ColorSpace::Hwb: return ToXyzD65(ColorSpace::Srgb, HwbToSrgb(c));
    }
    return c;
}

/// From XYZ (D65) into `space`; a polar space's hue is NaN where the colour has none.
Vec3 FromXyzD65(ColorSpace space, const Vec3& xyz) {
    const auto polar = [](Vec3 lch, double achromatic) {
        if (lch[1] < achromatic) lch[2] = std::nan("");
        return lch;
    };
    switch (space) {
        case ColorSpace::Srgb: return Apply(LinearToSrgb, Multiply(kXyzToLinearSrgb, xyz));
        case ColorSpace::SrgbLinear: return Multiply(kXyzToLinearSrgb, xyz);
        case ColorSpace::DisplayP3: return Apply(LinearToSrgb, Multiply(kXyzToLinearP3, xyz));
        case ColorSpace::DisplayP3Linear: return Multiply(kXyzToLinearP3, xyz);
        case ColorSpace::A98Rgb: return Apply(LinearToA98, Multiply(kXyzToLinearA98, xyz));
        case ColorSpace::ProPhotoRgb:
            return Apply(LinearToProPhoto,
                         Multiply(kXyzD50ToLinearProPhoto, Multiply(kD65ToD50, xyz)));
        case ColorSpace::Rec2020: return Apply(LinearToRec2020, Multiply(kXyzToLinearRec2020, xyz));
        case ColorSpace::XyzD50: return Multiply(kD65ToD50, xyz);
        case ColorSpace::XyzD65: return xyz;
        case ColorSpace::Lab: return XyzD50ToLab(Multiply(kD65ToD50, xyz));
        case ColorSpace::Lch:
            return polar(ToPolar(XyzD50ToLab(Multiply(kD65ToD50, xyz))), kLchAchromatic);
        case ColorSpace::Oklab: return XyzToOklab(xyz);
        case ColorSpace::Oklch: return polar(ToPolar(XyzToOklab(xyz)), kOklchAchromatic);
        case ColorSpace::Hsl: return SrgbToHsl(FromXyzD65(ColorSpace::Srgb, xyz));
        case ColorSpace::Hwb: return SrgbToHwb(FromXyzD65(ColorSpace::Srgb, xyz));
    }
    return xyz;
}

bool IsSrgbForm(ColorSpace space) {
    return space == ColorSpace::Srgb || space == ColorSpace::Hsl || space == ColorSpace::Hwb;
}

// Channels that stand for the same thing in different spaces: a missing one carries over.
enum class Analogue : std::uint8_t {
    None,
    Red,
    Green,
    Blue,
    Lightness,
    Colorfulness,
    Hue,
    OpponentA,
    OpponentB
};

Analogue AnalogueOf(ColorSpace space, std::size_t channel) {
    switch (space) {
        case ColorSpace::Lab:
        case ColorSpace::Oklab:
            return std::array{Analogue::Lightness, Analogue::OpponentA,
                              Analogue::OpponentB}[channel];
        case ColorSpace::Lch:
        case ColorSpace::Oklch:
            return std::array{Analogue::Lightness, Analogue::Colorfulness, Analogue::Hue}[channel];
        case ColorSpace::Hsl:
            return std::array{Analogue::Hue, Analogue::Colorfulness, Analogue::Lightness}[channel];
        case ColorSpace::Hwb: return channel == 0 ? Analogue::Hue : Analogue::None;
        default: return std::array{Analogue::Red, Analogue::Green, Analogue::Blue}[channel];
    }
}

}  // namespace

int HueIndex(ColorSpace space) {
    switch (space) {
        case ColorSpace::Lch:
        case ColorSpace::Oklch: return 2;
        case ColorSpace::Hsl:
        case ColorSpace::Hwb: return 0;
        default: return -1;
    }
}

SpaceColor ConvertColor(const SpaceColor& color, ColorSpace to) {
    if (color.space == to) return color;
    Vec3 result{};
    if (IsSrgbForm(color.space) && IsSrgbForm(to)) {
        // sRGB, HSL and HWB convert among themselves without the round trip through XYZ.
        Vec3 rgb = color.space == ColorSpace::Hsl   ? HslToSrgb(color.channels)
                   : color.space == ColorSpace::Hwb ? HwbToSrgb(color.channels)
                                                    : color.channels;
        result = to == ColorSpace::Hsl   ? SrgbToHsl(rgb)
                 : to == ColorSpace::Hwb ? SrgbToHwb(rgb)
                                         : rgb;
    } else {
        result = FromXyzD65(to, ToXyzD65(color.space, color.channels));
    }
    SpaceColor out{to, result, color.alpha, {false, false, false, color.missing[3]}};
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::isnan(out.channels[i])) {  // a hue that the colour does not have
            out.channels[i] = 0.0;
            out.missing[i] = true;
        }
        if (!color.missing[i]) continue;
        const Analogue analogue = AnalogueOf(color.space, i);
        if (analogue == Analogue::None) continue;
        for (std::size_t j = 0; j < 3; ++j) {
            if (AnalogueOf(to, j) == analogue) {
                out.channels[j] = 0.0;
                out.missing[j] = true;
            }
        }
    }
    return out;
}

SpaceColor MixColors(const SpaceColor& first, double firstWeight, const SpaceColor& second,
                     double secondWeight, ColorSpace space, HueMethod hueMethod,
                     double alphaMultiplier) {
    SpaceColor a = ConvertColor(first, space);
    SpaceColor b = ConvertColor(second, space);
    // A component missing in one colour takes the other's value.
    for (std::size_t i = 0; i < 4; ++i) {
        double& va = i < 3 ? a.channels[i] : a.alpha;
        double& vb = i < 3 ? b.channels[i] : b.alpha;
        if (a.missing[i] && !b.missing[i]) {
            va = vb;
            a.missing[i] = false;
        } else if (b.missing[i] && !a.missing[i]) {
            vb = va;
            b.missing[i] = false;
        }
    }
    const int hue = HueIndex(space);
    if (hue >= 0 && !a.missing[static_cast<std::size_t>(hue)]) {
        double& h1 = a.channels[static_cast<std::size_t>(hue)];
        double& h2 = b.channels[static_cast<std::size_t>(hue)];
        h1 = NormalizeHue(h1);
        h2 = NormalizeHue(h2);
        const double delta = h2 - h1;
        switch (hueMethod) {
            case HueMethod::Shorter:
                if (delta > 180.0)
                    h1 += 360.0;
                else if (delta < -180.0)
                    h2 += 360.0;
                break;
            case HueMethod::Longer:
                if (delta > 0.0 && delta < 180.0)
                    h1 += 360.0;
                else if (delta > -180.0 && delta <= 0.0)
                    h2 += 360.0;
                break;
            case HueMethod::Increasing:
                if (delta < 0.0) h2 += 360.0;
                break;
            case HueMethod::Decreasing:
                if (delta > 0.0) h1 += 360.0;
                break;
        }
    }
    // Premultiplied interpolation: every channel but the hue is weighted by its alpha.
    const double alphaA = a.missing[3] ? 1.0 : a.alpha;
    const double alphaB = b.missing[3] ? 1.0 : b.alpha;
    SpaceColor out{space, {}, 0.0, a.missing};
    out.alpha = alphaA * firstWeight + alphaB * secondWeight;
    for (std::size_t i = 0; i < 3; ++i) {
        if (static_cast<int>(i) == hue) {
            out.channels[i] =
                NormalizeHue(a.channels[i] * firstWeight + b.channels[i] * secondWeight);
            continue;
        }
        const double mixed =
            a.channels[i] * alphaA * firstWeight + b.channels[i] * alphaB * secondWeight;
        out.channels[i] = out.alpha != 0.0 ? mixed / out.alpha : mixed;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (out.missing[i]) out.channels[i] = 0.0;
    }
    if (out.missing[3]) out.alpha = 0.0;
    out.alpha *= alphaMultiplier;
    return out;
}

Rgba ToRgba(const SpaceColor& color) {
    const SpaceColor srgb = ConvertColor(color, ColorSpace::Srgb);
    const double alpha =
        color.missing[3] || std::isnan(color.alpha) ? 0.0 : std::clamp(color.alpha, 0.0, 1.0);
    return {srgb.channels[0], srgb.channels[1], srgb.channels[2], alpha};
}

}  // namespace colvane::css
