#include "page_style/html_document.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "page_style/ascii.h"
#include "page_style/css_tokenizer.h"

namespace colvane::css {

namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// Elements that do not deepen the tree: void elements, elements whose end tag the next sibling
/// implies, and the ones the parser keeps one of.
bool IsFlatElement(std::string_view name) {
    return IsOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                          "meta", "param", "source", "track", "wbr", "keygen", "frame", "p",
                          "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "tbody",
                          "thead", "tfoot", "colgroup", "caption", "rb", "rt", "rp", "html",
                          "head", "body", "frameset"});
}

/// Elements whose content is text up to their end tag.
bool IsRawTextElement(std::string_view name) {
    return IsOneOf(name,
                   {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

}  // namespace

void LimitNesting(std::string& html) {
    const std::size_t size = html.size();
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t at = html.find(end, from);
        return at == std::string::npos ? size : at + end.size();
    };
    // Where a tag ends: its first ">" outside a quoted attribute value.
    const auto tagEnd = [&](std::size_t from) {
        char quote = 0;
        for (std::size_t i = from; i < size; ++i) {
            if (quote != 0) {
                if (html[i] == quote) quote = 0;
            } else if ((html[i] == '"' || html[i] == '\'') && html[i - 1] == '=') {
                quote = html[i];
            } else if (html[i] == '>') {
                return i + 1;
            }
        }
        return size;
    };

    std::vector<std::string> open;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t lt = html.find('<', i);
        if (lt == std::string::npos || lt + 1 >= size) break;
        if (html.compare(lt, 4, "<!--") == 0) {
            i = skipPast(lt + 4, "-->");
            continue;
        }
        const bool end = html[lt + 1] == '/';
        const std::size_t nameStart = lt + (end ? 2 : 1);
        if (nameStart >= size || !IsAsciiAlpha(html[nameStart])) {
            i = html[lt + 1] == '!' || html[lt + 1] == '?' ? skipPast(lt, ">") : lt + 1;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < size && !IsAsciiWhitespace(html[nameEnd]) && html[nameEnd] != '/' &&
               html[nameEnd] != '>') {
            ++nameEnd;
        }
        const std::string name =
            AsciiLower(std::string_view(html).substr(nameStart, nameEnd - nameStart));
        i = tagEnd(nameEnd);
        if (end) {
            const auto found = std::find(open.rbegin(), open.rend(), name);
            if (found != open.rend()) open.erase(std::prev(found.base()), open.end());
        } else if (IsRawTextElement(name)) {
            // The content ends at the first end tag of the same name.
            std::size_t at = html.find("</", i);
            while (at != std::string::npos &&
                   !EqualsIgnoringAsciiCase(std::string_view(html).substr(at + 2, name.size()),
                                            name)) {
                at = html.find("</", at + 2);
            }
            i = at == std::string::npos ? size : tagEnd(at + 2);
        } else if (name == "plaintext") {
            break;
        } else if (!IsFlatElement(name)) {
            if (open.size() < kMaxNestingDepth) {
                open.push_back(name);
            } else {
                html[lt] = ' ';
            }
        }
    }
}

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
