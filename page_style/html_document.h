// An HTML document parsed by gumbo, within a memory budget in proportion to the input, beyond
// which only the start of the page is parsed. (The nesting that the parser is given is bounded
// before, by FilterMarkup.)
#pragma once

#include <gumbo.h>

#include <csetjmp>
#include <cstddef>
#include <string_view>

namespace colvane::css {

/// The parser's tree takes about 20 bytes per byte of ordinary markup, up to 70 for markup made
/// only of tiny tags. Beyond this budget only the start of the page is parsed.
inline constexpr std::size_t kParserBytesPerInputByte = 24;
inline constexpr std::size_t kParserMinimumBudget = std::size_t{16} << 20;

class HtmlDocument {
  public:
    /// Parses `html`, which must outlive the document; only its start when the whole would take
    /// more memory than the budget (`cut` tells).
    explicit HtmlDocument(std::string_view html);
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;
    ~HtmlDocument();

    [[nodiscard]] const GumboOutput& output() const { return *output_; }
    [[nodiscard]] bool quirks() const {
        return output_->document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;
    }
    [[nodiscard]] bool cut() const { return cut_; }

  private:
    /// Counts the parser's memory and leaves the parse by longjmp when it goes over the budget;
    /// every block is kept in a list so that an abandoned parse can be freed. Only gumbo's C
    /// frames lie between the allocator and the setjmp, so nothing is skipped that has a
    /// destructor.
    struct Memory {
        struct alignas(std::max_align_t) Block {
            Block* previous;
            Block* next;
            std::size_t size;
        };
        std::size_t budget = 0;
        std::size_t used = 0;
        Block blocks{&blocks, &blocks, 0};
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
