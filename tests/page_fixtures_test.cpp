// Whole pages, from hand-written ones to pages built on real CSS frameworks, read as Chromium
// shows them. tests/pages/expected.txt holds what Chromium showed for each page; the browser is
// not needed to run the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "page_style/page_colors.h"
#include "page_style/site_files.h"
#include "tests/page_expectations.h"

namespace colvane {
namespace {

const std::filesystem::path kPages = std::filesystem::path(COLVANE_SOURCE_DIR) / "tests" / "pages";

struct PageCase {
    std::string file;
    std::array<HexColor, kRoleCount> colors{};
    int tolerance = 0;
};

void PrintTo(const PageCase& page, std::ostream* out) { *out << page.file; }

std::vector<PageCase> LoadCases() {
    std::vector<PageCase> cases;
    std::ifstream in(kPages / "expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PageCase entry;
        fields >> entry.file;
        for (HexColor& color : entry.colors) {
            std::string hex;
            fields >> hex;
            color = static_cast<HexColor>(std::strtol(hex.c_str() + 1, nullptr, 16));
        }
        fields >> entry.tolerance;
        cases.push_back(entry);
    }
    return cases;
}

using testing::ChannelDistance;
using testing::Hex;

class PageFixture : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageFixture, ReadsWhatChromiumShows) {
    const PageCase& page = GetParam();
    // The pages link sheets elsewhere in the source tree: it is their site.
    PageFile file;
    css::SiteFileSystem site(COLVANE_SOURCE_DIR);
    const PageColors read = ReadPageColorsFrom(
        file.Read(kPages / page.file), (kPages / page.file).parent_path(), false, nullptr, site);
    constexpr std::array<const char*, kRoleCount> kNames{"back", "text", "link", "vlink", "alink"};
    for (std::size_t role = 0; role < kRoleCount; ++role) {
        EXPECT_LE(ChannelDistance(read.colors[role], page.colors[role]), page.tolerance)
            << kNames[role] << ": read " << Hex(read.colors[role]) << ", Chromium shows "
            << Hex(page.colors[role]);
    }
}

std::string CaseName(const ::testing::TestParamInfo<PageCase>& param) {
    std::string name = param.param.file.substr(0, param.param.file.find('.'));
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFixture, ::testing::ValuesIn(LoadCases()), CaseName);

TEST(PageFixture, EveryPageHasAnExpectation) {
    std::vector<std::string> listed;
    for (const PageCase& page : LoadCases()) listed.push_back(page.file);
    for (const auto& entry : std::filesystem::directory_iterator(kPages)) {
        if (entry.path().extension() != ".html") continue;
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    }
}

}  // namespace
}  // namespace colvane
