#include "page_style/page_colors.h"

#include <fcntl.h>
#include <gumbo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "html_import/body_tag_reader.h"
#include "page_style/cascade.h"
#include "page_style/legacy_colors.h"
#include "page_style/media_queries.h"

namespace colvane {

namespace {

namespace fs = std::filesystem;
using css::CascadeInput;
using css::CascadeSheet;
using css::Element;
using css::Rgba;
using css::StyleSheet;
using css::ValueSource;

/// Elements nested deeper than this in the markup are read as text. The HTML parser looks through
/// the stack of open elements for most start tags, so unbounded nesting costs time quadratic in
/// the depth; real pages stay far below this (browsers flatten the tree at 512 levels), and what
/// lies that deep never decides the page's colours.
constexpr std::size_t kMaxNestingDepth = 256;

/// The parser's tree takes up to about 70 bytes per byte of markup made only of tiny tags. Beyond
/// this budget the page is read from its start only, so memory stays a bounded multiple of the
/// input.
constexpr std::size_t kParserBytesPerInputByte = 24;
constexpr std::size_t kParserMinimumBudget = std::size_t{16} << 20;

/// Parsed sheets that a cache keeps, counted by the length of their text (the parsed form takes a
/// few times that).
constexpr std::size_t kMaxCachedSheetText = std::size_t{64} << 20;

/// Addresses in notes are cut to this many bytes.
constexpr std::size_t kMaxNoteAddress = 80;

constexpr Rgba kWhite{1.0, 1.0, 1.0, 1.0};
/// The canvas of a page whose only colour scheme is dark, as the browser paints it.
constexpr Rgba kDarkCanvas{0x12 / 255.0, 0x12 / 255.0, 0x12 / 255.0, 1.0};

constexpr char kNoteBackgroundImage[] = "背景画像は色として扱いません";
constexpr char kNotePageCut[] = "ページが大きすぎるため先頭の一部だけ読みました";

// ---------------------------------------------------------------------------------------------
// Files

struct FileBytes {
    std::string bytes;
    bool cut = false;
};

class InputFile {
  public:
    explicit InputFile(const fs::path& path)
        : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) Fail();
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    [[nodiscard]] struct stat Status() const {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) Fail();
        return status;
    }

    /// The whole file, or its first `limit` bytes.
    FileBytes ReadAll(std::size_t limit) {
        FileBytes result;
        const struct stat status = Status();
        std::size_t capacity = std::min<std::size_t>(
            S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0, limit);
        result.bytes.resize(capacity + 1);
        std::size_t size = 0;
        for (;;) {
            if (size == result.bytes.size()) {
                if (size > limit) break;
                result.bytes.resize(std::min(std::max<std::size_t>(size * 2, 4096), limit + 1));
            }
            const ssize_t got = ::read(fd_, result.bytes.data() + size, result.bytes.size() - size);
            if (got < 0) {
                if (errno == EINTR) continue;
                Fail();
            }
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
        }
        result.cut = size > limit;
        result.bytes.resize(std::min(size, limit));
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR) Fail();
        return result;
    }

  private:
    [[noreturn]] void Fail() const { throw FileError(errno, path_); }

    fs::path path_;
    int fd_;
};

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? kReplacement : code);
    }
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

