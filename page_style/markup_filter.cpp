#include "page_style/markup_filter.h"

#include <algorithm>
#include <array>
#include <vector>

#include "page_style/ascii.h"
#include "page_style/css_tokenizer.h"

namespace colvane::css {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& sortedNames) {
    return std::binary_search(sortedNames.begin(), sortedNames.end(), name);
}

/// Elements that do not deepen the tree as the scanner counts it: void elements, elements whose
/// end tag the next sibling implies, elements that close one of their kind, and the ones the
/// parser keeps one of. Counting them could only make the count deeper than the tree.
constexpr std::array<std::string_view, 49> kFlatElements{
    "a", "area", "base", "body", "br", "button", "caption", "col", "colgroup", "dd", "dt",
    "embed", "form", "frame", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "html", "image",
    "img", "input", "keygen", "li", "link", "meta", "nobr", "optgroup", "option", "p", "param",
    "rb", "rp", "rt", "rtc", "select", "source", "tbody", "td", "tfoot", "th", "thead", "tr",
    "track", "wbr"};
static_assert(std::is_sorted(kFlatElements.begin(), kFlatElements.end()));

/// Elements whose content the tokenizer reads as text up to their end tag (script aside).
constexpr std::array<std::string_view, 7> kRawTextElements{
    "iframe", "noembed", "noframes", "style", "textarea", "title", "xmp"};
static_assert(std::is_sorted(kRawTextElements.begin(), kRawTextElements.end()));

/// Formatting elements: their end tags run the adoption agency, which may leave the elements
/// inside them open.
constexpr std::array<std::string_view, 12> kFormattingElements{
    "b", "big", "code", "em", "font", "i", "s", "small", "strike", "strong", "tt", "u"};
static_assert(std::is_sorted(kFormattingElements.begin(), kFormattingElements.end()));

/// Elements that end the scope in which an end tag looks for its element.
constexpr std::array<std::string_view, 11> kScopeBoundaries{
    "applet", "caption", "html", "marquee", "math", "object", "svg", "table", "td", "template",
    "th"};
static_assert(std::is_sorted(kScopeBoundaries.begin(), kScopeBoundaries.end()));

constexpr bool IsTagSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

/// Whether `</name` followed by white space, "/" or ">" starts at `at`.
bool EndTagAt(std::string_view html, std::size_t at, std::string_view name) {
    const std::size_t after = at + 2 + name.size();
    return after < html.size() && html.compare(at, 2, "</") == 0 &&
           EqualsIgnoringAsciiCase(html.substr(at + 2, name.size()), name) &&
           (IsTagSpace(html[after]) || html[after] == '/' || html[after] == '>');
}

/// Where a tag ends (just past its ">"), from the end of its name, through the tokenizer's
/// attribute states; kNone when the input ends inside it.
std::size_t TagEnd(std::string_view html, std::size_t i, bool& selfClosing) {
    const std::size_t size = html.size();
    const auto skipSpace = [&] {
        while (i < size && IsTagSpace(html[i])) ++i;
        return i < size;
    };
    for (;;) {
        if (!skipSpace()) return kNone;
        if (html[i] == '>') return i + 1;
        if (html[i] == '/') {
            if (++i < size && html[i] == '>') {
                selfClosing = true;
                return i + 1;
            }
            continue;
        }
        ++i;  // the name's first character may be "="
        while (i < size && !IsTagSpace(html[i]) && html[i] != '/' && html[i] != '>' &&
               html[i] != '=') {
            ++i;
        }
        if (!skipSpace()) return kNone;
        if (html[i] != '=') continue;
        ++i;
        if (!skipSpace()) return kNone;
        if (html[i] == '"' || html[i] == '\'') {
            const std::size_t close = html.find(html[i], i + 1);
            if (close == kNone) return kNone;
            i = close + 1;
        } else if (html[i] == '>') {
            return i + 1;
        } else {
            while (i < size && !IsTagSpace(html[i]) && html[i] != '>') ++i;
        }
    }
}

