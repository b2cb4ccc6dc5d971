// FixContrast on full-colour schemes of the kinds web pages use: one benchmark per scheme, each
// call on a fresh copy, so nothing carries over from one call to the next.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "scheme/contrast_fix.h"

namespace {

struct NamedScheme {
    const char* name;
    std::array<std::uint32_t, 5> colors;  // 0xRRGGBB: back, text, link, vlink, alink
};

constexpr NamedScheme kSchemes[] = {
    {"default", {0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0}},
    {"classic_web", {0xFFFFFF, 0x000000, 0x0000FF, 0x800080, 0xFF0000}},
    {"grey_text_blue_links", {0xFFFFFF, 0x595959, 0x0000FF, 0x0000FF, 0x0000FF}},
    {"dark_editor", {0x1E1E1E, 0xD4D4D4, 0x569CD6, 0xC586C0, 0xCE9178}},
    {"black_classic_links", {0x000000, 0xFFFFFF, 0x0000FF, 0x800080, 0xFF0000}},
    {"solarized_dark", {0x002B36, 0x839496, 0x268BD2, 0x6C71C4, 0xD33682}},
    {"mid_grey", {0x808080, 0x000000, 0x0000EE, 0x551A8B, 0xEE0000}},
    {"already_met", {0xFFFFFF, 0x000000, 0x0066CC, 0x0066CC, 0x0066CC}},
    {"cream_paper", {0xFDF6E3, 0x657B83, 0x268BD2, 0x6C71C4, 0xD33682}},
    {"saturated_links", {0xFFFFFF, 0x333333, 0xFF0000, 0x00FF00, 0x0000FF}},
    {"pastel", {0xE0E0FF, 0x8080A0, 0xA0A0FF, 0xC0A0FF, 0xFFA0A0}},
    {"navy", {0x000080, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF}},
};

colvane::ColorScheme Make(const NamedScheme& named) {
    colvane::ColorScheme scheme;
    for (std::size_t i = 0; i < colvane::kRoleCount; ++i) {
        colvane::SetRoleHex(scheme, colvane::kRoles[i],
                            static_cast<colvane::HexColor>(named.colors[i]));
    }
    colvane::ClampColors(scheme);
    return scheme;
}

void BM_FixContrast(benchmark::State& state, const NamedScheme& named) {
    const colvane::ColorScheme original = Make(named);
    for (auto _ : state) {
        colvane::ColorScheme scheme = original;
        benchmark::DoNotOptimize(colvane::FixContrast(scheme));
        benchmark::DoNotOptimize(scheme);
    }
}

const bool registered = [] {
    for (const NamedScheme& named : kSchemes) {
        benchmark::RegisterBenchmark(named.name, BM_FixContrast, named)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