/// The text as UTF-8 by its byte order mark: UTF-8 with the mark dropped, UTF-16 decoded; bytes
/// without a mark are passed on as they are (the parsers replace what is no UTF-8).
std::string DecodeByBom(std::string bytes) {
    const auto starts = [&](std::string_view mark) { return bytes.starts_with(mark); };
    if (starts("\xEF\xBB\xBF")) return bytes.erase(0, 3);
    if (starts("\xFF\xFE")) return DecodeUtf16(std::string_view(bytes).substr(2), false);
    if (starts("\xFE\xFF")) return DecodeUtf16(std::string_view(bytes).substr(2), true);
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Addresses of linked and imported sheets

/// Where relative addresses point: a local folder, or somewhere that is not read (a web address).
struct BaseLocation {
    bool local = true;
    fs::path folder;
};

struct Target {
    enum class Kind { Local, NotLocal, None } kind = Kind::None;
    fs::path path;
};

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view TrimAsciiWhitespace(std::string_view text) {
    while (!text.empty() && IsAsciiWhitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
    return text;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

/// Resolves an address as a browser does for a page opened from a file: relative paths against
/// the base folder, "/..." from the file system's root, file: URLs on this machine; any other
/// scheme and "//host/..." are not local. Query and fragment are dropped, %XX decoded.
Target Resolve(std::string_view address, const BaseLocation& base) {
    std::string text;
    for (char c : TrimAsciiWhitespace(address)) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        text.push_back(c == '\\' ? '/' : c);
    }
    if (const std::size_t end = text.find_first_of("?#"); end != std::string::npos) {
        text.resize(end);
    }
    if (text.empty()) return {};

    std::size_t scheme = 0;
    if (IsAsciiAlpha(text[0])) {
        std::size_t i = 1;
        while (i < text.size() && (IsAsciiAlpha(text[i]) || (text[i] >= '0' && text[i] <= '9') ||
                                   text[i] == '+' || text[i] == '-' || text[i] == '.')) {
            ++i;
        }
        if (i < text.size() && text[i] == ':') scheme = i + 1;
    }
    std::string_view rest = std::string_view(text).substr(scheme);
    bool local = base.local;
    fs::path folder = base.folder;
    if (scheme != 0) {
        if (AsciiLower(std::string_view(text).substr(0, scheme)) != "file:") {
            return {Target::Kind::NotLocal, {}};
        }
        local = true;
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            const std::string host = AsciiLower(rest.substr(0, slash));
            if (!host.empty() && host != "localhost") return {Target::Kind::NotLocal, {}};
            rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
        }
        if (!rest.starts_with('/')) folder = base.local ? base.folder : fs::path("/");
    } else if (rest.starts_with("//")) {
        return {Target::Kind::NotLocal, {}};
    }
    if (!local) return {Target::Kind::NotLocal, {}};
    const fs::path decoded = PercentDecode(rest);
    const fs::path path = rest.starts_with('/') ? decoded : folder / decoded;
    return {Target::Kind::Local, path.lexically_normal()};
}

/// The base location that <base href> sets, against the page's folder.
BaseLocation ResolveBase(std::string_view address, const BaseLocation& page) {
    const Target target = Resolve(address, page);
    if (target.kind == Target::Kind::NotLocal) return {false, {}};
    if (target.kind == Target::Kind::None) return page;
    std::string_view trimmed = TrimAsciiWhitespace(address);
    trimmed = trimmed.substr(0, trimmed.find_first_of("?#"));
    if (trimmed.ends_with('/') || trimmed.ends_with('\\')) return {true, target.path};
    return {true, target.path.parent_path()};
}

/// The note for a file read only up to kMaxPageFileSize.
std::string CutNote(const std::string& name) {
    static_assert(kMaxPageFileSize == std::size_t{32} << 20, "the note names the size");
    std::string note = "大きすぎるため先頭の 32 MiB だけ読みました";
    return name.empty() ? note : note + ": " + name;
}

std::string ShortAddress(std::string_view address) {
    address = TrimAsciiWhitespace(address);
    if (address.size() <= kMaxNoteAddress) return std::string(address);
    std::size_t cut = kMaxNoteAddress;
    while (cut > 0 && (static_cast<unsigned char>(address[cut]) & 0xC0) == 0x80) --cut;
    return std::string(address.substr(0, cut)) + "…";
}

// ---------------------------------------------------------------------------------------------
// Markup nesting

bool EqualsLower(std::string_view text, std::string_view lower) {
    return css::EqualsIgnoringAsciiCase(text, lower);
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// Elements whose end tag is implied or that have no content: they do not deepen the tree.
bool IsFlatElement(std::string_view name) {
    return IsOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                          "meta", "param", "source", "track", "wbr", "p", "li", "dt", "dd",
                          "option", "optgroup", "tr", "td", "th", "tbody", "thead", "tfoot",
                          "colgroup", "caption", "rb", "rt", "rp", "frame", "keygen"});
}

/// Elements whose content is text up to their end tag.
bool IsRawTextElement(std::string_view name) {
    return IsOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed",
                          "noframes"});
}

