#include "page_style/html_document.h"

#include <algorithm>
#include <cstdlib>

namespace colvane::css {

void* HtmlDocument::Memory::Allocate(void* userdata, std::size_t size) {
    auto& memory = *static_cast<Memory*>(userdata);
    if (sizeof(Block) + size > memory.budget - memory.used) std::longjmp(memory.exceeded, 1);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block == nullptr) std::longjmp(memory.exceeded, 1);
    memory.used += sizeof(Block) + size;
    block->size = size;
    block->previous = &memory.blocks;
    block->next = memory.blocks.next;
    memory.blocks.next->previous = block;
    memory.blocks.next = block;
    return block + 1;
}

void HtmlDocument::Memory::Free(void* userdata, void* pointer) {
    if (pointer == nullptr) return;
    auto& memory = *static_cast<Memory*>(userdata);
    Block* block = static_cast<Block*>(pointer) - 1;
    memory.used -= sizeof(Block) + block->size;
    block->previous->next = block->next;
    block->next->previous = block->previous;
    std::free(block);
}

void HtmlDocument::Memory::FreeAll() {
    while (blocks.next != &blocks) Free(this, blocks.next + 1);
}

GumboOutput* HtmlDocument::ParseWithinBudget(const char* text, std::size_t size) {
    if (setjmp(memory_.exceeded) != 0) return nullptr;
    return gumbo_parse_with_options(&options_, text, size);
}

HtmlDocument::HtmlDocument(std::string_view html) {
    options_ = kGumboDefaultOptions;
    options_.allocator = &Memory::Allocate;
    options_.deallocator = &Memory::Free;
    options_.userdata = &memory_;
    // No parse errors are wanted, and each one keeps a copy of the stack of open elements.
    options_.max_errors = 0;
    for (std::size_t size = html.size();; size /= 4) {
        memory_.budget = std::max(kParserMinimumBudget, size * kParserBytesPerInputByte);
        output_ = ParseWithinBudget(html.data(), size);
        if (output_ != nullptr) break;
        memory_.FreeAll();
        cut_ = true;
    }
}

// gumbo_destroy_output recurses through the tree; freeing the blocks directly does not.
HtmlDocument::~HtmlDocument() { memory_.FreeAll(); }

}  // namespace colvane::css