/// Where the content of a script element ends: the "<" of its end tag, through the script data,
/// escaped and double escaped states; the end of the input when it has none.
std::size_t ScriptDataEnd(std::string_view html, std::size_t i) {
    enum class State { Data, Escaped, EscapedDash, EscapedDashDash, Double, DoubleDash, DoubleDashDash };
    State state = State::Data;
    const std::size_t size = html.size();
    // The name of a tag at `at` ("<name" or "</name"), if it is "script" followed by a delimiter:
    // the index of the delimiter, else kNone; `next` is where the scan goes on.
    const auto scriptNameAt = [&](std::size_t start, std::size_t& next) {
        std::size_t end = start;
        while (end < size && IsAsciiAlpha(html[end])) ++end;
        next = end > start ? end - 1 : start - 1;
        const bool delimited =
            end < size && (IsTagSpace(html[end]) || html[end] == '/' || html[end] == '>');
        return delimited && EqualsIgnoringAsciiCase(html.substr(start, end - start), "script")
                   ? end
                   : kNone;
    };
    for (; i < size; ++i) {
        const char c = html[i];
        switch (state) {
            case State::Data:
                if (c != '<') break;
                if (EndTagAt(html, i, "script")) return i;
                if (html.compare(i, 4, "<!--") == 0) {
                    state = State::EscapedDashDash;
                    i += 3;
                }
                break;
            case State::Escaped:
            case State::EscapedDash:
            case State::EscapedDashDash:
                if (c == '-') {
                    state = state == State::Escaped ? State::EscapedDash : State::EscapedDashDash;
                } else if (c == '<') {
                    if (EndTagAt(html, i, "script")) return i;
                    state = State::Escaped;
                    std::size_t next = i;
                    if (const std::size_t end = scriptNameAt(i + 1, next); end != kNone) {
                        state = State::Double;
                        next = end;
                    }
                    i = next;
                } else {
                    state = c == '>' && state == State::EscapedDashDash ? State::Data
                                                                        : State::Escaped;
                }
                break;
            case State::Double:
            case State::DoubleDash:
            case State::DoubleDashDash:
                if (c == '-') {
                    state = state == State::Double ? State::DoubleDash : State::DoubleDashDash;
                } else if (c == '<') {
                    state = State::Double;
                    if (i + 1 < size && html[i + 1] == '/') {
                        std::size_t next = i;
                        if (const std::size_t end = scriptNameAt(i + 2, next); end != kNone) {
                            state = State::Escaped;
                            next = end;
                        }
                        i = std::max(next, i + 1);
                    }
                } else {
                    state = c == '>' && state == State::DoubleDashDash ? State::Data
                                                                       : State::Double;
                }
                break;
        }
    }
    return size;
}

/// Where the content of a raw text or RCDATA element ends: the "<" of its end tag.
std::size_t RawTextEnd(std::string_view html, std::size_t i, std::string_view name) {
    for (std::size_t at = html.find("</", i); at != kNone; at = html.find("</", at + 2)) {
        if (EndTagAt(html, at, name)) return at;
    }
    return html.size();
}

/// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no overlong
/// forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;  // the bounds of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length || byte(i + 1) < low || byte(i + 1) > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

/// Where a comment that starts at `at` ("<!--") ends, just past its "-->" or "--!>".
std::size_t CommentEnd(std::string_view html, std::size_t at) {
    const std::size_t start = at + 4;
    if (html.compare(start, 1, ">") == 0) return start + 1;
    if (html.compare(start, 2, "->") == 0) return start + 2;
    for (std::size_t dashes = html.find("--", start); dashes != kNone;
         dashes = html.find("--", dashes + 1)) {
        if (html.compare(dashes + 2, 1, ">") == 0) return dashes + 3;
        if (html.compare(dashes + 2, 2, "!>") == 0) return dashes + 4;
    }
    return html.size();
}

