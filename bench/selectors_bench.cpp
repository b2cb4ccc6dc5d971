// Speed of selectors on a framework sheet: every style rule's selector list of Bootstrap 5.3
// (bench/data/) parsed, and every list matched against html, body and the link of a small page in
// the five states the reading computes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "page_style/css_parser.h"
#include "page_style/selectors.h"

namespace {

using colvane::css::ComponentValues;
using colvane::css::Element;
using colvane::css::InteractionState;
using colvane::css::Rule;
using colvane::css::SelectorList;

const std::filesystem::path kBootstrap = std::filesystem::path(COLVANE_SOURCE_DIR) / "bench" /
                                         "data" / "bootstrap-5.3.9" / "bootstrap.min.css";

void CollectPreludes(const std::vector<Rule>& rules, std::vector<ComponentValues>& preludes) {
    for (const Rule& rule : rules) {
        if (rule.kind == Rule::Kind::Qualified) {
            preludes.push_back(rule.prelude);
        } else if (rule.hasBlock) {
            CollectPreludes(colvane::css::ParseRuleList(rule.block), preludes);
        }
    }
}

/// The preludes of every style rule, in @media and @supports blocks too.
const std::vector<ComponentValues>& Preludes() {
    static const std::vector<ComponentValues> preludes = [] {
        std::ifstream file(kBootstrap);
        std::stringstream text;
        text << file.rdbuf();
        // The preludes' views point into the sheet, which lives as long as they do.
        static const colvane::css::StyleSheet sheet = colvane::css::ParseStyleSheet(text.str());
        std::vector<ComponentValues> found;
        CollectPreludes(sheet.rules, found);
        return found;
    }();
    return preludes;
}

void BM_ParseFrameworkSelectors(benchmark::State& state) {
    const std::vector<ComponentValues>& preludes = Preludes();
    for (auto _ : state) {
        for (const ComponentValues& prelude : preludes) {
            benchmark::DoNotOptimize(colvane::css::ParseSelectorList(prelude));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(preludes.size()));
    state.counters["rules"] = static_cast<double>(preludes.size());
}
BENCHMARK(BM_ParseFrameworkSelectors)->Unit(benchmark::kMillisecond);

Element Make(std::string name, std::vector<colvane::css::Attribute> attributes = {}) {
    Element element;
    element.localName = std::move(name);
    element.attributes = std::move(attributes);
    return element;
}

void BM_MatchFrameworkSelectors(benchmark::State& state) {
    std::vector<SelectorList> lists;
    for (const ComponentValues& prelude : Preludes()) {
        if (auto list = colvane::css::ParseSelectorList(prelude)) lists.push_back(std::move(*list));
    }
    Element html = Make("html", {{"lang", "en"}, {"data-bs-theme", "light"}});
    Element head = Make("head");
    Element body = Make("body", {{"class", "d-flex flex-column h-100"}});
    std::vector<Element> children(200, Make("div", {{"class", "container py-3"}}));
    Element link = Make("a", {{"href", "x"}});
    link.isLink = true;
    html.children = {&head, &body};
    head.parent = body.parent = &html;
    for (Element& child : children) {
        child.parent = &body;
        body.children.push_back(&child);
    }
    link.parent = &body;
    body.children.push_back(&link);

    std::vector<InteractionState> states(5, InteractionState{&link});
    states[1].visited = true;
    states[2].active = states[2].hover = states[2].focus = true;
    states[3].hover = true;
    states[4].focus = true;
    std::int64_t matched = 0;
    for (auto _ : state) {
        for (const SelectorList& list : lists) {
            for (const InteractionState& s : states) {
                matched += colvane::css::MatchSelectorList(list, html, s).has_value();
                matched += colvane::css::MatchSelectorList(list, body, s).has_value();
                matched += colvane::css::MatchSelectorList(list, link, s).has_value();
            }
        }
    }
    benchmark::DoNotOptimize(matched);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lists.size()) * 15);
    state.counters["lists"] = static_cast<double>(lists.size());
}
BENCHMARK(BM_MatchFrameworkSelectors)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
