// An HTML document parsed by gumbo, within a memory budget in proportion to the input, beyond
// which only the start of the page is parsed. (The nesting that the parser is given is bounded
// before, by FilterMarkup.)
#pragma once

#include <gumbo.h>

#include <csetjmp>
#include <cstddef>
#include <string_view>

namespace colvane::css {

/// The parser's memory budget: its tree takes about 16 bytes per byte of an ordinary page (after
/// FilterMarkup), up to 50 for markup made only of tiny tags. The budget is 10 bytes per byte and
/// 64 MiB beside: a page of 150,000 tiny elements is parsed whole, and the parse stays near the
/// bound a whole reading keeps to (10 bytes per byte and 100 MB). Beyond the budget only the
/// start of the page is parsed.
inline constexpr std::size_t kParserBytesPerInputByte = 10;
inline constexpr std::size_t kParserBaseBudget = std::size_t{64} << 20;
inline constexpr std::size_t kParserMaximumBudget = std::size_t{256} << 20;

class HtmlDocument {
  public:
    /// Parses `html`, which must outlive the document, with the budget for a page of
    /// `pageSize` bytes; only its start when the whole would take more (`cut` tells).
    HtmlDocument(std::string_view html, std::size_t pageSize);
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;
    ~HtmlDocument();

    [[nodiscard]] const GumboOutput& output() const { return *output_; }
    [[nodiscard]] bool quirks() const {
        return output_->document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;
    }
    [[nodiscard]] bool cut() const { return cut_; }
    /// The memory the parser's tree takes.
    [[nodiscard]] std::size_t memoryUsed() const { return memory_.used; }

  private:
    /// The parser's memory: an arena that hands out blocks from chunks and frees them all at
    /// once (the parser frees little before the end: what it allocates in all is about 1.1 times
    /// what it holds at its peak). It leaves the parse by longjmp when the chunks would go over the
    /// budget; only gumbo's C frames lie between the allocator and the setjmp, so nothing is
    /// skipped that has a destructor.
    struct Memory {
        struct alignas(std::max_align_t) Chunk {
            Chunk* next;
        };
        std::size_t budget = 0;
        std::size_t used = 0;  // the chunks' sizes
        Chunk* chunks = nullptr;
        std::byte* free = nullptr;
        std::byte* end = nullptr;
        std::jmp_buf exceeded{};

        static void* Allocate(void* userdata, std::size_t size);
        static void Free(void* userdata, void* pointer);
        void FreeAll();
    };

    GumboOutput* ParseWithinBudget(const char* text, std::size_t size);

    GumboOptions options_{};
    Memory memory_;
    GumboOutput* output_ = nullptr;
    bool cut_ = false;
};

}  // namespace colvane::css