std::size_t PastNext(std::string_view html, std::size_t from, std::string_view end) {
    const std::size_t at = html.find(end, from);
    return at == kNone ? html.size() : at + end.size();
}

class Filter {
  public:
    /// `styles`: where the texts of style elements go, taken out of the markup; null to keep
    /// them in it. `keepText`: the text of the page stays as it is instead of a stand-in.
    Filter(std::string_view html, std::vector<TakenStyle>* styles, bool keepText)
        : html_(html), keepText_(keepText), styles_(styles) {
        out_.reserve(keepText ? html.size() : html.size() / 2);
    }

    /// Whether a start tag past the nesting bound became text.
    [[nodiscard]] bool flattened() const { return flattened_; }

    std::string Run() {
        const std::size_t size = html_.size();
        std::size_t i = 0;
        for (;;) {
            const std::size_t lt = html_.find('<', i);
            if (lt == kNone || lt + 1 >= size) break;
            const char next = html_[lt + 1];
            if (IsAsciiAlpha(next)) {
                if (!StartTag(lt, i)) return std::move(out_);
            } else if (next == '/') {
                EndTag(lt, i);
            } else if (next == '!') {
                MarkupDeclaration(lt, i);
            } else if (next == '?') {
                Drop(lt, PastNext(html_, lt, ">"), i);
            } else {
                i = lt + 1;  // a "<" that starts nothing is text
            }
        }
        Text(size);
        return std::move(out_);
    }

  private:
    /// The text from the last tag up to `end`: runs that hold more than white space become "x";
    /// runs with character references or NUL, which could stand for white space or nothing,
    /// stay.
    void Text(std::size_t end) {
        const std::string_view run = html_.substr(textStart_, end - textStart_);
        textStart_ = end;
        const bool plain = std::none_of(run.begin(), run.end(), [](char c) {
            return c == '&' || c == '\0';
        });
        if (!keepText_ && plain && !std::all_of(run.begin(), run.end(), IsTagSpace)) {
            out_ += 'x';
        } else {
            out_ += run;
        }
    }

    /// Leaves out [from, to) (a comment). An empty comment stays where what comes next would
    /// join a "<" that ends the output into a tag, or where a line feed would come right after a
    /// <pre> or <listing> tag (the parser drops a line feed there, but not after a comment).
    void Drop(std::size_t from, std::size_t to, std::size_t& i) {
        Text(from);
        const bool lineFeedNext = to < html_.size() && (html_[to] == '\n' || html_[to] == '\r');
        if (lineFeedNext || (!out_.empty() && out_.back() == '<')) out_ += "<!---->";
        i = textStart_ = to;
    }

    void Copy(std::size_t from, std::size_t to, std::size_t& i) {
        Text(from);
        out_ += html_.substr(from, to - from);
        i = textStart_ = to;
    }

    std::size_t NameEnd(std::size_t start) const {
        std::size_t end = start;
        while (end < html_.size() && !IsTagSpace(html_[end]) && html_[end] != '/' &&
               html_[end] != '>') {
            ++end;
        }
        return end;
    }

