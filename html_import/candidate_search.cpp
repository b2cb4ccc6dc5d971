#include "html_import/candidate_search.h"

#include <immintrin.h>

#include <cstdint>

namespace colvane::detail {
namespace {

bool StartsTag(const char* p, std::size_t available) {
    if (available < 3 || p[0] != '<') return false;
    return (Upper(p[1]) == 'B' && Upper(p[2]) == 'O') || (p[1] == ' ' && Upper(p[2]) == 'B');
}

}  // namespace

std::size_t FindCandidateScalar(const char* data, std::size_t i, std::size_t limit,
                                std::size_t end) {
    for (; i < limit; ++i) {
        const char c = data[i];
        if (c == kCr || c == kEndOfFile || StartsTag(data + i, end - i)) return i;
    }
    return limit;
}

// A whole vector of positions is tested on three loads, each shifted by one more byte, so that the
// frequent "<" of HTML, and even "<b>" or "<br>", rarely leave the vector loop.
std::size_t FindCandidateSse2(const char* data, std::size_t from, std::size_t limit,
                              std::size_t end) {
    const __m128i less = _mm_set1_epi8('<');
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i eof = _mm_set1_epi8(kEndOfFile);
    const __m128i lowerB = _mm_set1_epi8('b');
    const __m128i lowerO = _mm_set1_epi8('o');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i blank = _mm_set1_epi8(' ');
    auto mask = [&](const char* p) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i third =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)), caseBit);
        const __m128i tag = _mm_or_si128(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(second, caseBit), lowerB),
                          _mm_cmpeq_epi8(third, lowerO)),
            _mm_and_si128(_mm_cmpeq_epi8(second, blank), _mm_cmpeq_epi8(third, lowerB)));
        const __m128i hit =
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(first, less), tag),
                         _mm_or_si128(_mm_cmpeq_epi8(first, cr), _mm_cmpeq_epi8(first, eof)));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    std::size_t i = from;
    while (i + 34 <= end && i + 32 <= limit) {
        const unsigned low = mask(data + i);
        const unsigned high = mask(data + i + 16);
        if ((low | high) != 0) {
            return i + static_cast<std::size_t>(__builtin_ctz(low | high << 16));
        }
        i += 32;
    }
    return FindCandidateScalar(data, i, limit, end);
}

__attribute__((target("avx2"))) std::size_t FindCandidateAvx2(const char* data, std::size_t from,
                                                              std::size_t limit, std::size_t end) {
    const __m256i less = _mm256_set1_epi8('<');
    const __m256i cr = _mm256_set1_epi8(kCr);
    const __m256i eof = _mm256_set1_epi8(kEndOfFile);
    const __m256i lowerB = _mm256_set1_epi8('b');
    const __m256i lowerO = _mm256_set1_epi8('o');
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    const __m256i blank = _mm256_set1_epi8(' ');
    auto mask = [&](const char* p) __attribute__((target("avx2"))) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i third =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2)), caseBit);
        const __m256i tag = _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(second, caseBit), lowerB),
                             _mm256_cmpeq_epi8(third, lowerO)),
            _mm256_and_si256(_mm256_cmpeq_epi8(second, blank), _mm256_cmpeq_epi8(third, lowerB)));
        const __m256i hit = _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(first, less), tag),
            _mm256_or_si256(_mm256_cmpeq_epi8(first, cr), _mm256_cmpeq_epi8(first, eof)));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
    };
    std::size_t i = from;
    while (i + 66 <= end && i + 64 <= limit) {
        const std::uint64_t low = mask(data + i);
        const std::uint64_t high = mask(data + i + 32);
        if ((low | high) != 0) {
            return i + static_cast<std::size_t>(__builtin_ctzll(low | high << 32));
        }
        i += 64;
    }
    return FindCandidateSse2(data, i, limit, end);
}

std::size_t FindCandidate(const char* data, std::size_t from, std::size_t limit, std::size_t end) {
    using Finder = std::size_t (*)(const char*, std::size_t, std::size_t, std::size_t);
    static const Finder finder = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? FindCandidateAvx2 : FindCandidateSse2;
    }();
    return finder(data, from, limit, end);
}

}  // namespace colvane::detail
