#include "scheme/color_vision.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scheme/contrast.h"

namespace colvane {
namespace {

constexpr ColorVision kVisions[] = {ColorVision::Normal, ColorVision::Protan, ColorVision::Deutan,
                                    ColorVision::Tritan, ColorVision::Achromat};

constexpr PackedColor Hex(std::uint32_t rgb) { return SwapRedBlue(rgb); }

struct SimulatedCase {
    std::uint32_t color;  // 0xRRGGBB, as the expectations below
    std::uint32_t protan, deutan, tritan, achromat;
};

TEST(ColorVision, KnownColours) {
    // Worked out by hand from the published matrices.
    const SimulatedCase cases[] = {
        {0xFF0000, 0x5E5E0D, 0x939300, 0xFF004E, 0x7F7F7F},
        {0x00FF00, 0xF2F200, 0xDBDB29, 0x79E9FF, 0xDCDCDC},
        {0x0000FF, 0x0000FF, 0x0000FF, 0x006288, 0x4C4C4C},
        {0xC000E0, 0x4545E0, 0x6D6DDE, 0xAE5965, 0x717171},
        {0xC0D4C0, 0xD2D2C0, 0xCECEC0, 0xC4D0D6, 0xCFCFCF},
        {0x008580, 0x7E7E80, 0x717181, 0x238199, 0x777777},
        {0xFF8000, 0x96960A, 0xB2B200, 0xFF7489, 0xA3A3A3},
    };
    for (const SimulatedCase& c : cases) {
        const PackedColor color = Hex(c.color);
        EXPECT_EQ(SimulateColorVision(color, ColorVision::Normal), color);
        EXPECT_EQ(SimulateColorVision(color, ColorVision::Protan), Hex(c.protan))
            << std::hex << c.color;
        EXPECT_EQ(SimulateColorVision(color, ColorVision::Deutan), Hex(c.deutan))
            << std::hex << c.color;
        EXPECT_EQ(SimulateColorVision(color, ColorVision::Tritan), Hex(c.tritan))
            << std::hex << c.color;
        EXPECT_EQ(SimulateColorVision(color, ColorVision::Achromat), Hex(c.achromat))
            << std::hex << c.color;
    }
}

TEST(ColorVision, GreysLookTheSameToEveryone) {
    for (std::uint32_t v = 0; v < 256; ++v) {
        for (ColorVision vision : kVisions) {
            EXPECT_EQ(SimulateColorVision(PackColor(v, v, v), vision), PackColor(v, v, v))
                << v << " " << static_cast<int>(vision);
        }
    }
}

TEST(ColorVision, ModelsKeepTheirInvariantsOverTheWholeCube) {
    // Every 7th level of each channel: 37^3 colours.
    for (std::uint32_t r = 0; r < 256; r += 7) {
        for (std::uint32_t g = 0; g < 256; g += 7) {
            for (std::uint32_t b = 0; b < 256; b += 7) {
                const PackedColor color = PackColor(r, g, b);
                // Red-green dichromats cannot tell red from green: both channels come out equal.
                for (ColorVision vision : {ColorVision::Protan, ColorVision::Deutan}) {
                    const PackedColor seen = SimulateColorVision(color, vision);
                    EXPECT_EQ(RedOf(seen), GreenOf(seen));
                }
                // Achromats see grey of the colour's own luminance, up to one level.
                const PackedColor grey = SimulateColorVision(color, ColorVision::Achromat);
                EXPECT_EQ(RedOf(grey), GreenOf(grey));
                EXPECT_EQ(GreenOf(grey), BlueOf(grey));
                EXPECT_LT(std::abs(RelativeLuminance(grey) - RelativeLuminance(color)), 0.01);
            }
        }
    }
}

}  // namespace
}  // namespace colvane