    /// A start tag at `lt`; false when the input ends inside it (the tokenizer drops the tag).
    bool StartTag(std::size_t lt, std::size_t& i) {
        const std::size_t nameEnd = NameEnd(lt + 1);
        bool selfClosing = false;
        const std::size_t end = TagEnd(html_, nameEnd, selfClosing);
        Text(lt);
        if (end == kNone) return false;
        const std::string name = AsciiLower(html_.substr(lt + 1, nameEnd - lt - 1));
        if (name == "frameset") {
            // A frameset page has no body to read; its rules for what follows differ.
            Copy(lt, html_.size(), i);
        } else if (name == "script" || IsOneOf(name, kRawTextElements)) {
            const std::size_t close =
                name == "script" ? ScriptDataEnd(html_, end) : RawTextEnd(html_, end, name);
            const std::string_view text = html_.substr(end, close - end);
            if (styles_ != nullptr && name == "style" && !InForeignContent() && IsValidUtf8(text)) {
                styles_->push_back({out_.size(), std::string(text)});
                Copy(lt, end, i);
                i = textStart_ = close;
            } else {
                Copy(lt, close, i);
            }
        } else if (name == "plaintext") {
            Copy(lt, html_.size(), i);
        } else if (!IsOneOf(name, kFlatElements) && open_.size() >= kMaxNestingDepth) {
            flattened_ = true;
            // Kept text must not gain an "x" of its own; without the tag, the text inside it
            // joins the deepest element kept.
            if (!keepText_) out_ += 'x';
            i = textStart_ = end;
        } else {
            out_ += html_.substr(lt, end - lt);
            // In SVG and MathML a self-closing tag opens nothing.
            const bool closed = selfClosing && (name == "svg" || name == "math" || InForeignContent());
            if (!IsOneOf(name, kFlatElements) && !closed) open_.push_back(name);
            i = textStart_ = end;
        }
        return true;
    }

    void EndTag(std::size_t lt, std::size_t& i) {
        const std::size_t size = html_.size();
        if (lt + 2 >= size) {  // "</" at the end is text
            i = size;
            return;
        }
        if (html_[lt + 2] == '>') return Drop(lt, lt + 3, i);
        if (!IsAsciiAlpha(html_[lt + 2])) return Drop(lt, PastNext(html_, lt, ">"), i);
        const std::size_t nameEnd = NameEnd(lt + 2);
        bool selfClosing = false;
        const std::size_t end = TagEnd(html_, nameEnd, selfClosing);
        Text(lt);
        if (end == kNone) {
            i = textStart_ = size;
            return;
        }
        Close(AsciiLower(html_.substr(lt + 2, nameEnd - lt - 2)));
        out_ += html_.substr(lt, end - lt);
        i = textStart_ = end;
    }

    /// Follows an end tag in the count of open elements: a formatting element leaves the
    /// elements inside it open; others close everything up to their element, unless a scope
    /// boundary lies between (the parser ignores the end tag then).
    void Close(const std::string& name) {
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (open_[k] == name) {
                if (IsOneOf(name, kFormattingElements)) {
                    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(k));
                } else {
                    open_.resize(k);
                }
                return;
            }
            if (IsOneOf(open_[k], kScopeBoundaries)) return;
        }
    }

    bool InForeignContent() const {
        return std::any_of(open_.begin(), open_.end(),
                           [](const std::string& name) { return name == "svg" || name == "math"; });
    }

    void MarkupDeclaration(std::size_t lt, std::size_t& i) {
        if (html_.compare(lt, 4, "<!--") == 0) return Drop(lt, CommentEnd(html_, lt), i);
        // A CDATA section in SVG or MathML; elsewhere a bogus comment.
        if (html_.compare(lt, 9, "<![CDATA[") == 0 && InForeignContent()) {
            return Copy(lt, PastNext(html_, lt, "]]>"), i);
        }
        if (EqualsIgnoringAsciiCase(html_.substr(lt + 2, 7), "doctype")) {
            return Copy(lt, PastNext(html_, lt, ">"), i);
        }
        Drop(lt, PastNext(html_, lt, ">"), i);
    }

    std::string_view html_;
    std::string out_;
    bool keepText_ = false;
    std::size_t textStart_ = 0;
    std::vector<std::string> open_;
    bool flattened_ = false;
    std::vector<TakenStyle>* styles_;
};

}  // namespace

std::string FilterMarkup(std::string_view html) { return Filter(html, nullptr, false).Run(); }

FilteredPage FilterPage(std::string_view html, bool keepText) {
    FilteredPage page;
    Filter filter(html, &page.styles, keepText);
    page.markup = filter.Run();
    page.tooDeep = filter.flattened();
    return page;
}

}  // namespace colvane::css
