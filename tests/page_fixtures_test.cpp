// Whole pages, from hand-written ones to pages built on real CSS frameworks, read as Chromium
// shows them under the light and under the dark colour scheme preference.
// tests/pages/expected.txt holds what Chromium showed for each page and preference; the browser
// is not needed to run the test.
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
    std::string scheme;  // light or dark
    std::array<HexColor, kRoleCount> colors{};
    int tolerance = 0;
};

void PrintTo(const PageCase& page, std::ostream* out) { *out << page.file << ' ' << page.scheme; }

std::vector<PageCase> LoadCases() {
    std::vector<PageCase> cases;
    std::ifstream in(kPages / "expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PageCase entry;
        fields >> entry.file >> entry.scheme;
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

bool SameWithin(const std::array<HexColor, kRoleCount>& a,
                const std::array<HexColor, kRoleCount>& b, int tolerance) {
    for (std::size_t role = 0; role < kRoleCount; ++role) {
        if (ChannelDistance(a[role], b[role]) > tolerance) return false;
    }
    return true;
}

/// The expectation of the same page under the other preference.
const PageCase* OtherScheme(const std::vector<PageCase>& cases, const PageCase& page) {
    for (const PageCase& other : cases) {
        if (other.file == page.file && other.scheme != page.scheme) return &other;
    }
    return nullptr;
}

TEST_P(PageFixture, ReadsWhatChromiumShows) {
    const PageCase& page = GetParam();
    // The pages link sheets elsewhere in the source tree: it is their site.
    PageFile file;
    css::SiteFileSystem site(COLVANE_SOURCE_DIR);
    const PageSchemes schemes = ReadPageSchemesFrom(
        file.Read(kPages / page.file), (kPages / page.file).parent_path(), false, nullptr, site);
    ASSERT_TRUE(page.scheme == "light" || page.scheme == "dark") << page.scheme;
    const PageColors& read = page.scheme == "dark" ? schemes.dark : schemes.light;
    constexpr std::array<const char*, kRoleCount> kNames{"back", "text", "link", "vlink", "alink"};
    for (std::size_t role = 0; role < kRoleCount; ++role) {
        EXPECT_LE(ChannelDistance(read.colors[role], page.colors[role]), page.tolerance)
            << kNames[role] << ": read " << Hex(read.colors[role]) << ", Chromium shows "
            << Hex(page.colors[role]);
    }
    if (page.scheme == "light") {
        // The light reading alone is the one that ReadPageColorsFrom gives.
        PageFile again;
        EXPECT_EQ(ReadPageColorsFrom(again.Read(kPages / page.file),
                                     (kPages / page.file).parent_path(), false, nullptr, site)
                      .colors,
                  schemes.light.colors);
    }
    // The page has a dark scheme exactly where Chromium shows it other colours under the dark
    // preference.
    const std::vector<PageCase> cases = LoadCases();
    const PageCase* other = OtherScheme(cases, page);
    ASSERT_NE(other, nullptr) << "no expectation under the other preference";
    EXPECT_EQ(schemes.hasDarkScheme,
              !SameWithin(page.colors, other->colors, std::max(page.tolerance, other->tolerance)));
}

std::string CaseName(const ::testing::TestParamInfo<PageCase>& param) {
    std::string name =
        param.param.file.substr(0, param.param.file.find('.')) + "_" + param.param.scheme;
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
