#include "html_import/candidate_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace colvane::detail {
namespace {

// Every vector width must find exactly what the byte loop finds, at every alignment, near the
// ends of a block and across the boundary between vector and tail.
TEST(CandidateSearch, VectorLoopsAgreeWithTheByteLoop) {
    std::mt19937 random(20261215);
    const std::string alphabet = "<bBoO >\r\x1A\nax<<<";
    const bool avx2 = __builtin_cpu_supports("avx2");
    for (int round = 0; round < 20000; ++round) {
        const std::size_t size = random() % 300;
        std::string data(size + 1, 'x');
        const int planted = static_cast<int>(random() % 4);
        for (char& c : data) c = (random() % 24 == 0) ? 'p' : 'q';
        for (int k = 0; k < planted && size > 0; ++k) {
            data[random() % size] = alphabet[random() % alphabet.size()];
        }
        const std::size_t from = size == 0 ? 0 : random() % (size + 1);
        const std::size_t limit = from + (size > from ? random() % (size - from + 1) : 0);
        const std::size_t end = size;
        const std::size_t expected = FindCandidateScalar(data.data(), from, limit, end);
        ASSERT_EQ(FindCandidateSse2(data.data(), from, limit, end), expected) << round;
        if (avx2) {
            ASSERT_EQ(FindCandidateAvx2(data.data(), from, limit, end), expected) << round;
        }
        ASSERT_EQ(FindCandidate(data.data(), from, limit, end), expected) << round;
    }
}

TEST(CandidateSearch, FindsEachKindOfByte) {
    struct Case {
        std::string data;
        std::size_t at;
    };
    const std::string pad(100, 'a');
    for (const Case& c : {Case{pad + "<bo", 100}, Case{pad + "<BO", 100}, Case{pad + "<bO", 100},
                          Case{pad + "< b", 100}, Case{pad + "< B", 100}, Case{pad + "\r", 100},
                          Case{pad + "\x1A", 100}, Case{pad + "<a<br<b><bo", 108},
                          Case{pad + "<b", 102}, Case{pad + "< ", 102}, Case{pad + "<  b", 104}}) {
        const std::size_t size = c.data.size();
        std::string padded = c.data + '\0';
        EXPECT_EQ(FindCandidate(padded.data(), 0, size, size), std::min(c.at, size)) << c.data;
    }
}

}  // namespace
}  // namespace colvane::detail