/// Elements that the reading looks at or that change how the parser reads what follows.
bool IsKeptElement(std::string_view name) {
    return IsRawTextElement(name) ||
           IsOneOf(name, {"html", "head", "body", "link", "meta", "base", "noscript", "template",
                          "svg", "math", "plaintext", "frameset", "table", "select"});
}

/// Turns start tags nested deeper than kMaxNestingDepth into text, by a scan that follows the
/// tags the way the parser nests them for well-formed markup. Linear in the input.
void LimitNesting(std::string& html) {
    std::vector<std::string> open;
    const std::size_t size = html.size();
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t at = html.find(end, from);
        return at == std::string::npos ? size : at + end.size();
    };
    const auto tagEnd = [&](std::size_t from) {
        char quote = 0;
        for (std::size_t i = from; i < size; ++i) {
            if (quote != 0) {
                if (html[i] == quote) quote = 0;
            } else if (html[i] == '"' || html[i] == '\'') {
                if (i > from && html[i - 1] == '=') quote = html[i];
            } else if (html[i] == '>') {
                return i + 1;
            }
        }
        return size;
    };
    std::size_t i = 0;
    while (i < size) {
        const std::size_t lt = html.find('<', i);
        if (lt == std::string::npos || lt + 1 >= size) break;
        if (html.compare(lt, 4, "<!--") == 0) {
            i = skipPast(lt + 4, "-->");
            continue;
        }
        const bool end = html[lt + 1] == '/';
        std::size_t nameStart = lt + (end ? 2 : 1);
        if (nameStart >= size || !IsAsciiAlpha(html[nameStart])) {
            i = html[lt + 1] == '!' || html[lt + 1] == '?' ? skipPast(lt, ">") : lt + 1;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < size && !IsAsciiWhitespace(html[nameEnd]) && html[nameEnd] != '/' &&
               html[nameEnd] != '>') {
            ++nameEnd;
        }
        const std::string name = AsciiLower(std::string_view(html).substr(nameStart, nameEnd - nameStart));
        i = tagEnd(nameEnd);
        if (end) {
            const auto found = std::find(open.rbegin(), open.rend(), name);
            if (found != open.rend()) open.erase(std::prev(found.base()), open.end());
            continue;
        }
        if (IsRawTextElement(name)) {
            // The content ends at the first end tag of the same name.
            std::size_t at = html.find("</", i);
            while (at != std::string::npos &&
                   !EqualsLower(std::string_view(html).substr(at + 2, name.size()), name)) {
                at = html.find("</", at + 2);
            }
            i = at == std::string::npos ? size : tagEnd(at + 2);
            continue;
        }
        if (name == "plaintext") break;
        if (IsFlatElement(name)) continue;
        if (open.size() >= kMaxNestingDepth && !IsKeptElement(name)) {
            html[lt] = ' ';
            continue;
        }
        open.push_back(name);
    }
}

// ---------------------------------------------------------------------------------------------
// The HTML parser, with its memory bounded

/// Counts the parser's memory and leaves the parse by longjmp when it exceeds the budget; every
/// block is kept in a list so that an abandoned parse can be freed.
struct ParserMemory {
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
        std::size_t size;
    };
    std::size_t budget = 0;
    std::size_t used = 0;
    Block head{&head, &head, 0};
    std::jmp_buf exceeded{};

    static void* Allocate(void* userdata, std::size_t size) {
        auto& memory = *static_cast<ParserMemory*>(userdata);
        if (sizeof(Block) + size > memory.budget - memory.used) std::longjmp(memory.exceeded, 1);
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (block == nullptr) std::longjmp(memory.exceeded, 1);
        memory.used += sizeof(Block) + size;
        block->size = size;
        block->next = memory.head.next;
        block->previous = &memory.head;
        memory.head.next->previous = block;
        memory.head.next = block;
        return block + 1;
    }

    static void Free(void* userdata, void* pointer) {
        if (pointer == nullptr) return;
        auto& memory = *static_cast<ParserMemory*>(userdata);
        Block* block = static_cast<Block*>(pointer) - 1;
        memory.used -= sizeof(Block) + block->size;
        block->previous->next = block->next;
        block->next->previous = block->previous;
        std::free(block);
    }

    void FreeAll() {
        while (head.next != &head) Free(this, head.next + 1);
    }
};

