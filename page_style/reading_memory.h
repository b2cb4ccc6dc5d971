// What one reading of a page may take in memory, and what the parts of a reading cost: the
// figures that the document's element limit, the sheets' budget and the reading's reservations
// share.
#pragma once

#include <algorithm>
#include <cstddef>

namespace colvane {

/// The memory one reading may take: kReadingMemory, and kReadingMemoryPerInputByte for each byte
/// of the page and the sheets it reads.
inline constexpr std::size_t kReadingMemory = 100'000'000;
inline constexpr std::size_t kReadingMemoryPerInputByte = 10;
/// What the program itself takes, its code and libraries.
inline constexpr std::size_t kProgramMemory = std::size_t{16} << 20;

/// The page's text is held while it is read and again as the parser's input.
inline constexpr std::size_t kPageBytesHeld = 2;
/// An element of the document's tree, with its attributes.
inline constexpr std::size_t kTreeBytesPerElement = 200;
/// An element of the parser's tree, which lives beside the document's while it is built.
inline constexpr std::size_t kParserBytesPerElement = 320;
/// An element's text element in both schemes' readings, with its rating (the parser's tree is
/// gone by then where it was large).
inline constexpr std::size_t kTextBytesPerElement = 500;

/// What a reading of `inputBytes` (the page and its sheets) may take.
[[nodiscard]] constexpr std::size_t ReadingMemory(std::size_t inputBytes) {
    return kReadingMemory + inputBytes * kReadingMemoryPerInputByte;
}

/// What a page of `pageBytes` takes besides the program and its sheets when its tree keeps
/// `elements`, with their text elements where `textElements`: its text and, at the most, the
/// parser's tree beside the document's or the text elements.
[[nodiscard]] constexpr std::size_t PageMemory(std::size_t pageBytes, std::size_t elements,
                                               bool textElements) {
    const std::size_t perElement =
        kTreeBytesPerElement +
        std::max(kParserBytesPerElement, textElements ? kTextBytesPerElement : std::size_t{0});
    return pageBytes * kPageBytesHeld + elements * perElement;
}

}  // namespace colvane
