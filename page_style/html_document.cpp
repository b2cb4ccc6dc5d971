#include "page_style/html_document.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace colvane::css {

namespace {

/// Chunks start at this size and double up to kLargestChunk; a block larger than a chunk gets a
/// chunk of its own.
constexpr std::size_t kFirstChunk = std::size_t{32} << 10;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;
/// gumbo's structures hold pointers, sizes and ints, nothing aligned wider.
constexpr std::size_t kAlignment = alignof(void*);

}  // namespace

void* HtmlDocument::Memory::Allocate(void* userdata, std::size_t size) {
    auto& memory = *static_cast<Memory*>(userdata);
    size = std::max(kAlignment, (size + kAlignment - 1) / kAlignment * kAlignment);
    if (size > static_cast<std::size_t>(memory.end - memory.free)) {
        const std::size_t grown = std::clamp(memory.used, kFirstChunk, kLargestChunk);
        const std::size_t chunkSize = std::max(grown, sizeof(Chunk) + size);
        if (chunkSize > memory.budget - memory.used) std::longjmp(memory.exceeded, 1);
        auto* chunk = static_cast<Chunk*>(std::malloc(chunkSize));
        if (chunk == nullptr) std::longjmp(memory.exceeded, 1);
        chunk->next = memory.chunks;
        memory.chunks = chunk;
        memory.used += chunkSize;
        memory.free = reinterpret_cast<std::byte*>(chunk + 1);
        memory.end = reinterpret_cast<std::byte*>(chunk) + chunkSize;
    }
    void* block = memory.free;
    memory.free += size;
    return block;
}

void HtmlDocument::Memory::Free(void*, void*) {}

void HtmlDocument::Memory::FreeAll() {
    while (chunks != nullptr) std::free(std::exchange(chunks, chunks->next));
    used = 0;
    free = end = nullptr;
}

GumboOutput* HtmlDocument::ParseWithinBudget(const char* text, std::size_t size) {
    if (setjmp(memory_.exceeded) != 0) return nullptr;
    return gumbo_parse_with_options(&options_, text, size);
}

HtmlDocument::HtmlDocument(std::string_view html, std::size_t pageSize) {
    options_ = kGumboDefaultOptions;
    options_.allocator = &Memory::Allocate;
    options_.deallocator = &Memory::Free;
    options_.userdata = &memory_;
    // No parse errors are wanted, and each one keeps a copy of the stack of open elements.
    options_.max_errors = 0;
    memory_.budget =
        std::min(pageSize * kParserBytesPerInputByte + kParserBaseBudget, kParserMaximumBudget);
    for (std::size_t size = html.size();; size /= 4) {
        output_ = ParseWithinBudget(html.data(), size);
        if (output_ != nullptr) break;
        memory_.FreeAll();
        cut_ = true;
    }
}

// gumbo_destroy_output would walk the tree (recursively) to free each block; the arena goes whole.
HtmlDocument::~HtmlDocument() { memory_.FreeAll(); }

}  // namespace colvane::css
