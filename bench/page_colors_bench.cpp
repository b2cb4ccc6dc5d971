// Speed of reading a page's colours: a 200 KB page that links Bootstrap 5.3's style sheet
// (bench/data/), read whole each time (HTML parse, both sheets parsed, the cascade for the five
// states), and the same with the sheet kept in a StyleSheetCache between readings, as the
// command-line checker keeps it for a whole site; each under the light preference alone and
// under both preferences (the page and its sheets parsed once, the cascade run twice); and the
// encoding check that a page declaring none adds to its reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "page_style/page_colors.h"
#include "page_style/text_encoding.h"

namespace {

const std::filesystem::path kBootstrap = std::filesystem::path(COLVANE_SOURCE_DIR) / "bench" /
                                         "data" / "bootstrap-5.3.9" / "bootstrap.min.css";

/// A page of about `bytes` bytes of ordinary Bootstrap markup that links the sheet at `sheet`.
std::string MakePage(std::size_t bytes, const std::string& sheet = kBootstrap.string()) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Bench</title>\n"
        "<link rel=\"stylesheet\" href=\"" +
        sheet +
        "\">\n<style>.lead{color:#495057}</style></head>\n<body>\n<nav class=\"navbar "
        "navbar-expand-lg bg-body-tertiary\"><div class=\"container-fluid\"><a "
        "class=\"navbar-brand\" href=\"#\">Site</a></div></nav>\n<main class=\"container\">\n";
    const std::string card =
        "<div class=\"card mb-3\"><div class=\"card-body\"><h5 class=\"card-title\">Card "
        "title</h5><p class=\"card-text\">Some quick example text to build on the card title "
        "and make up the bulk of the card's content, with <a href=\"/more.html\" "
        "class=\"card-link\">a link</a> and <strong>strong words</strong>.</p><button "
        "type=\"button\" class=\"btn btn-primary\">Go somewhere</button></div></div>\n";
    while (page.size() < bytes) page += card;
    page += "</main>\n<script>document.title = 'never run';</script>\n</body></html>\n";
    return page;
}

/// The page in a folder of its own beside a copy of the sheet: a page read from its file may only
/// link sheets inside its site, which the source tree need not be.
class PageFile {
  public:
    PageFile() : folder_(MakeFolder()) {
        std::filesystem::copy_file(kBootstrap, folder_ / "bootstrap.min.css",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(path(), std::ios::binary) << MakePage(200 * 1024, "bootstrap.min.css");
    }
    ~PageFile() { std::filesystem::remove_all(folder_); }
    std::filesystem::path path() const { return folder_ / "page.html"; }

    /// Whether the reading reads the sheet; else the benchmark stops with an error, as it would
    /// measure something else.
    bool ReadsItsSheet(benchmark::State& state) const {
        if (colvane::ReadPageColors(path()).notes.list().empty()) return true;
        state.SkipWithError("the page's style sheet was not read");
        return false;
    }

  private:
    /// A new folder of its own, so that runs at the same time do not meet.
    static std::filesystem::path MakeFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "colvane_page_bench.XXXXXX");
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch folder");
        return name;
    }

    std::filesystem::path folder_;
};

void BM_ReadPageWithBootstrap(benchmark::State& state) {
    const PageFile page;
    if (!page.ReadsItsSheet(state)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colvane::ReadPageColors(page.path()));
    }
}
BENCHMARK(BM_ReadPageWithBootstrap)->Unit(benchmark::kMillisecond);

void BM_ReadPageWithCachedBootstrap(benchmark::State& state) {
    const PageFile page;
    if (!page.ReadsItsSheet(state)) return;
    colvane::StyleSheetCache cache;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colvane::ReadPageColors(page.path(), &cache));
    }
}
BENCHMARK(BM_ReadPageWithCachedBootstrap)->Unit(benchmark::kMillisecond);

void BM_ReadPageSchemesWithBootstrap(benchmark::State& state) {
    const PageFile page;
    if (!page.ReadsItsSheet(state)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colvane::ReadPageSchemes(page.path()));
    }
}
BENCHMARK(BM_ReadPageSchemesWithBootstrap)->Unit(benchmark::kMillisecond);

void BM_ReadPageSchemesWithCachedBootstrap(benchmark::State& state) {
    const PageFile page;
    if (!page.ReadsItsSheet(state)) return;
    colvane::StyleSheetCache cache;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colvane::ReadPageSchemes(page.path(), &cache));
    }
}
BENCHMARK(BM_ReadPageSchemesWithCachedBootstrap)->Unit(benchmark::kMillisecond);

/// A site's small page (about 4 KB) that links Bootstrap, read with the sheet kept in a cache as
/// the checker keeps it for a whole site: pages per second of CPU time.
void BM_SitePageSchemesWithCachedBootstrap(benchmark::State& state) {
    std::string page = MakePage(0);
    const std::string paragraph =
        "<p>Colour contrast decides whether a page can be read at all, with <a "
        "href=\"other.html\">a link</a>, <em>emphasis</em> and <code>code</code>.</p>\n";
    while (page.size() < 4 * 1024) page += paragraph;
    colvane::StyleSheetCache cache;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colvane::ReadPageSchemesFrom(page, "/", false, &cache));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SitePageSchemesWithCachedBootstrap)->Unit(benchmark::kMicrosecond);

/// What a page that declares no encoding adds to its reading: the check that all of its 200 KB is
/// valid UTF-8, with one character beyond ASCII near its end.
void BM_EncodingOfUndeclaredPage(benchmark::State& state) {
    std::string page = MakePage(200 * 1024);
    const std::string meta = "<meta charset=\"utf-8\">";
    page.erase(page.find(meta), meta.size());
    page.insert(page.size() - 20, "\xC3\xA9");
    for (auto _ : state) benchmark::DoNotOptimize(colvane::css::PageEncoding(page));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_EncodingOfUndeclaredPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
