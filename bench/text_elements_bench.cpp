// Speed of listing a page's text elements: a page of about a thousand elements on Bootstrap 5.3
// (bench/data/), read under both preferences with the elements asked for, the sheet kept in a
// StyleSheetCache as the checker keeps it for a site; beside it the same page without elements,
// and hostile pages: very many elements, deep nesting, and very many rules.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "page_style/page_colors.h"
#include "page_style/sheet_loader.h"

namespace {

const std::filesystem::path kBootstrapFolder =
    std::filesystem::path(COLVANE_SOURCE_DIR) / "bench" / "data" / "bootstrap-5.3.9";

/// About `elements` elements of Bootstrap components: navigation, alerts, list groups, tables
/// and forms, each block a dozen elements or so.
std::string BootstrapPage(int elements) {
    std::string page =
        "<!doctype html><html lang=en data-bs-theme=auto><head><meta charset=utf-8>"
        "<meta name=color-scheme content='light dark'>"
        "<link rel=stylesheet href=bootstrap.min.css></head><body class=bg-body>"
        "<header class='navbar navbar-dark bg-dark'><a class=navbar-brand href=/>Brand</a>"
        "<ul class=navbar-nav><li class=nav-item><a class='nav-link active' href=/a>Home</a>"
        "</li></ul></header><main class=container>";
    int count = 14;
    for (int block = 0; count < elements; ++block) {
        const std::string n = std::to_string(block);
        page += "<section class='my-3' id=s" + n + "><h2 class=h4>Section " + n + "</h2>" +
                "<div class='alert alert-warning' role=alert>Careful <a class=alert-link "
                "href=#x>here</a>.</div><ul class=list-group><li class=list-group-item>One</li>"
                "<li class='list-group-item active'>Two</li><li class='list-group-item "
                "disabled'>Three</li></ul><table class='table table-striped'><tr><th>Name</th>"
                "<td>Value <span class='badge text-bg-secondary'>new</span></td></tr></table>"
                "<p class='text-body-secondary small'>Muted <em>note</em> " +
                n + "</p><button class='btn btn-outline-primary'>Act</button></section>";
        count += 19;
    }
    page += "</main><footer class='py-3 text-center'>End</footer></body></html>";
    return page;
}

colvane::PageSchemes Read(const std::string& page, colvane::StyleSheetCache* cache, bool elements) {
    return colvane::ReadPageSchemesFrom(page, kBootstrapFolder, false, cache,
                                        colvane::css::DiskFileSystem(),
                                        {.elements = elements, .name = {}});
}

void BM_TextElementsOnBootstrap(benchmark::State& state) {
    const std::string page = BootstrapPage(static_cast<int>(state.range(0)));
    const bool elements = state.range(1) != 0;
    colvane::StyleSheetCache cache;
    std::size_t listed = 0;
    for (auto _ : state) {
        const colvane::PageSchemes read = Read(page, &cache, elements);
        listed = read.light.elements.size() + read.dark.elements.size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["texts"] = static_cast<double>(listed);
}
BENCHMARK(BM_TextElementsOnBootstrap)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

/// `count` paragraphs in a flat body.
std::string ManyElements(int count) {
    std::string page = "<!doctype html><style>p:nth-child(odd){color:#333}</style><body>";
    for (int i = 0; i < count; ++i) page += "<p class=c" + std::to_string(i % 97) + ">t</p>";
    return page;
}

/// Elements nested `depth` deep, each with text.
std::string DeepNesting(int depth) {
    std::string page = "<!doctype html><style>div div{color:#222}</style><body>";
    for (int i = 0; i < depth; ++i) page += "<div>t";
    return page;
}

/// `count` rules with distinct classes and a few elements that use some of them.
std::string ManyRules(int count) {
    std::ostringstream page;
    page << "<!doctype html><style>";
    for (int i = 0; i < count; ++i)
        page << ".r" << i << " .x" << i << "{color:#" << 100 + i % 800 << "}";
    page << "</style><body>";
    for (int i = 0; i < 1000; ++i)
        page << "<div class=r" << i << "><p class=x" << i << ">t</p></div>";
    return page.str();
}

void BM_HostileElements(benchmark::State& state) {
    const std::string page = ManyElements(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Read(page, nullptr, true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HostileElements)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_HostileNesting(benchmark::State& state) {
    const std::string page = DeepNesting(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Read(page, nullptr, true));
}
BENCHMARK(BM_HostileNesting)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileRules(benchmark::State& state) {
    const std::string page = ManyRules(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Read(page, nullptr, true));
}
BENCHMARK(BM_HostileRules)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A site's page as bench/check_site.sh makes them: about 4 KB of paragraphs with links, emphasis
/// and code, linking a shared sheet of about 30 KB of rules that mostly match nothing.
class SitePage {
  public:
    SitePage() : folder_(std::filesystem::temp_directory_path() / "colvane_text_site") {
        std::filesystem::create_directories(folder_);
        std::ofstream sheet(folder_ / "site.css");
        sheet << ":root{--brand:#1d4f91;--ink:#1b1b1b;--paper:#fdfdfb}"
                 "body{margin:0;color:var(--ink);background:var(--paper);font:16px/1.5 sans-serif}"
                 "a:link{color:var(--brand)}a:hover{color:#b3261e}\n";
        for (int i = 1; i <= 300; ++i) {
            sheet << ".c" << i << " > .item:nth-child(2n+1):not(.off), #id" << i
                  << " .box[data-k=\"v" << i << "\"] { margin: " << i
                  << "px 0; border: 1px solid rgb(" << i % 255 << " 40 80 / 50%); }\n";
        }
        sheet << "@media (prefers-color-scheme: dark){body{color:#eee;background:#111}}\n";
        page_ =
            "<!doctype html><html lang=en><head><title>Page</title><link rel=stylesheet "
            "href=site.css></head><body><header><h1>Title</h1><nav><a href=a.html>A</a> "
            "<a href=b.html>B</a></nav></header><main>";
        for (int i = 0; i < 14; ++i) {
            page_ +=
                "<p>Colour contrast decides whether a page can be read at all. This "
                "paragraph stands in for the text of a real article, with <a "
                "href=other.html>a link</a>, <em>emphasis</em> and <code>code</code>, long "
                "enough to weigh what pages weigh.</p>\n";
        }
        page_ += "</main></body></html>";
    }
    ~SitePage() { std::filesystem::remove_all(folder_); }
    SitePage(const SitePage&) = delete;
    SitePage& operator=(const SitePage&) = delete;

    [[nodiscard]] colvane::PageSchemes Read(colvane::StyleSheetCache& cache, bool elements) const {
        return colvane::ReadPageSchemesFrom(page_, folder_, false, &cache,
                                            colvane::css::DiskFileSystem(),
                                            {.elements = elements, .name = {}});
    }

  private:
    std::filesystem::path folder_;
    std::string page_;
};

void BM_SitePage(benchmark::State& state) {
    const SitePage page;
    colvane::StyleSheetCache cache;
    for (auto _ : state) benchmark::DoNotOptimize(page.Read(cache, state.range(0) != 0));
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SitePage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
