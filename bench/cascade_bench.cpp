// Speed of the cascade on a framework sheet: Bootstrap 5.3 (bench/data/), parsed once, cascaded
// for html, body and the link in the states the reading computes (selectors parsed, rules
// matched, custom properties and colours computed), as ComputePageColors runs once per page.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "page_style/cascade.h"

namespace {

using colvane::css::Element;

const std::filesystem::path kBootstrap = std::filesystem::path(COLVANE_SOURCE_DIR) / "bench" /
                                         "data" / "bootstrap-5.3.9" / "bootstrap.min.css";

const colvane::css::StyleSheet& Bootstrap() {
    static const colvane::css::StyleSheet sheet = [] {
        std::ifstream file(kBootstrap);
        std::stringstream text;
        text << file.rdbuf();
        return colvane::css::ParseStyleSheet(text.str());
    }();
    return sheet;
}

/// html > (head, body > (main.container, a href)), as the reading builds a page's tree.
struct Tree {
    Element html, head, body, main, link;

    Tree() {
        html.localName = "html";
        html.attributes = {{"lang", "en"}};
        head.localName = "head";
        body.localName = "body";
        main.localName = "main";
        main.attributes = {{"class", "container"}};
        link.localName = "a";
        link.attributes = {{"href", "x.html"}};
        link.isLink = true;
        head.parent = body.parent = &html;
        html.children = {&head, &body};
        main.parent = link.parent = &body;
        body.children = {&main, &link};
    }
};

void BM_CascadeBootstrap(benchmark::State& state) {
    const Tree tree;
    colvane::css::CascadeInput input;
    input.sheets.push_back(
        {&Bootstrap(), colvane::css::CascadeOrigin::Author, colvane::ColorOrigin::StyleSheet, {}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            colvane::css::ComputePageColors(input, tree.html, tree.body, tree.link));
    }
    state.counters["rules"] = static_cast<double>(Bootstrap().rules.size());
}
BENCHMARK(BM_CascadeBootstrap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
