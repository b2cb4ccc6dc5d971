// The inner loop of the BODY tag search: where in a block the next byte that matters stands.
#pragma once

#include <cstddef>

namespace colvane::detail {

inline constexpr char kCr = '\r';
inline constexpr char kEndOfFile = '\x1A';  // Ctrl-Z

/// Upper-cases a to z only; every other byte stays.
[[nodiscard]] constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

/// The first index in [from, limit) that holds CR or Ctrl-Z, or starts "<BO" or "< B" in either
/// case (the start of every "<BODY" and "< BODY"); `limit` when there is none. Bytes up to `end`
/// (at least `limit`) may be read. Uses the widest vectors the processor has.
[[nodiscard]] std::size_t FindCandidate(const char* data, std::size_t from, std::size_t limit,
                                        std::size_t end);

// The variants behind FindCandidate, for tests that compare them.
[[nodiscard]] std::size_t FindCandidateScalar(const char* data, std::size_t from, std::size_t limit,
                                              std::size_t end);
[[nodiscard]] std::size_t FindCandidateSse2(const char* data, std::size_t from, std::size_t limit,
                                            std::size_t end);
[[nodiscard]] std::size_t FindCandidateAvx2(const char* data, std::size_t from, std::size_t limit,
                                            std::size_t end);

}  // namespace colvane::detail
