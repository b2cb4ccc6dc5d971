// Speed of reading pages written to cost as much as their size allows: the inputs of
// bench/hostile_pages.sh made in memory (its sheets served from memory too), each read under
// both preferences as colvane-check reads it (the pages of many elements with their text
// elements too). The argument is the input's size as a percentage of the script's, so that a run
// stays short; bytes per second count the page with its sheets.
// (The script's deep_path tests the file system's path limit and has no counterpart here.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_style/page_colors.h"
#include "tests/memory_file_system.h"

namespace {

struct HostileInput {
    std::string page{};
    bool isStyleSheet = false;
    std::vector<std::pair<std::string, std::string>> files{};  // in /site
};

/// `count` copies of `text`, each "%" in it replaced by the copy's number from 1.
std::string Numbered(std::string_view text, std::int64_t count) {
    std::string out;
    for (std::int64_t i = 1; i <= count; ++i) {
        for (const char c : text) {
            if (c == '%') {
                out += std::to_string(i);
            } else {
                out += c;
            }
        }
    }
    return out;
}

/// `full` scaled to `percent`, at least 1.
std::int64_t Scaled(std::int64_t full, std::int64_t percent) {
    return std::max<std::int64_t>(1, full * percent / 100);
}

constexpr std::int64_t kFourMiB = std::int64_t{4} << 20;

HostileInput NestedOf(std::int64_t percent) {
    return {
        "<style>body:has(> :nth-child(0 of :nth-child(n of :nth-child(n of :nth-child(n of "
        ":nth-child(n of *)))))) { color: #123456 }</style><body>" +
        Numbered("<p>", Scaled(200, percent))};
}

HostileInput HasRules(std::int64_t percent) {
    const std::int64_t count = Scaled(20000, percent);
    return {"<style>" + Numbered("body:has(.q%) { color: #123456 }\n", count) + "</style><body>" +
            Numbered("<p class=\"p%\">", count)};
}

HostileInput Substring(std::int64_t percent) {
    return {"<style>body[x*=\"" + std::string(5000, 'a') +
            "b\" i] { color: #123456 }</style><body x=\"" +
            std::string(static_cast<std::size_t>(Scaled(4'000'000, percent)), 'A') + "\">"};
}

std::string SemicolonRule(std::int64_t percent, std::string_view open, std::string_view close) {
    return std::string(open) +
           std::string(static_cast<std::size_t>(Scaled(kFourMiB, percent)), ';') +
           std::string(close);
}

HostileInput Semicolons(std::int64_t percent) {
    std::string page;
    for (int i = 0; i < 8; ++i) page += SemicolonRule(percent, "<style>body {", "}</style>");
    return {page};
}

HostileInput Rules(std::int64_t percent) {
    return {Numbered(".c%{color:#123456}", Scaled(1'000'000, percent)), true};
}

HostileInput Selectors(std::int64_t percent) {
    return {Numbered(".c%,", Scaled(1'000'000, percent)) + "body{color:#123456}", true};
}

HostileInput Linked(std::int64_t percent) {
    const std::string sheet =
        ":root { --ink: #1b1b1b; --paper: #fdfdfb; } body { color: var(--ink); background: "
        "var(--paper); }\n" +
        Numbered(
            ".c% > .item:nth-child(2n+1):not(.off), #id% .box[data-k=\"v\"] { margin: 1px "
            "0; color: rgb(10 40 80 / 50%); }\n",
            300);
    return {Numbered("<link rel=\"stylesheet\" href=\"site.css?%\">", Scaled(10000, percent)),
            false,
            {{"site.css", sheet}}};
}

HostileInput Imports(std::int64_t percent) {
    return {Numbered("@import \"big.css?%\";\n", Scaled(300, percent)),
            true,
            {{"big.css", Numbered(".c% { color: #123456; background: #fedcba }\n", 40000)}}};
}

HostileInput LinkedSemicolons(std::int64_t percent) {
    return {"<link rel=\"stylesheet\" href=\"sheet.css\">",
            false,
            {{"sheet.css", SemicolonRule(percent, "body {", "}")}}};
}

HostileInput MissingLinks(std::int64_t percent) {
    return {Numbered("<link rel=\"stylesheet\" href=\"missing%.css\">", Scaled(100000, percent))};
}

HostileInput Paragraphs(std::int64_t percent) {
    return {Numbered("<p>x</p>", Scaled(1'000'000, percent))};
}

HostileInput RulesWithElements(std::int64_t percent) {
    const std::int64_t count = Scaled(100'000, percent);
    return {"<style>" + Numbered(".c% { color: #123456 }\n", count) + "</style><body>" +
            Numbered("<p class=\"c%\">text %</p>", count)};
}

void ReadHostile(benchmark::State& state, HostileInput (*make)(std::int64_t), bool elements) {
    const HostileInput input = make(state.range(0));
    colvane::testing::MemoryFileSystem files;
    std::size_t bytes = input.page.size();
    for (const auto& [name, text] : input.files) {
        files.Write("/site/" + name, text);
        bytes += text.size();
    }
    colvane::PageReadOptions options;
    options.elements = elements;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colvane::ReadPageSchemesFrom(
            input.page, "/site", input.isStyleSheet, nullptr, files, options));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["input_bytes"] = static_cast<double>(bytes);
}

#define HOSTILE(name, make) \
    BENCHMARK_CAPTURE(ReadHostile, name, make, false)->Arg(10)->Unit(benchmark::kMillisecond)
#define HOSTILE_ELEMENTS(name, make) \
    BENCHMARK_CAPTURE(ReadHostile, name, make, true)->Arg(10)->Unit(benchmark::kMillisecond)

HOSTILE(has_nth_of, NestedOf);
HOSTILE(has_rules, HasRules);
HOSTILE(substring, Substring);
HOSTILE(semicolons_8_blocks, Semicolons);
HOSTILE(rules, Rules);
HOSTILE(selectors, Selectors);
HOSTILE(linked, Linked);
HOSTILE(imports, Imports);
HOSTILE(linked_semicolons, LinkedSemicolons);
HOSTILE(missing_links, MissingLinks);
HOSTILE_ELEMENTS(paragraphs_elements, Paragraphs);
HOSTILE_ELEMENTS(rules_elements, RulesWithElements);

}  // namespace

BENCHMARK_MAIN();
