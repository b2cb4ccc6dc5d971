/*
 * Computes the page's colours and, when asked, every rendered text element with its colours, font
 * and the sources of its colours. ComputePageStyles builds the rule collection and a
 * StyleComputer, computes html, body and the link through ComputePageColorsWith, then hands that
 * chain to TextElementWalk. The walk goes down the tree in document order with an explicit stack
 * of Frames; Enter computes each child's style from its parent's, and Visit turns a frame into a
 * TextElement. Style attributes and hints are parsed into deques the walk owns, because the
 * classified declarations point into that storage for as long as the computer may use them.
 */
#include "page_style/element_styles.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/cascade_order.h"
#include "page_style/color_values.h"
#include "page_style/declarations.h"
#include "page_style/legacy_colors.h"
#include "page_style/rule_collection.h"
#include "page_style/selector_storage.h"
#include "page_style/style_computation.h"

namespace colvane::css {
namespace {

using detail::Candidate;
using detail::RuleEntry;
using detail::Style;

// An empty text gives false, so an element with no text of its own never counts as text-bearing.
bool HasNonWhitespace(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return !IsAsciiWhitespace(c); });
}

/// How many elements below and with `root` have text of their own: the most text elements the
/// walk can give, reserved so that the list is not grown by copying (a page of a few hundred
/// thousand paragraphs would hold its list twice at once).
std::size_t TextBearingElements(const Element& root) {
    // An explicit stack instead of recursion, so a deeply nested page cannot exhaust the call
    // stack. Hidden subtrees are counted too, so the count can exceed what the walk emits.
    std::size_t count = 0;
    std::vector<const Element*> stack{&root};
    while (!stack.empty()) {
        const Element& element = *stack.back();
        stack.pop_back();
        if (HasNonWhitespace(element.text)) ++count;
        for (const Element* child : element.children) stack.push_back(child);
    }
    return count;
}

/// Elements whose contents the browser does not render as text of the page.
bool HidesContents(const Element& element) {
    if (!element.html) return true;  // svg, math
    static constexpr std::array<std::string_view, 9> kNames{
        "head", "script", "style", "template", "select", "option", "textarea", "input", "title"};
    // localName is lower case, so an exact comparison is enough.
    return std::find(kNames.begin(), kNames.end(), element.localName) != kNames.end();
}

/// Writes the values as CSS text, white space collapsed to one space.
void Serialize(std::span<const ComponentValue> values, std::string& out) {
    // Functions and blocks recurse into their children; other tokens are written back with the
    // sigil or unit the tokenizer removed.
    for (const ComponentValue& value : values) {
        const Token& token = value.token;
        if (value.kind == ComponentValue::Kind::Function) {
            out.append(token.value).append("(");
            Serialize(value.children, out);
            // Drops the space a trailing whitespace token left before the closing parenthesis, so
            // "rgb(1, 2 )" becomes "rgb(1, 2)".
            if (out.back() == ' ') out.pop_back();
            out.append(")");
            continue;
        }
        if (value.kind == ComponentValue::Kind::Block) {
            // Any block that is not square or round is written with braces.
            const char open = token.type == TokenType::LeftSquare  ? '['
                              : token.type == TokenType::LeftParen ? '('
                                                                   : '{';
            const char close = open == '[' ? ']' : open == '(' ? ')' : '}';
            out.push_back(open);
            Serialize(value.children, out);
            if (out.back() == ' ') out.pop_back();
            out.push_back(close);
            continue;
        }
        switch (token.type) {
            case TokenType::Whitespace:
                // A run of whitespace becomes one space, and none is written at the very start: "
                // a  >  b" becomes "a > b".
                if (!out.empty() && out.back() != ' ') out.push_back(' ');
                break;
            case TokenType::Hash: out.append("#").append(token.value); break;
            case TokenType::String: out.append("\"").append(token.value).append("\""); break;
            case TokenType::Percentage: out.append(token.value).append("%"); break;
            case TokenType::Dimension: out.append(token.value).append(token.unit); break;
            case TokenType::AtKeyword: out.append("@").append(token.value); break;
            case TokenType::Colon: out.append(":"); break;
            case TokenType::Comma: out.append(","); break;
            case TokenType::Semicolon: out.append(";"); break;
            default: out.append(token.value); break;
        }
    }
}

