// Speed of the BODY tag search on a large page that is one line (its lines end in LF alone) and
// holds no BODY tag, so that every byte must be looked at.
//
//   body_tag_reader_bench --write-page=PATH   writes the page (COLVANE_PAGE_MIB, default 1024) and
//   exits COLVANE_PAGE=PATH body_tag_reader_bench   measures on that page; without it a page is
//   written
//                                             to a temporary file first and removed afterwards
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "html_import/body_tag_reader.h"

namespace {

std::uintmax_t PageBytes() {
    const char* mib = std::getenv("COLVANE_PAGE_MIB");
    return (mib != nullptr ? std::strtoull(mib, nullptr, 10) : 1024) << 20;
}

void WritePage(const std::filesystem::path& path, std::uintmax_t bytes) {
    const std::string chunk =
        "<div class=\"entry\"><h2><a href=\"/archive/2024/notes.html\">Notes</a></h2>\n"
        "<p>Lorem ipsum dolor sit amet, <b>consectetur</b> adipiscing elit.<br>\n"
        "Sed do <em>eiusmod</em> tempor <span style=\"color:#336699\">incididunt</span> ut "
        "labore &amp; dolore magna aliqua.</p><blockquote>Ut enim ad minim veniam</blockquote>\n"
        "<ul><li>one</li><li>two</li></ul><table><tr><td>1</td><td>2</td></tr></table></div>\n";
    std::string block;
    while (block.size() < (1u << 20)) block += chunk;
    std::ofstream out(path, std::ios::binary);
    for (std::uintmax_t written = 0; written < bytes; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

std::filesystem::path page;

void BM_FindBodyTagInLargeOneLinePage(benchmark::State& state) {
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(page));
    for (auto _ : state) {
        const std::optional<std::string> tag = colvane::FindBodyTag(page);
        if (tag) state.SkipWithError("the page must hold no BODY tag");
        benchmark::DoNotOptimize(tag);
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_FindBodyTagInLargeOneLinePage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindBodyTagInMemory(benchmark::State& state) {
    std::string bytes;
    while (bytes.size() < (8u << 20))
        bytes += "<p>Lorem <b>ipsum</b> dolor<br>\n<a href=\"#x\">sit</a>\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(colvane::FindBodyTagIn(std::string_view(bytes)));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FindBodyTagInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-page=", 13) == 0) {
            WritePage(argv[i] + 13, PageBytes());
            return 0;
        }
    }
    bool temporary = false;
    if (const char* given = std::getenv("COLVANE_PAGE"); given != nullptr) {
        page = given;
    } else {
        page = std::filesystem::temp_directory_path() /
               ("colvane-bench-" + std::to_string(::getpid()) + ".html");
        WritePage(page, PageBytes());
        temporary = true;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (temporary) std::filesystem::remove(page);
    return 0;
}
