// Speed of the CSS tokenizer and parser on framework-sized sheets: Bootstrap's minified CSS
// (argument 0), and about 250 KB written like a framework's unminified output (argument 1: custom
// properties on :root, rules with var() and calc(), utilities with !important, @media blocks,
// comments).
//
//   COLVANE_CSS=PATH css_parser_bench   measures on that sheet instead of Bootstrap
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "page_style/css_parser.h"
#include "page_style/css_tokenizer.h"

namespace {

// Writes a :root block of custom properties, then appends numbered groups of rules until the text
// reaches 250,000 bytes; the size is checked only before each group, so the last group can carry
// it past that.
std::string GeneratedSheet() {
    std::string css =
        "/*!\n * A framework-like sheet, generated for measuring.\n */\n:root,\n[data-theme=light] "
        "{\n";
    const char* colors[] = {"primary", "secondary", "success", "info", "warning", "danger",
                            "light", "dark"};
    // Each of the eight names adds four custom properties, so the :root block holds 32 of them
    // before the four shared ones after the loop.
    for (const char* c : colors) {
        css += std::string("  --fw-") + c + ": #0d6efd;\n  --fw-" + c + "-rgb: 13, 110, 253;\n  --fw-" +
               c + "-text-emphasis: #052c65;\n  --fw-" + c + "-bg-subtle: #cfe2ff;\n";
    }
    css += "  --fw-font-sans-serif: system-ui, -apple-system, \"Segoe UI\", Roboto, sans-serif;\n"
           "  --fw-body-color: #212529;\n  --fw-body-bg: #fff;\n  --fw-link-color-rgb: 13, 110, "
           "253;\n}\n";
    // The number makes each group's selectors differ: the first group writes .btn-0, .card-0,
    // .text-bg-0 and .link-0.
    int n = 0;
    while (css.size() < 250'000) {
        const std::string i = std::to_string(n++);
        css += ".btn-" + i + " {\n  --fw-btn-color: #fff;\n  --fw-btn-bg: #0d6efd;\n"
               "  --fw-btn-hover-bg: #0b5ed7;\n  --fw-btn-focus-shadow-rgb: 49, 132, 253;\n}\n"
               ".card-" + i + " > .list-group:first-child, .card-" + i +
               " .nav-link:not(.active):hover {\n  display: flex;\n  padding: "
               "var(--fw-card-spacer-y) calc(var(--fw-card-spacer-x) * .5);\n  color: "
               "rgba(var(--fw-link-color-rgb), var(--fw-link-opacity, 1));\n  "
               "border-top-left-radius: calc(var(--fw-border-radius) - 1px);\n  "
               "background-image: url(\"data:image/svg+xml,%3csvg xmlns='http://www.w3.org/2000/"
               "svg'%3e%3c/svg%3e\");\n  transition: color .15s ease-in-out, "
               "background-color .15s ease-in-out;\n}\n"
               ".text-bg-" + i + " {\n  color: #fff !important;\n  background-color: "
               "RGBA(var(--fw-primary-rgb), var(--fw-bg-opacity, 1)) !important;\n}\n"
               "a[href^=\"http\"]:is(.link-" + i + ", .nav-" + i + ")::after { content: \"\\2197\"; }\n";
        // n is incremented before this test, so the first extra block comes with the group whose i
        // is "9" (n is then 10), and one follows every tenth group after that.
        if (n % 10 == 0) {
            css += "@media (min-width: 768px) {\n  .col-md-" + i +
                   " {\n    flex: 0 0 auto;\n    width: 33.33333333%;\n  }\n  .offset-md-" + i +
                   " {\n    margin-left: 8.33333333%;\n  }\n}\n"
                   "@supports (position: sticky) { .sticky-" + i +
                   " { position: sticky; top: 0; z-index: 1020; } }\n"
                   "/* utilities " + i + " */\n";
        }
    }
    return css;
}

// Reads the file whole and unchanged; a path that cannot be opened yields an empty string, which
// Sheet reports.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Both texts are built once per process, on the first call, and shared by every benchmark;
// argument 0 picks the framework sheet and any other the generated one. An empty sheet marks the
// benchmark as failed, and its timing loop then does not run.
const std::string& Sheet(benchmark::State& state) {
    static const std::string framework = [] {
        const char* path = std::getenv("COLVANE_CSS");
        return ReadFile(path != nullptr ? path
                                        : COLVANE_SOURCE_DIR "/bench/data/bootstrap-5.3.9/bootstrap.min.css");
    }();
    static const std::string generated = GeneratedSheet();
    const std::string& sheet = state.range(0) == 0 ? framework : generated;
    state.SetLabel(state.range(0) == 0 ? "framework" : "generated");
    if (sheet.empty()) state.SkipWithError("no sheet to read");
    return sheet;
}

void BM_Tokenize(benchmark::State& state) {
    const std::string& css = Sheet(state);
    for (auto _ : state) {
        // A fresh arena each iteration keeps one run's token text from piling up into the next,
        // and its setup is timed with the tokenizing.
        colvane::css::TextArena arena;
        benchmark::DoNotOptimize(colvane::css::Tokenize(css, arena));
    }
    // Bytes per second are counted against the sheet's full size, so the two arguments can be
    // compared despite their different lengths.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(css.size()));
}
BENCHMARK(BM_Tokenize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ParseStyleSheet(benchmark::State& state) {
    const std::string& css = Sheet(state);
    for (auto _ : state) benchmark::DoNotOptimize(colvane::css::ParseStyleSheet(css));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(css.size()));
}
BENCHMARK(BM_ParseStyleSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A qualified rule's block is parsed as declarations; any other rule with a block, such as @media
// or @supports, is parsed as a rule list and counted recursively; a rule without a block adds
// nothing.
std::size_t CountDeclarations(const std::vector<colvane::css::Rule>& rules) {
    std::size_t count = 0;
    for (const colvane::css::Rule& rule : rules) {
        if (rule.kind == colvane::css::Rule::Kind::Qualified) {
            count += colvane::css::ParseDeclarationList(rule.block).size();
        } else if (rule.hasBlock) {
            count += CountDeclarations(colvane::css::ParseRuleList(rule.block));
        }
    }
    return count;
}

/// The sheet, then every rule's declarations, as a cascade reads them.
void BM_ParseStyleSheetAndDeclarations(benchmark::State& state) {
    const std::string& css = Sheet(state);
    for (auto _ : state) {
        // The sheet is parsed again on each iteration, so this time includes the whole parse, not
        // the declarations alone.
        const colvane::css::StyleSheet sheet = colvane::css::ParseStyleSheet(css);
        benchmark::DoNotOptimize(CountDeclarations(sheet.rules));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(css.size()));
}
BENCHMARK(BM_ParseStyleSheetAndDeclarations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// The generated main runs every benchmark registered above, each once per argument; COLVANE_CSS is
// read only in Sheet, at first use.
BENCHMARK_MAIN();