/// The 1-based line of the rule in its sheet, or 0 where its text is not the sheet's own.
std::uint32_t LineOf(const RuleEntry& entry) {
    // Rules without a sheet or sheet storage have no line, and 0 stands for that.
    if (entry.sheet == nullptr || entry.sheet->storage == nullptr) return 0;
    const SheetStorage& storage = *entry.sheet->storage;
    const std::string& text = storage.text;
    const auto offsetOf =
        [&](std::span<const ComponentValue> values) -> std::optional<std::size_t> {
        for (const ComponentValue& value : values) {
            if (value.is(TokenType::Whitespace)) continue;
            const char* start = value.token.value.data();
            // A token counts as the sheet's own only when its characters lie inside the sheet
            // text; anything else gives no offset.
            if (start < text.data() || start >= text.data() + text.size()) return std::nullopt;
            return static_cast<std::size_t>(start - text.data());
        }
        return std::nullopt;
    };
    // The prelude's first non-whitespace token is used; the block is tried only when the prelude
    // yields none.
    std::optional<std::size_t> offset = offsetOf(entry.rule->prelude);
    if (!offset && entry.rule->block != nullptr) offset = offsetOf(*entry.rule->block);
    if (!offset) return 0;
    // Line starts are computed once per sheet, on first use, and kept in the storage for later
    // rules.
    if (!storage.lineStarts) {
        std::vector<std::size_t>& starts = storage.lineStarts.emplace();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // CR LF ends one line, not two: the CR is skipped and the LF records the start. For
            // "a\r\nb" the only start is 3.
            const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            if ((c == '\n' || c == '\f' || c == '\r') && !crlf) starts.push_back(i + 1);
        }
    }
    const std::vector<std::size_t>& starts = *storage.lineStarts;
    const auto before = std::upper_bound(starts.begin(), starts.end(), *offset);
    return static_cast<std::uint32_t>(before - starts.begin()) + 1;
}

/// What is passed down from an element to its children.
struct Frame {
    const Element* element = nullptr;
    Style style;
    std::string path;
    Rgba background;  // the colour behind its content
    Candidate backgroundFrom;
    TextFlags flags = 0;
    bool zeroOpacity = false;
    // Once set it stays set for every descendant.
    bool link = false;  // it or an ancestor is a link
    Rgba surrounding;   // the shown colour of the text around the link it is in
    /// Its element children still to walk, and how many of each name came before.
    std::size_t next = 0;
    // Counts each local name among children walked so far, giving the [n] of the child's path
    // step.
    std::unordered_map<std::string_view, std::uint32_t> seen;
    bool closedDetails = false;
    bool summaryTaken = false;
};

// Emits text elements in document order: each element is visited when it is entered, before any of
// its children.
class TextElementWalk {
  public:
    TextElementWalk(const CascadeInput& input, const PageDocument& document,
                    detail::StyleComputer& computer)
        : input_(input), document_(document), computer_(computer) {}