GumboOutput* ParseWithin(ParserMemory& memory, const GumboOptions& options, const char* text,
                         std::size_t size) {
    if (setjmp(memory.exceeded) != 0) return nullptr;
    return gumbo_parse_with_options(&options, text, size);
}

class HtmlDocument {
  public:
    /// Parses `html`, from its start only when the whole would take too much memory.
    HtmlDocument(std::string_view html, bool& cut) {
        options_ = kGumboDefaultOptions;
        options_.allocator = &ParserMemory::Allocate;
        options_.deallocator = &ParserMemory::Free;
        options_.userdata = &memory_;
        // Parse errors are not wanted, and each one keeps a copy of the open elements.
        options_.max_errors = 0;
        for (std::size_t size = html.size();; size /= 4) {
            memory_.budget = std::max(kParserMinimumBudget, size * kParserBytesPerInputByte);
            output_ = ParseWithin(memory_, options_, html.data(), size);
            if (output_ != nullptr) break;
            memory_.FreeAll();
            memory_.used = 0;
            cut = true;
        }
    }
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;
    ~HtmlDocument() {
        // gumbo_destroy_output recurses through the tree; freeing the blocks directly does not.
        memory_.FreeAll();
    }

    [[nodiscard]] const GumboOutput& output() const { return *output_; }

  private:
    GumboOptions options_{};
    ParserMemory memory_;
    GumboOutput* output_ = nullptr;
};

const GumboVector& ChildrenOf(const GumboNode& node) {
    return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

bool IsElement(const GumboNode& node) {
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

bool IsHtml(const GumboNode& node, GumboTag tag) {
    return IsElement(node) && node.v.element.tag == tag &&
           node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

const char* AttributeOf(const GumboNode& node, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&node.v.element.attributes, name);
    return attribute == nullptr ? nullptr : attribute->value;
}

std::string LocalName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return AsciiLower(std::string_view(name.data, name.length));
}

std::string TextContent(const GumboNode& node) {
    std::string text;
    const GumboVector& children = ChildrenOf(node);
    for (unsigned i = 0; i < children.length; ++i) {
        const auto& child = *static_cast<const GumboNode*>(children.data[i]);
        if (child.type == GUMBO_NODE_TEXT || child.type == GUMBO_NODE_WHITESPACE ||
            child.type == GUMBO_NODE_CDATA) {
            text += child.v.text.text;
        }
    }
    return text;
}

/// Calls `visit` for every element in tree order, leaving out the contents of <template>.
template <typename Visit>
void ForEachElement(const GumboNode& root, Visit&& visit) {
    std::vector<std::pair<const GumboNode*, unsigned>> stack{{&root, 0u}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const GumboVector& children = ChildrenOf(*node);
        if (next == children.length) {
            stack.pop_back();
            continue;
        }
        const auto& child = *static_cast<const GumboNode*>(children.data[next++]);
        if (child.type != GUMBO_NODE_ELEMENT) continue;
        visit(child);
        stack.emplace_back(&child, 0u);
    }
}

std::vector<std::string_view> SplitAsciiWhitespace(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsAsciiWhitespace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsAsciiWhitespace(text[i])) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

bool IsCssType(const char* type) {
    return type == nullptr || *type == '\0' || EqualsLower(type, "text/css");
}

std::string HexText(std::uint32_t rgb) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#000000";
    for (int i = 0; i < 6; ++i) text[static_cast<std::size_t>(6 - i)] = kDigits[(rgb >> (4 * i)) & 0xF];
    return text;
}

ColorOrigin OriginOf(ValueSource source) {
    switch (source) {
        case ValueSource::BodyAttribute: return ColorOrigin::BodyAttribute;
        case ValueSource::StyleSheet: return ColorOrigin::StyleSheet;
        case ValueSource::BrowserDefault: break;
    }
    return ColorOrigin::BrowserDefault;
}

using SheetPointer = std::shared_ptr<const StyleSheet>;

struct SheetFile {
    SheetPointer sheet;
    bool cut = false;
};

