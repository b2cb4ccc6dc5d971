#include "window/number_text.h"

#include <gtest/gtest.h>

#include <QString>

namespace colvane {
namespace {

struct NumberCase {
    const char16_t* text;
    std::optional<std::int32_t> value;
};
class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, TakesTheTextAsANumber) {
    EXPECT_EQ(ParseNumberText(QStringView(GetParam().text)), GetParam().value)
        << QString::fromUtf16(GetParam().text).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTextTest,
    ::testing::Values(
        NumberCase{u"0", 0}, NumberCase{u"255", 255}, NumberCase{u"300", 300},
        NumberCase{u"007", 7}, NumberCase{u"-5", -5}, NumberCase{u"+12", 12},
        NumberCase{u" 12", 12}, NumberCase{u"   -12", -12}, NumberCase{u"12 ", std::nullopt},
        NumberCase{u"", std::nullopt}, NumberCase{u" ", std::nullopt},
        NumberCase{u"-", std::nullopt}, NumberCase{u"+", std::nullopt},
        NumberCase{u"- 12", std::nullopt}, NumberCase{u"1 2", std::nullopt},
        NumberCase{u"a", std::nullopt}, NumberCase{u"12a", std::nullopt},
        NumberCase{u"\u3000"
                   u"12",
                   std::nullopt},                   // ideographic space is no blank
        NumberCase{u"\uFF11\uFF12", std::nullopt},  // full-width digits
        NumberCase{u"\t12", std::nullopt}, NumberCase{u"2147483647", 2147483647},
        NumberCase{u"-2147483648", INT32_MIN}, NumberCase{u"2147483648", std::nullopt},
        NumberCase{u"-2147483649", std::nullopt}, NumberCase{u"99999999999999999999", std::nullopt},
        NumberCase{u"$ff", 255}, NumberCase{u"$FF", 255}, NumberCase{u"  $1a", 26},
        NumberCase{u"$FFFFFFFF", -1}, NumberCase{u"$80000000", INT32_MIN},
        NumberCase{u"$000000001", 1}, NumberCase{u"$100000000", std::nullopt},
        NumberCase{u"$", std::nullopt}, NumberCase{u"-$10", std::nullopt},
        NumberCase{u"+$10", std::nullopt}, NumberCase{u"$ 10", std::nullopt},
        NumberCase{u"$fg", std::nullopt}, NumberCase{u"0x10", std::nullopt}));

}  // namespace
}  // namespace colvane