    void Walk(const detail::PageChain& chain, std::vector<TextElement>& out) {
        const Style& html = chain.html;
        const Style& body = chain.body;
        // A root with display:none hides the whole page, so nothing is emitted.
        if (html.display == Display::None) return;
        // The canvas: the root's background, or the body's carried to it, over the browser's.
        constexpr Rgba kWhite{1.0, 1.0, 1.0, 1.0};
        constexpr Rgba kDarkCanvas{0x12 / 255.0, 0x12 / 255.0, 0x12 / 255.0, 1.0};
        // The body's background goes to the canvas only when the root paints none (transparent
        // colour, no image), neither element is contained, and the body has an ordinary display
        // type.
        const bool carried = html.backgroundColor.value.alpha == 0.0 && !html.hasBackgroundImage &&
                             !html.contained && !body.contained && body.display == Display::Other;
        const Style& canvasOwner = carried ? body : html;
        bodyCarried_ = carried;
        Frame root;
        root.element = &document_.html();
        root.style = html;
        root.path = "/html[1]";
        // Composited over the browser's canvas, dark or white by the root's scheme; a fully
        // transparent owner leaves plain white or the dark grey.
        root.background =
            CompositeOver(canvasOwner.backgroundColor.value, html.dark ? kDarkCanvas : kWhite);
        root.backgroundFrom = canvasOwner.backgroundFrom;
        root.flags = FlagsOf(html, 0);
        root.zeroOpacity = html.opacity <= 0.0;
        bodyStyle_ = &body;
        // Reserves for the most text elements the walk could add, on top of what the list already
        // holds.
        out.reserve(out.size() + TextBearingElements(document_.html()));
        Visit(root, out);
        std::vector<Frame> stack;
        stack.push_back(std::move(root));
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const Element& element = *frame.element;
            // All children walked: the frame is dropped and its parent resumes.
            if (frame.next == element.children.size()) {
                stack.pop_back();
                continue;
            }
            const Element& child = *element.children[frame.next++];
            std::uint32_t& index = frame.seen[child.localName];
            // Incremented before any skip, so skipped siblings still count and later indexes keep
            // their document positions.
            ++index;
            // The element the reading adds as the body's last child is never emitted nor descended
            // into.
            if (&child == &document_.link()) continue;
            if (frame.closedDetails) {
                // Only the first summary of closed details is rendered.
                if (child.localName != "summary" || frame.summaryTaken) continue;
                // Every child of closed details except its first summary is skipped, along with
                // its subtree.
                frame.summaryTaken = true;
            }
            // The whole subtree is skipped, not only the element's own text.
            if (HidesContents(child)) continue;
            std::optional<Frame> next = Enter(frame, child, index);
            if (!next) continue;
            Visit(*next, out);
            stack.push_back(std::move(*next));
        }
    }

  private:
    // Flags only accumulate: a descendant inherits every flag of its ancestors and may add more.
    static TextFlags FlagsOf(const Style& style, TextFlags inherited) {
        TextFlags flags = inherited;
        if (style.hasBackgroundImage) flags |= kTextOverImage;
        if (style.opacity < 1.0) flags |= kTextTranslucent;
        if (style.filtered || style.backdropFiltered || style.blended) flags |= kTextFiltered;
        if (style.positioned) flags |= kTextPositioned;
        return flags;
    }

    /// The child's frame, or none where it is not rendered.
    std::optional<Frame> Enter(const Frame& parent, const Element& element, std::uint32_t index) {
        Frame frame;
        frame.element = &element;
        // The body's style was already computed for the page chain and is reused rather than
        // computed again.
        const bool isBody = &element == &document_.body();
        if (isBody) {
            frame.style = *bodyStyle_;
        } else {
            const std::vector<detail::CascadeDeclaration>* style = StyleAttribute(element);
            const std::span<const detail::HintDeclaration> hints = Hints(element);
            // The cascade gets the style attribute's declarations, the parent's computed style for
            // inheritance, the reading's link as interaction target, and the presentational hints.
            frame.style = computer_.Compute(element, style, &parent.style,
                                            {.link = &document_.link()}, {.hints = hints});
        }
        const Style& style = frame.style;
        // A display:none element and its whole subtree are left out.
        if (style.display == Display::None) return std::nullopt;
        frame.path = parent.path;
        frame.path.append("/").append(element.localName).append("[");
        // Builds a path step such as "/html[1]/body[1]/div[2]" from the parent's path.
        frame.path.append(std::to_string(index)).append("]");
        frame.background = parent.background;
        frame.backgroundFrom = parent.backgroundFrom;
        // display:contents boxes paint no background, a body whose background went to the canvas
        // must not paint it twice, and a transparent colour changes nothing; in each case the
        // parent's background and its source are kept.
        const bool paints = style.display != Display::Contents && !(isBody && bodyCarried_) &&
                            style.backgroundColor.value.alpha > 0.0;
        if (paints) {
            frame.background = CompositeOver(style.backgroundColor.value, parent.background);
            frame.backgroundFrom = style.backgroundFrom;
        }
        frame.flags = FlagsOf(style, parent.flags);
        frame.zeroOpacity = parent.zeroOpacity || style.opacity <= 0.0;
        const bool isLink =
            element.isLink && (element.localName == "a" || element.localName == "area");
        frame.link = parent.link || isLink;
        // Inside a link the colour outside the outermost link is kept; at a link's top it is the
        // parent's text colour over the parent's background.
        frame.surrounding = parent.link
                                ? parent.surrounding
                                : CompositeOver(parent.style.color.value, parent.background);
        frame.closedDetails =
            element.localName == "details" && element.attribute("open") == nullptr;
        return frame;
    }

    void Visit(const Frame& frame, std::vector<TextElement>& out) {
        const Element& element = *frame.element;
        const Style& style = frame.style;
        if (frame.closedDetails) return;  // its own text sits in the closed part
        // Text is dropped when invisible, when it or any ancestor has zero opacity, or when it is
        // only whitespace.
        if (!style.visible || frame.zeroOpacity || !HasNonWhitespace(element.text)) return;
        TextElement& text = out.emplace_back();
        text.path = frame.path;
        text.text = ShortText(element.text);
        const Rgba color = style.color.value;
        // The colour is written opaque and its alpha kept apart; shownColor is what results over
        // the background.
        text.color = ToHexColor({color.red, color.green, color.blue, 1.0});
        text.alpha = color.alpha;
        const Rgba shown = CompositeOver(color, frame.background);
        text.shownColor = ToHexColor(shown);
        text.background = ToHexColor(frame.background);
        text.flags = frame.flags;
        if (style.shadowed) text.flags |= kTextShadowed;
        text.fontSize = style.fontSize;
        text.fontWeight = static_cast<int>(style.fontWeight);
        // Large when the font size is 24 or more, or 18.66 or more at weight 700 or more: 20 at
        // 700 is large, 20 at 400 is not.
        text.large =
            style.fontSize >= 24.0 || (style.fontSize >= 18.66 && style.fontWeight >= 700.0);
        text.link = frame.link;
        text.underline = style.decorated;
        // Outside a link the surrounding colour is the text's own shown colour.
        text.surroundingColor = frame.link ? ToHexColor(frame.surrounding) : text.shownColor;
        text.colorFrom = From(style.colorFrom, true);
        text.backgroundFrom = From(frame.backgroundFrom, false);
    }

    ValueFrom From(const Candidate& candidate, bool color) {
        // No declaration gives an empty source.
        if (candidate.declaration == nullptr) return {};
        const ColorOrigin origin = candidate.source;
        if (origin == ColorOrigin::BrowserDefault) {
            ValueFrom from;
            from.origin = origin;
            return from;
        }
        // A presentational hint is named by its attribute, such as bgcolor or color.
        if (!candidate.hint.empty()) return {origin, AttributeSource(candidate.hint)};
        const RuleEntry* rule = candidate.rule;
        // A declaration with no rule came from a style attribute.
        if (rule == nullptr) return {origin, AttributeSource("style")};
        if (origin == ColorOrigin::BodyAttribute) {
            // BODY's attributes: bgcolor and text as hints, link in the browser's link rules.
            return {origin, AttributeSource(!color                                     ? "bgcolor"
                                      : rule->origin == CascadeOrigin::UserAgent ? "link"
                                                                                 : "text")};
        }
        detail::ParsedRule& parsed = *rule->rule;
        // A rule's line and trimmed selector are computed once and stored on the parsed rule; the
        // written selector is preferred over the prelude when present.
        if (!parsed.source) {
            std::string selector;
            Serialize(parsed.written.empty() ? parsed.prelude : parsed.written, selector);
            parsed.source.emplace(LineOf(*rule), std::string(TrimAsciiWhitespace(selector)));
        }
        // One shared source per rule entry, so every text element styled by that rule points at
        // the same object.
        std::shared_ptr<const ValueSource>& source = ruleSources_[rule];
        if (source == nullptr) {
            source = std::make_shared<const ValueSource>(
                ValueSource{std::string(rule->sheetName), parsed.source->second});
        }
        return {origin, source, parsed.source->first};
    }

    /// The source naming an attribute (or a style attribute), one for each name.
    const std::shared_ptr<const ValueSource>& AttributeSource(std::string_view name) {
        // Cached by attribute name, so all hints from the same attribute share one source.
        std::shared_ptr<const ValueSource>& source = attributeSources_[std::string(name)];
        if (source == nullptr) {
            source = std::make_shared<const ValueSource>(ValueSource{std::string(name), {}});
        }
        return source;
    }

    const std::vector<detail::CascadeDeclaration>* StyleAttribute(const Element& element) {
        const Attribute* attribute = element.attribute("style");
        if (attribute == nullptr) return nullptr;
        // Copied into a deque, whose elements never move when it grows, so views the parser takes
        // into the text stay valid for the walk's lifetime.
        const std::string& text = texts_.emplace_back(attribute->value);
        std::vector<Declaration>& parsed =
            declarations_.emplace_back(ParseDeclarationList(ParseComponentValues(text, arena_)));
        // Each element's style attribute is parsed and classified afresh, under the input's quirks
        // mode.
        return &styles_.emplace_back(detail::ClassifyAll(parsed, input_.quirks));
    }

    /// The presentational hints of bgcolor on table, tr, td and th, and of <font color>.
    std::span<const detail::HintDeclaration> Hints(const Element& element) {
        // A scratch list reused for each element; what survives is copied into hintLists_ below.
        hints_.clear();
        const auto add = [&](std::string_view attributeName, std::string_view property) {
            const Attribute* attribute = element.attribute(attributeName);
            if (attribute == nullptr) return;
            // An attribute value the legacy colour parser rejects gives no hint.
            const std::optional<std::uint32_t> rgb = ParseLegacyColor(attribute->value);
            if (!rgb) return;
            // The colour is rewritten as hex CSS text and parsed, so the hint is classified
            // exactly like an ordinary, non-important, non-quirks declaration.
            const std::string& text = texts_.emplace_back(HexColorText(*rgb));
            const ComponentValues& value = values_.emplace_back(ParseComponentValues(text, arena_));
            if (auto declaration = detail::Classify(property, value, false, false)) {
                hints_.push_back({*declaration, attribute->name});
            }
        };
        const std::string& name = element.localName;
        if (name == "table" || name == "tr" || name == "td" || name == "th") {
            add("bgcolor", "background-color");
        }
        if (name == "font") add("color", "color");
        // No hints gives an empty span, and nothing is stored.
        if (hints_.empty()) return {};
        // The declarations point into the reading's storage; the list itself is kept too.
        return hintLists_.emplace_back(hints_);
    }

    const CascadeInput& input_;
    const PageDocument& document_;
    detail::StyleComputer& computer_;
    const Style* bodyStyle_ = nullptr;
    bool bodyCarried_ = false;
    // Deques throughout keep each stored element at a fixed address while more are added, since
    // spans and pointers into them are handed to the computer.
    std::deque<std::string> texts_;
    // What the text elements name as their colours' sources, one for each rule or attribute.
    std::unordered_map<const RuleEntry*, std::shared_ptr<const ValueSource>> ruleSources_;
    std::unordered_map<std::string, std::shared_ptr<const ValueSource>> attributeSources_;
    TextArena arena_;
    std::deque<std::vector<Declaration>> declarations_;
    std::deque<std::vector<detail::CascadeDeclaration>> styles_;
    std::deque<ComponentValues> values_;
    std::vector<detail::HintDeclaration> hints_;
    std::deque<std::vector<detail::HintDeclaration>> hintLists_;
};

}  // namespace