/// Reads and parses a sheet file; throws FileError.
SheetFile LoadSheetFile(InputFile& file) {
    FileBytes bytes = file.ReadAll(kMaxPageFileSize);
    return {std::make_shared<const StyleSheet>(css::ParseStyleSheet(DecodeByBom(std::move(bytes.bytes)))),
            bytes.cut};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The cache of parsed sheets

struct StyleSheetCache::Impl {
    struct Entry {
        SheetPointer sheet;
        bool cut = false;
        off_t size = 0;
        struct timespec modified {};
        std::size_t cost = 0;
        std::list<std::string>::iterator use;
    };

    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> uses;  // most recently used first
    std::size_t cost = 0;

    std::optional<SheetFile> Find(const std::string& key, const struct stat& status) {
        const std::lock_guard lock(mutex);
        const auto found = entries.find(key);
        if (found == entries.end()) return std::nullopt;
        Entry& entry = found->second;
        if (entry.size != status.st_size || entry.modified.tv_sec != status.st_mtim.tv_sec ||
            entry.modified.tv_nsec != status.st_mtim.tv_nsec) {
            Remove(found);
            return std::nullopt;
        }
        uses.splice(uses.begin(), uses, entry.use);
        return SheetFile{entry.sheet, entry.cut};
    }

    void Add(const std::string& key, const struct stat& status, const SheetFile& file) {
        const std::size_t sheetCost = file.sheet->storage->text.size() + 1;
        if (sheetCost > kMaxCachedSheetText) return;
        const std::lock_guard lock(mutex);
        if (const auto found = entries.find(key); found != entries.end()) Remove(found);
        while (cost + sheetCost > kMaxCachedSheetText) Remove(entries.find(uses.back()));
        uses.push_front(key);
        entries.emplace(key, Entry{file.sheet, file.cut, status.st_size, status.st_mtim, sheetCost,
                                   uses.begin()});
        cost += sheetCost;
    }

  private:
    void Remove(std::unordered_map<std::string, Entry>::iterator entry) {
        cost -= entry->second.cost;
        uses.erase(entry->second.use);
        entries.erase(entry);
    }
};

StyleSheetCache::StyleSheetCache() : impl_(std::make_unique<Impl>()) {}
StyleSheetCache::~StyleSheetCache() = default;

namespace {

// ---------------------------------------------------------------------------------------------
// One reading of a page

class PageReading {
  public:
    PageReading(const fs::path& baseFolder, StyleSheetCache* cache)
        : pageBase_{true, baseFolder.empty() ? fs::path(".") : baseFolder}, cache_(cache) {}
    PageReading(const PageReading&) = delete;
    PageReading& operator=(const PageReading&) = delete;

    void Note(std::string note) {
        if (std::find(notes_.begin(), notes_.end(), note) == notes_.end()) {
            notes_.push_back(std::move(note));
        }
    }

    PageColors ReadStyleSheet(std::string text) {
        const StyleSheet& sheet = Keep(css::ParseStyleSheet(DecodeByBom(std::move(text))), pageBase_);
        input_.sheets.push_back({&sheet, css::CascadeOrigin::Author, ValueSource::StyleSheet});
        return Compute();
    }

    PageColors ReadHtml(std::string bytes) {
        std::string html = DecodeByBom(std::move(bytes));
        LimitNesting(html);
        bool cut = false;
        const HtmlDocument document(html, cut);
        if (cut) Note(kNotePageCut);
        const GumboOutput& output = document.output();
        input_.quirks = output.document->v.document.doc_type_quirks_mode == GUMBO_DOCTYPE_QUIRKS;
        input_.selectors.quirks = input_.quirks;
        BuildTree(*output.root);
        GatherStyles(*output.document);
        return Compute();
    }

  private:
    // The element tree ------------------------------------------------------------------------

    Element& NewElement(const GumboNode* node, Element* parent) {
        Element& element = elements_.emplace_back();
        element.parent = parent;
        if (parent != nullptr) parent->children.push_back(&element);
        if (node == nullptr) return element;
        const GumboElement& source = node->v.element;
        element.localName = LocalName(source);
        for (unsigned i = 0; i < source.attributes.length; ++i) {
            const auto& attribute = *static_cast<const GumboAttribute*>(source.attributes.data[i]);
            element.attributes.push_back({attribute.name, attribute.value});
        }
        element.isLink = source.tag_namespace == GUMBO_NAMESPACE_HTML &&
                         (source.tag == GUMBO_TAG_A || source.tag == GUMBO_TAG_AREA ||
                          source.tag == GUMBO_TAG_LINK) &&
                         element.attribute("href") != nullptr;
        return element;
    }

    void BuildTree(const GumboNode& root) {
        html_ = &NewElement(&root, nullptr);
        const GumboVector& children = root.v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto& child = *static_cast<const GumboNode*>(children.data[i]);
            if (!IsElement(child)) continue;
            Element& element = NewElement(&child, html_);
            if (body_ != nullptr || !IsHtml(child, GUMBO_TAG_BODY)) continue;
            body_ = &element;
            bodyNode_ = &child;
            const GumboVector& grandchildren = child.v.element.children;
            for (unsigned j = 0; j < grandchildren.length; ++j) {
                const auto& grandchild = *static_cast<const GumboNode*>(grandchildren.data[j]);
                if (IsElement(grandchild)) NewElement(&grandchild, body_);
            }
        }
        if (body_ == nullptr) {  // a frameset document
            body_ = &NewElement(nullptr, html_);
            body_->localName = "body";
        }
        FinishTree();
    }

    void FinishTree() {
        link_ = &NewElement(nullptr, body_);
        link_->localName = "a";
        link_->attributes.push_back({"href", "x"});
        link_->isLink = true;
    }

    // The style sources -----------------------------------------------------------------------

    struct Source {
        const GumboNode* node;
        bool isLink;
    };

    void GatherStyles(const GumboNode& document) {
        BaseLocation base = pageBase_;
        bool haveBase = false;
        bool haveMeta = false;
        std::vector<Source> sources;
        ForEachElement(document, [&](const GumboNode& node) {
            const GumboElement& element = node.v.element;
            if (element.tag == GUMBO_TAG_STYLE && element.tag_namespace != GUMBO_NAMESPACE_MATHML) {
                sources.push_back({&node, false});
            }
            if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return;
            const char* href = AttributeOf(node, "href");
            if (element.tag == GUMBO_TAG_LINK && href != nullptr) {
                sources.push_back({&node, true});
            } else if (element.tag == GUMBO_TAG_BASE && href != nullptr && !haveBase) {
                haveBase = true;
                base = ResolveBase(href, pageBase_);
            } else if (element.tag == GUMBO_TAG_META && !haveMeta) {
                const char* name = AttributeOf(node, "name");
                const char* content = AttributeOf(node, "content");
                if (name != nullptr && content != nullptr && EqualsLower(TrimAsciiWhitespace(name), "color-scheme")) {
                    haveMeta = true;
                    input_.metaColorScheme = content;
                }
            }
        });
        documentBase_ = base;

        AddBodyAttributes();
        // The first titled sheet that is no alternate names the preferred set; other titled
        // sheets apply only when they belong to it.
        std::optional<std::string> preferred;
        for (const Source& source : sources) {
            const char* title = AttributeOf(*source.node, "title");
            // An alternate sheet needs a title to be one; without it, it applies as any other.
            const bool alternate = source.isLink && HasRel(*source.node, "alternate");
            if (!preferred && title != nullptr && *title != '\0' && !alternate) preferred = title;
        }
        for (const Source& source : sources) {
            const GumboNode& node = *source.node;
            const char* title = AttributeOf(node, "title");
            const bool titled = title != nullptr && *title != '\0';
            if (titled && (!preferred || *preferred != title)) continue;
            const char* media = AttributeOf(node, "media");
            if (!IsCssType(AttributeOf(node, "type"))) continue;
            if (source.isLink) {
                if (!HasRel(node, "stylesheet") || AttributeOf(node, "disabled") != nullptr) continue;
                if (media != nullptr && !css::MatchMediaQueryList(std::string_view(media))) continue;
                if (const StyleSheet* sheet = LoadLinked(AttributeOf(node, "href"), documentBase_)) {
                    input_.sheets.push_back({sheet, css::CascadeOrigin::Author, ValueSource::StyleSheet});
                }
            } else {
                if (media != nullptr && !css::MatchMediaQueryList(std::string_view(media))) continue;
                const StyleSheet& sheet = Keep(css::ParseStyleSheet(TextContent(node)), documentBase_);
                input_.sheets.push_back({&sheet, css::CascadeOrigin::Author, ValueSource::StyleSheet});
            }
        }
        input_.htmlStyle = StyleAttribute(html_);
        input_.bodyStyle = StyleAttribute(body_);
    }

    static bool HasRel(const GumboNode& node, std::string_view token) {
        const char* rel = AttributeOf(node, "rel");
        if (rel == nullptr) return false;
        const auto tokens = SplitAsciiWhitespace(rel);
        return std::any_of(tokens.begin(), tokens.end(),
                           [&](std::string_view t) { return EqualsLower(t, token); });
    }

    /// BODY's colour attributes as presentational hints: a sheet of zero specificity before the
    /// author's sheets.
    void AddBodyAttributes() {
        if (bodyNode_ == nullptr) return;
        std::string css;
        const auto color = [&](const char* attribute) -> std::optional<std::string> {
            const char* value = AttributeOf(*bodyNode_, attribute);
            if (value == nullptr) return std::nullopt;
            const auto rgb = css::ParseLegacyColor(value);
            if (!rgb) return std::nullopt;
            return HexText(*rgb);
        };
        std::string body;
        if (const auto back = color("bgcolor")) body += "background-color:" + *back + ";";
        if (const auto text = color("text")) body += "color:" + *text + ";";
        if (!body.empty()) css += ":where(body){" + body + "}";
        if (const auto link = color("link")) css += ":where(:link){color:" + *link + "}";
        if (const auto vlink = color("vlink")) css += ":where(:visited){color:" + *vlink + "}";
        if (const auto alink = color("alink")) css += ":where(:active){color:" + *alink + "}";
        if (css.empty()) return;
        const StyleSheet& sheet = Keep(css::ParseStyleSheet(std::move(css)), documentBase_);
        input_.sheets.push_back({&sheet, css::CascadeOrigin::Author, ValueSource::BodyAttribute});
    }

    std::vector<css::Declaration> StyleAttribute(const Element* element) {
        const css::Attribute* style = element == nullptr ? nullptr : element->attribute("style");
        if (style == nullptr) return {};
        const std::string& text = styleTexts_.emplace_back(style->value);
        return css::ParseDeclarationList(css::ParseComponentValues(text, styleArena_));
    }

    // Sheets from files -----------------------------------------------------------------------

    const StyleSheet& Keep(StyleSheet sheet, const BaseLocation& base) {
        return Keep(std::make_shared<const StyleSheet>(std::move(sheet)), base);
    }

    const StyleSheet& Keep(SheetPointer sheet, const BaseLocation& base) {
        const StyleSheet& kept = *kept_.emplace_back(std::move(sheet));
        bases_.emplace(&kept, base);
        return kept;
    }

    /// The sheet at `address`, read once per reading; nullptr with a note when it cannot be had.
    const StyleSheet* LoadLinked(std::string_view address, const BaseLocation& base) {
        const Target target = Resolve(address, base);
        if (target.kind == Target::Kind::None) return nullptr;
        if (target.kind == Target::Kind::NotLocal) {
            Note("ローカルにないスタイルシートは読み込みません: " + ShortAddress(address));
            return nullptr;
        }
        try {
            InputFile file(target.path);
            const struct stat status = file.Status();
            std::error_code error;
            const fs::path canonical = fs::canonical(target.path, error);
            const std::string key = error ? target.path.string() : canonical.string();
            if (const auto found = loaded_.find(key); found != loaded_.end()) return found->second;
            std::optional<SheetFile> sheetFile;
            if (cache_ != nullptr) sheetFile = cache_->impl().Find(key, status);
            if (!sheetFile) {
                sheetFile = LoadSheetFile(file);
                if (cache_ != nullptr) cache_->impl().Add(key, status, *sheetFile);
            }
            if (sheetFile->cut) Note(CutNote(ShortAddress(address)));
            const StyleSheet& sheet = Keep(std::move(sheetFile->sheet), {true, target.path.parent_path()});
            loaded_.emplace(key, &sheet);
            return &sheet;
        } catch (const FileError& error) {
            const int code = error.code().value();
            Note((code == ENOENT || code == ENOTDIR ? "スタイルシートが見つかりません: "
                                                    : "スタイルシートを読み込めません: ") +
                 ShortAddress(address));
            return nullptr;
        }
    }

    // The colours -----------------------------------------------------------------------------

    PageColors Compute() {
        if (html_ == nullptr) {
            html_ = &NewElement(nullptr, nullptr);
            html_->localName = "html";
            body_ = &NewElement(nullptr, html_);
            body_->localName = "body";
            FinishTree();
        }
        input_.resolveImport = [this](std::string_view url, const StyleSheet& from) {
            const auto base = bases_.find(&from);
            return LoadLinked(url, base == bases_.end() ? documentBase_ : base->second);
        };
        const css::CascadeResult result = css::ComputePageColors(input_, *html_, *body_, *link_);

        PageColors colors;
        const css::ElementColors& html = result.html;
        const css::ElementColors& body = result.body;
        Rgba back = html.darkScheme ? kDarkCanvas : kWhite;
        ValueSource backSource = ValueSource::BrowserDefault;
        if (html.display != css::Display::None) {
            const bool propagate = html.backgroundColor.value.alpha == 0.0 &&
                                   !html.hasBackgroundImage && !html.contained && !body.contained &&
                                   body.display == css::Display::Other;
            const css::ComputedColor& canvas = propagate ? body.backgroundColor : html.backgroundColor;
            if (canvas.value.alpha > 0.0) {
                back = css::CompositeOver(canvas.value, back);
                backSource = canvas.source;
            }
            if (html.hasBackgroundImage || (body.hasBackgroundImage && body.display != css::Display::None)) {
                Note(kNoteBackgroundImage);
            }
        } else {
            back = kWhite;
        }
        const std::array<std::pair<Rgba, ValueSource>, kRoleCount> roles{{
            {back, backSource},
            {css::CompositeOver(body.color.value, back), body.color.source},
            {css::CompositeOver(result.link.value, back), result.link.source},
            {css::CompositeOver(result.visited.value, back), result.visited.source},
            {css::CompositeOver(result.active.value, back), result.active.source},
        }};
        for (std::size_t role = 0; role < kRoleCount; ++role) {
            colors.colors[role] = css::ToHexColor(roles[role].first);
            colors.origins[role] = OriginOf(roles[role].second);
        }
        for (const std::string& note : result.notes) Note(note);
        colors.notes = notes_;
        return colors;
    }

    BaseLocation pageBase_;
    BaseLocation documentBase_ = pageBase_;
    StyleSheetCache* cache_;
    std::vector<std::string> notes_;
    std::deque<Element> elements_;
    Element* html_ = nullptr;
    Element* body_ = nullptr;
    Element* link_ = nullptr;
    const GumboNode* bodyNode_ = nullptr;
    CascadeInput input_;
    std::deque<std::string> styleTexts_;
    css::TextArena styleArena_;
    std::vector<SheetPointer> kept_;
    std::unordered_map<const StyleSheet*, BaseLocation> bases_;
    std::unordered_map<std::string, const StyleSheet*> loaded_;
};

bool IsStyleSheetName(const fs::path& file) {
    return EqualsLower(file.extension().string(), ".css");
}

PageColors ReadPage(FileBytes text, const fs::path& baseFolder, bool isStyleSheet,
                    StyleSheetCache* cache, const std::string& name) {
    PageReading reading(baseFolder, cache);
    if (text.cut) reading.Note(CutNote(name));
    return isStyleSheet ? reading.ReadStyleSheet(std::move(text.bytes))
                        : reading.ReadHtml(std::move(text.bytes));
}

}  // namespace

PageColors ReadPageColors(const fs::path& file, StyleSheetCache* cache) {
    FileBytes bytes = InputFile(file).ReadAll(kMaxPageFileSize);
    return ReadPage(std::move(bytes), file.parent_path(), IsStyleSheetName(file), cache,
                    file.filename().string());
}

PageColors ReadPageColorsFrom(std::string_view bytes, const fs::path& baseFolder, bool isStyleSheet,
                              StyleSheetCache* cache) {
    FileBytes text{std::string(bytes.substr(0, kMaxPageFileSize)), bytes.size() > kMaxPageFileSize};
    return ReadPage(std::move(text), baseFolder, isStyleSheet, cache, "");
}

}  // namespace colvane
