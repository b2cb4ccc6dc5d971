// FixContrast on full-colour schemes of the kinds web pages use, one benchmark per scheme and
// method, each call on a fresh copy so that nothing carries over from one call to the next; and
// over 3,000 seeded random schemes plus those, each the least of three calls, for the spread:
// the median, the 99th percentile and the slowest scheme, in milliseconds of the thread's CPU
// time (the machine is shared, and wall time counts the others' work too), as counters, and the
// slowest scheme's colours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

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
    {"slowest_seen", {0x14031F, 0x5DD982, 0x4E01D9, 0xB3D6C8, 0x83CEDE}},
};

colvane::ColorScheme Make(const std::array<std::uint32_t, 5>& colors) {
    colvane::ColorScheme scheme;
    for (std::size_t i = 0; i < colvane::kRoleCount; ++i) {
        colvane::SetRoleHex(scheme, colvane::kRoles[i], static_cast<colvane::HexColor>(colors[i]));
    }
    colvane::ClampColors(scheme);
    return scheme;
}

/// The fixes measured: each method, alone and with the background moved where it must.
struct Variant {
    const char* name;
    colvane::FixMethod method;
    bool moveBackground;
};
constexpr Variant kVariants[] = {
    {"keep_hue", colvane::FixMethod::KeepHue, false},
    {"least_change", colvane::FixMethod::LeastChange, false},
    {"keep_hue_move_back", colvane::FixMethod::KeepHue, true},
    {"least_change_move_back", colvane::FixMethod::LeastChange, true},
};

colvane::ContrastFixOptions OptionsOf(const Variant& variant) {
    colvane::ContrastFixOptions options;
    options.method = variant.method;
    options.moveBackground = variant.moveBackground;
    return options;
}

void BM_Scheme(benchmark::State& state, const NamedScheme& named, const Variant& variant) {
    const colvane::ColorScheme original = Make(named.colors);
    const colvane::ContrastFixOptions options = OptionsOf(variant);
    for (auto _ : state) {
        colvane::ColorScheme scheme = original;
        benchmark::DoNotOptimize(colvane::FixContrast(scheme, options));
        benchmark::DoNotOptimize(scheme);
    }
}

/// The scheme's five colours as RRGGBB, background first.
std::string HexOf(const colvane::ColorScheme& scheme) {
    std::string text;
    for (const colvane::ColorRole role : colvane::kRoles) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x",
                      static_cast<unsigned>(colvane::SwapRedBlue(scheme.Composite(role))));
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return text;
}

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

/// The random schemes and the named ones, each fixed once; the spread of the times.
void BM_Spread(benchmark::State& state, const Variant& variant) {
    constexpr int kRandomSchemes = 3000;
    std::vector<colvane::ColorScheme> schemes;
    std::mt19937 random(20261215);
    for (int i = 0; i < kRandomSchemes; ++i) {
        std::array<std::uint32_t, 5> colors{};
        for (std::uint32_t& c : colors) c = random() & 0xFFFFFF;
        schemes.push_back(Make(colors));
    }
    for (const NamedScheme& named : kSchemes) schemes.push_back(Make(named.colors));
    const colvane::ContrastFixOptions options = OptionsOf(variant);
    std::vector<double> milliseconds;
    double slowest = -1.0;
    std::string slowestScheme;
    for (auto _ : state) {
        milliseconds.clear();
        for (const colvane::ColorScheme& original : schemes) {
            // The least of three calls: a scheduler's hiccup on the shared machine must not pass
            // for a slow scheme.
            double least = 1e300;
            for (int repeat = 0; repeat < 3; ++repeat) {
                colvane::ColorScheme scheme = original;
                const double start = ThreadMilliseconds();
                benchmark::DoNotOptimize(colvane::FixContrast(scheme, options));
                least = std::min(least, ThreadMilliseconds() - start);
            }
            milliseconds.push_back(least);
            if (milliseconds.back() > slowest) {
                slowest = milliseconds.back();
                slowestScheme = HexOf(original);
            }
        }
    }
    // The slowest scheme is named, so that it can be timed on its own.
    state.SetLabel("slowest: " + slowestScheme);
    std::sort(milliseconds.begin(), milliseconds.end());
    auto at = [&](double fraction) {
        return milliseconds[static_cast<std::size_t>(fraction *
                                                     static_cast<double>(milliseconds.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = milliseconds.back();
    state.counters["schemes"] = static_cast<double>(milliseconds.size());
}

const bool registered = [] {
    for (const Variant& variant : kVariants) {
        for (const NamedScheme& named : kSchemes) {
            benchmark::RegisterBenchmark((std::string(variant.name) + "/" + named.name).c_str(),
                                         BM_Scheme, named, variant)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string("spread/") + variant.name).c_str(), BM_Spread,
                                     variant)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