CascadeResult ComputePageStyles(const CascadeInput& input, const PageDocument& document,
                                std::vector<TextElement>* elements) {
    CascadeResult result;
    const detail::RuleCollection rules(input, result.notes);
    // Every element is matched: only the rules that may match it are tried.
    if (elements != nullptr) (void)rules.buckets();
    detail::StyleComputer computer(input, rules, &result.notes);
    // The page chain is always computed and fills the result; the walk only reads it.
    const detail::PageChain chain = detail::ComputePageColorsWith(
        input, computer, document.html(), document.body(), document.link(), result);
    if (elements != nullptr) {
        TextElementWalk walk(input, document, computer);
        walk.Walk(chain, *elements);
    }
    return result;
}

std::string ShortText(std::string_view text) {
    constexpr std::size_t kMaxCharacters = 40;
    std::string out;
    std::size_t characters = 0;
    bool space = false;
    for (const char c : text) {
        if (IsAsciiWhitespace(c)) {
            // A space is only marked pending, and only after some output, so leading and trailing
            // whitespace vanish and runs collapse to one.
            space = !out.empty();
            continue;
        }
        // UTF-8 continuation bytes (10xxxxxx) are not counted and are always appended after their
        // lead byte, so a sequence is never cut.
        const bool starts = (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
        if (starts) {
            // Stops before a character that, with its pending space, would pass 40: at 39
            // characters a pending space and "x" stop the text at 39.
            if (characters + (space ? 1 : 0) >= kMaxCharacters) break;
            if (space) {
                out.push_back(' ');
                ++characters;
                if (characters >= kMaxCharacters) break;
            }
            ++characters;
            space = false;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace colvane::css
