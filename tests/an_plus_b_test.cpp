#include "page_style/an_plus_b.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace colvane::css {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct ParseCase {
    std::string_view css;
    std::optional<AnPlusB> expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.css << '"'; }

class AnPlusBTest : public testing::TestWithParam<ParseCase> {};

TEST_P(AnPlusBTest, ReadsTheArgumentAsTheBrowserDoes) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues(GetParam().css, arena);
    const std::optional<AnPlusB> anb = ParseAnPlusB(values);
    ASSERT_EQ(anb.has_value(), GetParam().expected.has_value()) << GetParam().css;
    if (anb) {
        EXPECT_EQ(anb->a, GetParam().expected->a) << GetParam().css;
        EXPECT_EQ(anb->b, GetParam().expected->b) << GetParam().css;
    }
}

// Each form the tokens can take: a keyword, an integer, a dimension whose unit holds "n" and
// perhaps "-B", an identifier ("n", "-n", "n-", "-n-5") with "+" before it or not, and B apart.
INSTANTIATE_TEST_SUITE_P(
    Forms, AnPlusBTest,
    testing::Values(ParseCase{"odd", AnPlusB{2, 1}}, ParseCase{" EVEN ", AnPlusB{2, 0}},
                    ParseCase{"3", AnPlusB{0, 3}}, ParseCase{"+5", AnPlusB{0, 5}},
                    ParseCase{"-1", AnPlusB{0, -1}}, ParseCase{"n", AnPlusB{1, 0}},
                    ParseCase{"-n", AnPlusB{-1, 0}}, ParseCase{"+n+8", AnPlusB{1, 8}},
                    ParseCase{"-n+3", AnPlusB{-1, 3}}, ParseCase{"-n + 3", AnPlusB{-1, 3}},
                    ParseCase{"2N+1", AnPlusB{2, 1}}, ParseCase{"0n+4", AnPlusB{0, 4}},
                    ParseCase{"2n-1", AnPlusB{2, -1}}, ParseCase{"2n- 1", AnPlusB{2, -1}},
                    ParseCase{"2n - 1", AnPlusB{2, -1}}, ParseCase{"2n -1", AnPlusB{2, -1}},
                    ParseCase{"2n +5", AnPlusB{2, 5}}, ParseCase{"n-2", AnPlusB{1, -2}},
                    ParseCase{"n- 1", AnPlusB{1, -1}}, ParseCase{"-n-12", AnPlusB{-1, -12}},
                    ParseCase{"-n- 1", AnPlusB{-1, -1}}, ParseCase{"-n-0", AnPlusB{-1, 0}}));

// Numbers beyond 32 bits are clamped, as the browser stores A and B.
INSTANTIATE_TEST_SUITE_P(Bounds, AnPlusBTest,
                         testing::Values(ParseCase{"99999999999n+2", AnPlusB{kMax, 2}},
                                         ParseCase{"-99999999999n+2", AnPlusB{kMin, 2}},
                                         ParseCase{"5n+99999999999", AnPlusB{5, kMax}},
                                         ParseCase{"n-99999999999", AnPlusB{1, kMin}},
                                         ParseCase{"-n- 99999999999", AnPlusB{-1, kMin}}));

INSTANTIATE_TEST_SUITE_P(
    Invalid, AnPlusBTest,
    testing::Values(ParseCase{"", std::nullopt}, ParseCase{" ", std::nullopt},
                    ParseCase{"2n- -1", std::nullopt}, ParseCase{"+ n", std::nullopt},
                    ParseCase{"- n", std::nullopt}, ParseCase{"1.0", std::nullopt},
                    ParseCase{"2.5n", std::nullopt}, ParseCase{"n-1a", std::nullopt},
                    ParseCase{"2x", std::nullopt}, ParseCase{"-2-n", std::nullopt},
                    ParseCase{"+-n", std::nullopt}, ParseCase{"odd 1", std::nullopt},
                    ParseCase{"-n-", std::nullopt}, ParseCase{"n + -1", std::nullopt},
                    // B joins An with a sign, and a sign of its own only where none comes before
                    ParseCase{"2n 5", std::nullopt}, ParseCase{"2n + +5", std::nullopt},
                    ParseCase{"n-+1", std::nullopt}, ParseCase{"n+", std::nullopt},
                    ParseCase{"f(n)", std::nullopt}, ParseCase{"(n)", std::nullopt}));

TEST(AnPlusBTest, MatchesThePositionsItNames) {
    const struct {
        AnPlusB anb;
        std::int64_t index;
        bool matches;
    } cases[] = {
        {{2, 1}, 1, true},    {{2, 1}, 2, false},    {{2, 1}, 9, true},       {{0, 3}, 3, true},
        {{0, 3}, 6, false},   {{3, 0}, 3, true},     {{3, 0}, 1, false},      {{-1, 3}, 1, true},
        {{-1, 3}, 3, true},   {{-1, 3}, 4, false},   {{-2, 5}, 1, true},      {{-2, 5}, 2, false},
        {{1, -2}, 1, true},   {{-1, -1}, 1, false},  {{2, -1}, 1, true},      {{kMax, 2}, 2, true},
        {{kMin, 2}, 2, true}, {{kMin, 2}, 1, false}, {{5, kMax}, kMax, true}, {{5, kMax}, 5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesAnPlusB(c.anb, c.index), c.matches)
            << c.anb.a << "n+" << c.anb.b << " at " << c.index;
    }
}

}  // namespace
}  // namespace colvane::css
