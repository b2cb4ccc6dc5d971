// Checks the YCbCr conversions for every input against two independent references.
//
// Away from a half, exact decimal arithmetic on integers decides the rounding: the working
// precision is far finer than the 1/1000 steps of the coefficients. At an exact decimal half the
// result depends on how the coefficients and each intermediate step round at 64 bits; there a
// reference recomputes every step exactly in quad precision and rounds it once to 64 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "scheme/color_operations.h"

namespace colvane {
namespace {

using Quad = __float128;

// One correctly rounded step: the operands are 64-bit values, so products of an integer and a
// coefficient and sums of values of similar size are exact in quad; one conversion rounds them.
long double Step(Quad exact) { return static_cast<long double>(exact); }
long double Mul(long double a, long double b) { return Step(static_cast<Quad>(a) * b); }
long double Add(long double a, long double b) { return Step(static_cast<Quad>(a) + b); }
long double Sub(long double a, long double b) { return Step(static_cast<Quad>(a) - b); }

std::int64_t RoundEven(long double v) { return static_cast<std::int64_t>(std::nearbyintl(v)); }
std::uint32_t Clamp(std::int64_t v) {
    return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Exact decimal value times 1000, rounded half-to-even only when it is no half.
struct Decimal {
    std::int64_t thousandths;
    [[nodiscard]] bool IsHalf() const { return ((thousandths % 1000) + 1000) % 1000 == 500; }
    [[nodiscard]] std::int64_t Rounded() const {
        const std::int64_t floor = (thousandths >= 0 ? thousandths : thousandths - 999) / 1000;
        return ((thousandths % 1000) + 1000) % 1000 > 500 ? floor + 1 : floor;
    }
};

TEST(YccExhaustive, RgbToYccMatchesBothReferencesForEveryColour) {
    std::int64_t halves = 0;
    for (std::uint32_t color = 0; color < (1u << 24); ++color) {
        const std::int64_t r = color & 0xFF, g = color >> 8 & 0xFF, b = color >> 16 & 0xFF;
        const PackedYcc ycc = RgbToYcc(color);
        const std::array<std::uint32_t, 3> got{ycc >> 16 & 0xFF, ycc >> 8 & 0xFF, ycc & 0xFF};
        ASSERT_EQ(ycc >> 24, 0u);
        const std::array<Decimal, 3> exact{Decimal{299 * r + 587 * g + 114 * b},
                                           Decimal{-169 * r - 332 * g + 500 * b + 128000},
                                           Decimal{500 * r - 419 * g - 81 * b + 128000}};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!exact[i].IsHalf()) {
                ASSERT_EQ(got[i], Clamp(exact[i].Rounded())) << "colour " << color << " part " << i;
                continue;
            }
            ++halves;
            const long double R = static_cast<long double>(r), G = static_cast<long double>(g),
                              B = static_cast<long double>(b);
            long double value = 0;
            switch (i) {
                case 0: value = Add(Add(Mul(R, 0.299L), Mul(G, 0.587L)), Mul(B, 0.114L)); break;
                case 1:
                    value = Add(Add(Sub(Mul(R, -0.169L), Mul(G, 0.332L)), Mul(B, 0.5L)), 128.0L);
                    break;
                default:
                    value = Add(Sub(Sub(Mul(R, 0.5L), Mul(G, 0.419L)), Mul(B, 0.081L)), 128.0L);
            }
            ASSERT_EQ(got[i], Clamp(RoundEven(value))) << "colour " << color << " part " << i;
        }
    }
    EXPECT_GT(halves, 1000);
}

TEST(YccExhaustive, YccToRgbMatchesBothReferencesForEveryInput) {
    for (std::uint32_t ycc = 0; ycc < (1u << 24); ++ycc) {
        const std::int64_t y = ycc >> 16 & 0xFF;
        const std::int64_t cb = static_cast<std::int64_t>(ycc >> 8 & 0xFF) - 128;
        const std::int64_t cr = static_cast<std::int64_t>(ycc & 0xFF) - 128;
        const PackedColor rgb = YccToRgb(ycc);
        ASSERT_EQ(rgb >> 24, 0u);
        const std::array<std::uint32_t, 3> got{RedOf(rgb), GreenOf(rgb), BlueOf(rgb)};
        const std::array<Decimal, 3> exact{Decimal{1402 * cr + 1000 * y},
                                           Decimal{1000 * y - 344 * cb - 714 * cr},
                                           Decimal{1772 * cb + 1000 * y}};
        const long double Y = static_cast<long double>(y), CB = static_cast<long double>(cb),
                          CR = static_cast<long double>(cr);
        for (std::size_t i = 0; i < 3; ++i) {
            if (!exact[i].IsHalf()) {
                ASSERT_EQ(got[i], Clamp(exact[i].Rounded())) << "ycc " << ycc << " part " << i;
                continue;
            }
            long double value = 0;
            switch (i) {
                case 0: value = Add(Mul(CR, 1.402L), Y); break;
                case 1: value = Sub(Sub(Y, Mul(CB, 0.344L)), Mul(CR, 0.714L)); break;
                default: value = Add(Mul(CB, 1.772L), Y);
            }
            ASSERT_EQ(got[i], Clamp(RoundEven(value))) << "ycc " << ycc << " part " << i;
        }
    }
}

TEST(YccExhaustive, EveryGreyRoundTrips) {
    for (std::uint32_t v = 0; v < 256; ++v) {
        const PackedYcc ycc = RgbToYcc(PackColor(v, v, v));
        ASSERT_EQ(ycc, v << 16 | 128u << 8 | 128u) << v;
        ASSERT_EQ(YccToRgb(ycc), PackColor(v, v, v)) << v;
    }
}

}  // namespace
}  // namespace colvane
