// Parsing selectors: the grammar of Selectors Level 4 over a rule's component values.
//
// The parser writes into the flat arrays of selector_storage.h. While a compound, complex or list
// is being read its parts wait on a stack; when it is complete they are copied to the arrays as
// one contiguous run and popped. A nested list (the argument of :is()) completes and leaves the
// stack before its outer compound does, so every run stays contiguous.
#include <algorithm>
#include <array>

#include "page_style/an_plus_b.h"
#include "page_style/ascii.h"
#include "page_style/component_cursor.h"
#include "page_style/selector_storage.h"
#include "page_style/selectors.h"

namespace colvane::css {

namespace {

/// Functional pseudo-classes inside each other (:is(), :where(), :not(), :nth-child(of S)). Real
/// sheets nest two or three deep; the bound keeps parsing and matching, which recurse once per
/// level, far from the end of the stack.
constexpr int kMaxSelectorNesting = 16;

/// Compounds in one complex selector. Matching recurses once per compound, so this bounds the
/// stack together with kMaxSelectorNesting; real selectors have fewer than ten.
constexpr std::size_t kMaxCompoundsPerSelector = 256;

/// Names (pseudo-classes, keywords) longer than this are no name the parser knows.
constexpr std::size_t kMaxKeywordLength = 32;

using Values = std::span<const ComponentValue>;

// ---- Names the reader knows ----

/// Attribute values that the HTML standard compares ASCII case-insensitively when the selector
/// has no flag (its "case-sensitivity of selectors"), sorted for binary search.
constexpr auto kCaseInsensitiveAttributes = std::to_array<std::string_view>(
    {"accept",     "accept-charset", "align",     "alink",    "axis",     "bgcolor", "charset",
     "checked",    "clear",          "codetype",  "color",    "compact",  "declare", "defer",
     "dir",        "direction",      "disabled",  "enctype",  "face",     "frame",   "hreflang",
     "http-equiv", "lang",           "language",  "link",     "media",    "method",  "multiple",
     "nohref",     "noresize",       "noshade",   "nowrap",   "readonly", "rel",     "rev",
     "rules",      "scope",          "scrolling", "selected", "shape",    "target",  "text",
     "type",       "valign",         "valuetype", "vlink"});
static_assert(std::is_sorted(kCaseInsensitiveAttributes.begin(), kCaseInsensitiveAttributes.end()));

bool HasCaseInsensitiveValue(std::string_view lowerName) {
    return std::binary_search(kCaseInsensitiveAttributes.begin(), kCaseInsensitiveAttributes.end(),
                              lowerName);
}

/// Pseudo-elements that take no argument.
constexpr auto kPseudoElements = std::to_array<std::string_view>({"after",
                                                                  "backdrop",
                                                                  "before",
                                                                  "checkmark",
                                                                  "column",
                                                                  "cue",
                                                                  "cue-region",
                                                                  "details-content",
                                                                  "file-selector-button",
                                                                  "first-letter",
                                                                  "first-line",
                                                                  "grammar-error",
                                                                  "marker",
                                                                  "picker-icon",
                                                                  "placeholder",
                                                                  "scroll-marker",
                                                                  "scroll-marker-group",
                                                                  "search-text",
                                                                  "selection",
                                                                  "spelling-error",
                                                                  "target-text"});

/// Functional pseudo-elements; their arguments are checked only for being there.
constexpr auto kFunctionalPseudoElements = std::to_array<std::string_view>(
    {"cue", "cue-region", "highlight", "part", "picker", "scroll-button", "slotted",
     "view-transition-group", "view-transition-image-pair", "view-transition-new",
     "view-transition-old"});

/// The four pseudo-elements that may also be written with one colon.
constexpr auto kLegacyPseudoElements =
    std::to_array<std::string_view>({"after", "before", "first-letter", "first-line"});

constexpr std::string_view kWebkitPrefix = "-webkit-";

/// What may follow a pseudo-element in its compound.
enum class PseudoElementKind : std::uint8_t {
    Plain,    // ::before and most others: :is() and :where() only
    Element,  // ::file-selector-button, a real element: also the user action pseudo-classes
    Webkit,   // the browser's own "::-webkit-" parts: also their own states (":horizontal")
};

bool MayFollow(PseudoElementKind kind, std::string_view lowerName, bool isFunction) {
    if (isFunction) {
        return lowerName == "is" || lowerName == "where" ||
               (kind != PseudoElementKind::Plain && lowerName == "not");
    }
    if (kind == PseudoElementKind::Webkit) return true;
    return kind == PseudoElementKind::Element &&
           (lowerName == "hover" || lowerName == "active" || lowerName == "focus" ||
            lowerName == "focus-visible" || lowerName == "focus-within");
}

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

struct KeywordPseudoClass {
    std::string_view name;
    SimpleKind kind;
    PseudoClass pseudo;
    std::int32_t a, b;
};

constexpr auto kPseudoClasses = std::to_array<KeywordPseudoClass>({
    {"root", SimpleKind::PseudoClass, PseudoClass::Root, 0, 0},
    {"scope", SimpleKind::PseudoClass, PseudoClass::Scope, 0, 0},
    {"link", SimpleKind::PseudoClass, PseudoClass::Link, 0, 0},
    {"visited", SimpleKind::PseudoClass, PseudoClass::Visited, 0, 0},
    {"any-link", SimpleKind::PseudoClass, PseudoClass::AnyLink, 0, 0},
    {"-webkit-any-link", SimpleKind::PseudoClass, PseudoClass::AnyLink, 0, 0},
    {"hover", SimpleKind::PseudoClass, PseudoClass::Hover, 0, 0},
    {"active", SimpleKind::PseudoClass, PseudoClass::Active, 0, 0},
    {"focus", SimpleKind::PseudoClass, PseudoClass::Focus, 0, 0},
    {"focus-visible", SimpleKind::PseudoClass, PseudoClass::FocusVisible, 0, 0},
    {"focus-within", SimpleKind::PseudoClass, PseudoClass::FocusWithin, 0, 0},
    {"first-child", SimpleKind::NthChild, PseudoClass::Root, 0, 1},
    {"last-child", SimpleKind::NthLastChild, PseudoClass::Root, 0, 1},
    {"only-child", SimpleKind::PseudoClass, PseudoClass::OnlyChild, 0, 0},
    {"first-of-type", SimpleKind::NthOfType, PseudoClass::Root, 0, 1},
    {"last-of-type", SimpleKind::NthLastOfType, PseudoClass::Root, 0, 1},
    {"only-of-type", SimpleKind::PseudoClass, PseudoClass::OnlyOfType, 0, 0},
    {"empty", SimpleKind::PseudoClass, PseudoClass::Empty, 0, 0},
    {"defined", SimpleKind::PseudoClass, PseudoClass::Defined, 0, 0},
    {"disabled", SimpleKind::PseudoClass, PseudoClass::Disabled, 0, 0},
    {"enabled", SimpleKind::PseudoClass, PseudoClass::Enabled, 0, 0},
    {"checked", SimpleKind::PseudoClass, PseudoClass::Checked, 0, 0},
    {"required", SimpleKind::PseudoClass, PseudoClass::Required, 0, 0},
    {"optional", SimpleKind::PseudoClass, PseudoClass::Optional, 0, 0},
    {"read-only", SimpleKind::PseudoClass, PseudoClass::ReadOnly, 0, 0},
    {"read-write", SimpleKind::PseudoClass, PseudoClass::ReadWrite, 0, 0},
    {"placeholder-shown", SimpleKind::PseudoClass, PseudoClass::PlaceholderShown, 0, 0},
    {"valid", SimpleKind::PseudoClass, PseudoClass::Valid, 0, 0},
    {"invalid", SimpleKind::PseudoClass, PseudoClass::Invalid, 0, 0},
    {"indeterminate", SimpleKind::PseudoClass, PseudoClass::Indeterminate, 0, 0},
    // States that a page read without its scripts, without a fragment in its address and
    // outside any shadow tree never has.
    {"target", SimpleKind::Never, PseudoClass::Root, 0, 0},
    {"host", SimpleKind::Never, PseudoClass::Root, 0, 0},
    {"autofill", SimpleKind::Never, PseudoClass::Root, 0, 0},
    {"-webkit-autofill", SimpleKind::Never, PseudoClass::Root, 0, 0},
    {"modal", SimpleKind::Never, PseudoClass::Root, 0, 0},
    {"popover-open", SimpleKind::Never, PseudoClass::Root, 0, 0},
    {"fullscreen", SimpleKind::Never, PseudoClass::Root, 0, 0},
    {"picture-in-picture", SimpleKind::Never, PseudoClass::Root, 0, 0},
});

/// The order in which a compound's simple selectors are tried: what fails fastest and most often
/// first, the nested lists last.
int MatchCost(SimpleKind kind) {
    switch (kind) {
        case SimpleKind::Never: return 0;
        case SimpleKind::Id: return 1;
        case SimpleKind::Class: return 2;
        case SimpleKind::Type: return 3;
        case SimpleKind::Attribute: return 4;
        case SimpleKind::PseudoClass: return 5;
        case SimpleKind::NthChild:
        case SimpleKind::NthLastChild:
        case SimpleKind::NthOfType:
        case SimpleKind::NthLastOfType: return 6;
        case SimpleKind::Lang: return 5;
        case SimpleKind::Is:
        case SimpleKind::Not:
        case SimpleKind::HasAnchor: return 7;
        case SimpleKind::Has: return 8;
    }
    return 8;
}

Specificity& operator+=(Specificity& sum, const Specificity& part) {
    sum.ids += part.ids;
    sum.classes += part.classes;
    sum.types += part.types;
    return sum;
}

enum class ListMode : std::uint8_t {
    Top,        // a rule's selector list: pseudo-elements allowed, one bad selector spoils all
    Forgiving,  // :is(), :where(): bad selectors are dropped
    Strict,     // :not(), :nth-child(of S): one bad selector spoils all
    Relative,   // :has(): relative selectors, one bad selector spoils all
};

struct ParsedList {
    SelectorRange range;
    Specificity highest;  // of the most specific selector in it
};

/// The stacks that parts wait on, kept between calls so that parsing thousands of rules does not
/// allocate them again for each.
struct ParserScratch {
    std::vector<SimpleSelector> simples;
    std::vector<CompoundSelector> compounds;
    std::vector<ComplexSelector> complexes;
};

template <typename T>
SelectorRange MoveToArray(std::vector<T>& stack, std::size_t start, std::vector<T>& array) {
    const SelectorRange range{static_cast<std::uint32_t>(array.size()),
                              static_cast<std::uint32_t>(stack.size() - start)};
    array.insert(array.end(), stack.begin() + static_cast<std::ptrdiff_t>(start), stack.end());
    stack.resize(start);
    return range;
}

class SelectorParser {
  public:
    /// `forgiving`: whether :is() and :where() drop what they do not understand (in a rule) or
    /// not (in @supports selector(), where a selector is supported only when all of it is).
    SelectorParser(SelectorList::Impl& out, ParserScratch& scratch, bool forgiving)
        : out_(out), stack_(scratch), forgiving_(forgiving) {}

    /// A comma-separated list of complex selectors, stored as one run; none when it is invalid.
    std::optional<ParsedList> parseList(Values values, ListMode mode, int depth);

  private:
    /// The sizes of everything written, to take back a selector that turned out invalid.
    struct Mark {
        std::size_t text, simples, compounds, complexes;
    };
    [[nodiscard]] Mark mark() const {
        return {out_.text.size(), out_.simples.size(), out_.compounds.size(),
                out_.complexes.size()};
    }
    void rollback(const Mark& m) {
        out_.text.resize(m.text);
        out_.simples.resize(m.simples);
        out_.compounds.resize(m.compounds);
        out_.complexes.resize(m.complexes);
    }

    /// `relative`: the leading combinator of a :has() argument, which then starts with the
    /// anchor compound.
    bool parseComplex(Values values, int depth, bool allowPseudoElements, ComplexSelector& out,
                      std::optional<Combinator> relative = std::nullopt);
    bool parseCompound(ComponentCursor& cursor, int depth, bool allowPseudoElements,
                       Specificity& counts, bool& hasPseudoElement);
    enum class TypeResult { None, Ok, Invalid };
    TypeResult parseTypeSelector(ComponentCursor& cursor, Specificity& counts);
    bool parseAttribute(Values contents);
    bool parsePseudoClass(const ComponentValue& value, int depth, Specificity& counts);
    bool parseNth(const ComponentValue& function, SimpleKind kind, int depth, Specificity& counts);
    bool parseLangOrDir(const ComponentValue& function, bool lang, Specificity& counts);
    bool parseHost(const ComponentValue& function, int depth, Specificity& counts);
    bool parseHas(const ComponentValue& function, int depth, Specificity& counts);

    SelectorRange keep(std::string_view text) {
        const SelectorRange range{static_cast<std::uint32_t>(out_.text.size()),
                                  static_cast<std::uint32_t>(text.size())};
        out_.text += text;
        return range;
    }
    SelectorRange keepLower(std::string_view text) {
        const SelectorRange range = keep(text);
        for (std::size_t i = range.first; i < out_.text.size(); ++i) {
            out_.text[i] = AsciiLower(out_.text[i]);
        }
        return range;
    }
    void push(SimpleSelector simple) { stack_.simples.push_back(simple); }

    SelectorList::Impl& out_;
    ParserScratch& stack_;
    bool forgiving_;

    bool parseItem(Values item, ListMode mode, int depth, ComplexSelector& out);
    /// Inside :has(), which may not hold another.
    bool inHas_ = false;

  public:
    /// Set when the input is nested or long beyond the bounds: then the whole list is invalid,
    /// even inside a forgiving list.
    bool overLimit = false;
};

std::optional<ParsedList> SelectorParser::parseList(Values values, ListMode mode, int depth) {
    const std::size_t stackStart = stack_.complexes.size();
    ParsedList result;
    const auto fail = [&]() -> std::optional<ParsedList> {
        stack_.complexes.resize(stackStart);
        return std::nullopt;
    };
    for (const Values item : CommaSeparated(values)) {
        const Mark before = mark();
        ComplexSelector complex;
        if (!item.empty() && parseItem(item, mode, depth, complex)) {
            result.highest = std::max(result.highest, complex.specificity);
            stack_.complexes.push_back(complex);
            continue;
        }
        rollback(before);
        if (overLimit || mode != ListMode::Forgiving) return fail();
    }
    if (mode != ListMode::Forgiving && stack_.complexes.size() == stackStart) return fail();
    result.range = MoveToArray(stack_.complexes, stackStart, out_.complexes);
    return result;
}

bool SelectorParser::parseItem(Values item, ListMode mode, int depth, ComplexSelector& out) {
    if (mode != ListMode::Relative) return parseComplex(item, depth, mode == ListMode::Top, out);
    // A relative selector: an optional combinator, then a complex selector.
    Combinator relative = Combinator::Descendant;
    const ComponentValue& first = item.front();
    if (first.isDelim('>') || first.isDelim('+') || first.isDelim('~')) {
        relative = first.isDelim('>')   ? Combinator::Child
                   : first.isDelim('+') ? Combinator::NextSibling
                                        : Combinator::SubsequentSibling;
        item = TrimWhitespace(item.subspan(1));
        if (item.empty()) return false;
    }
    return parseComplex(item, depth, false, out, relative);
}

bool SelectorParser::parseComplex(Values values, int depth, bool allowPseudoElements,
                                  ComplexSelector& out, std::optional<Combinator> relative) {
    const std::size_t stackStart = stack_.compounds.size();
    const auto fail = [&] {
        stack_.compounds.resize(stackStart);
        return false;
    };
    ComponentCursor cursor(values);
    Combinator combinator = Combinator::None;
    Specificity counts;
    bool hasPseudoElement = false;
    if (relative) {
        SimpleSelector anchor;
        anchor.kind = SimpleKind::HasAnchor;
        out_.simples.push_back(anchor);
        stack_.compounds.push_back(
            {{static_cast<std::uint32_t>(out_.simples.size() - 1), 1}, Combinator::None});
        combinator = *relative;
    }
    for (;;) {
        if (stack_.compounds.size() - stackStart >= kMaxCompoundsPerSelector) {
            overLimit = true;
            return fail();
        }
        const std::size_t simplesStart = stack_.simples.size();
        if (!parseCompound(cursor, depth, allowPseudoElements, counts, hasPseudoElement)) {
            stack_.simples.resize(simplesStart);
            return fail();
        }
        // Cheapest test first; specificity does not depend on the order.
        std::stable_sort(stack_.simples.begin() + static_cast<std::ptrdiff_t>(simplesStart),
                         stack_.simples.end(),
                         [](const SimpleSelector& x, const SimpleSelector& y) {
                             return MatchCost(x.kind) < MatchCost(y.kind);
                         });
        stack_.compounds.push_back(
            {MoveToArray(stack_.simples, simplesStart, out_.simples), combinator});

        const bool whitespace = cursor.skipWhitespace();
        if (cursor.atEnd()) break;
        // A pseudo-element ends the selector.
        if (hasPseudoElement) return fail();
        const ComponentValue& next = cursor.lookAhead();
        if (next.isDelim('>') || next.isDelim('+') || next.isDelim('~')) {
            combinator = next.isDelim('>')   ? Combinator::Child
                         : next.isDelim('+') ? Combinator::NextSibling
                                             : Combinator::SubsequentSibling;
            cursor.advance();
            cursor.skipWhitespace();
            if (cursor.atEnd()) return fail();
        } else if (whitespace) {
            combinator = Combinator::Descendant;
        } else {
            return fail();
        }
    }
    out.compounds = MoveToArray(stack_.compounds, stackStart, out_.compounds);
    out.specificity = counts;
    out.neverMatches = hasPseudoElement;
    return true;
}

SelectorParser::TypeResult SelectorParser::parseTypeSelector(ComponentCursor& cursor,
                                                             Specificity& counts) {
    const ComponentValue& first = cursor.lookAhead();
    const ComponentValue& second = cursor.lookAhead(1);
    const ComponentValue& third = cursor.lookAhead(2);
    const bool qualified =
        second.isDelim('|') && (third.is(TokenType::Ident) || third.isDelim('*'));
    SimpleSelector simple;
    if (first.is(TokenType::Ident)) {
        // A prefix such as "svg|" needs an @namespace rule, and the page's sheets declare none
        // that the reader knows.
        if (qualified) return TypeResult::Invalid;
        cursor.advance();
        simple.kind = SimpleKind::Type;
        simple.name = keepLower(first.token.value);
        ++counts.types;
        push(simple);
        return TypeResult::Ok;
    }
    if (first.isDelim('*')) {
        // "*|name" is any namespace, the same as "name" without a default namespace.
        if (qualified && third.is(TokenType::Ident)) {
            cursor.advance(3);
            simple.kind = SimpleKind::Type;
            simple.name = keepLower(third.token.value);
            ++counts.types;
            push(simple);
        } else {
            cursor.advance(qualified ? 3 : 1);
        }
        return TypeResult::Ok;
    }
    if (first.isDelim('|')) {
        // "|name" and "|*": elements in no namespace; every HTML element has one.
        if (!second.is(TokenType::Ident) && !second.isDelim('*')) return TypeResult::Invalid;
        if (second.is(TokenType::Ident)) ++counts.types;
        cursor.advance(2);
        simple.kind = SimpleKind::Never;
        push(simple);
        return TypeResult::Ok;
    }
    return TypeResult::None;
}

bool SelectorParser::parseCompound(ComponentCursor& cursor, int depth, bool allowPseudoElements,
                                   Specificity& counts, bool& hasPseudoElement) {
    const std::size_t start = cursor.position();
    if (parseTypeSelector(cursor, counts) == TypeResult::Invalid) return false;
    // After a pseudo-element only some pseudo-classes, which never match there anyway.
    bool pseudoElement = false;
    PseudoElementKind pseudoElementKind = PseudoElementKind::Plain;
    std::array<char, kMaxKeywordLength> buffer{};
    for (;;) {  // until a value that is none of these: whitespace, a combinator, the end
        const ComponentValue& value = cursor.lookAhead();
        SimpleSelector simple;
        if (value.is(TokenType::Hash)) {
            if (pseudoElement || !value.token.idHash) return false;
            simple.kind = SimpleKind::Id;
            simple.name = keep(value.token.value);
            ++counts.ids;
            cursor.advance();
        } else if (value.isDelim('.')) {
            if (pseudoElement || !cursor.lookAhead(1).is(TokenType::Ident)) return false;
            simple.kind = SimpleKind::Class;
            simple.name = keep(cursor.lookAhead(1).token.value);
            ++counts.classes;
            cursor.advance(2);
        } else if (value.kind == ComponentValue::Kind::Block &&
                   value.token.type == TokenType::LeftSquare) {
            if (pseudoElement || !parseAttribute(value.children)) return false;
            ++counts.classes;
            cursor.advance();
            continue;
        } else if (value.is(TokenType::Colon)) {
            const bool doubleColon = cursor.lookAhead(1).is(TokenType::Colon);
            const ComponentValue& name = cursor.lookAhead(doubleColon ? 2 : 1);
            const bool isFunction = name.kind == ComponentValue::Kind::Function;
            if (!isFunction && !name.is(TokenType::Ident)) return false;
            const std::string_view lower = AsciiLowerInto(name.token.value, buffer);
            if (pseudoElement) {
                if (doubleColon || !MayFollow(pseudoElementKind, lower, isFunction)) return false;
                cursor.advance(2);
                continue;
            }
            const bool legacy =
                !doubleColon && !isFunction && Contains(kLegacyPseudoElements, lower);
            if (!doubleColon && !legacy) {
                if (!parsePseudoClass(name, depth, counts)) return false;
                cursor.advance(2);
                continue;
            }
            if (!allowPseudoElements) return false;
            if (isFunction) {
                if (!Contains(kFunctionalPseudoElements, lower) ||
                    TrimWhitespace(name.children).empty()) {
                    return false;
                }
            } else if (EqualsIgnoringAsciiCase(name.token.value.substr(0, kWebkitPrefix.size()),
                                               kWebkitPrefix)) {
                pseudoElementKind = PseudoElementKind::Webkit;
            } else if (lower == "file-selector-button") {
                pseudoElementKind = PseudoElementKind::Element;
            } else if (!Contains(kPseudoElements, lower)) {
                return false;
            }
            pseudoElement = true;
            hasPseudoElement = true;
            simple.kind = SimpleKind::Never;
            ++counts.types;
            cursor.advance(doubleColon ? 3 : 2);
        } else {
            break;
        }
        push(simple);
    }
    return cursor.position() != start;
}

bool SelectorParser::parseAttribute(Values contents) {
    ComponentCursor cursor(TrimWhitespace(contents));
    SimpleSelector simple;
    simple.kind = SimpleKind::Attribute;
    // The name, with "*|" (any namespace) or "|" (none: an HTML attribute's) before it.
    if (cursor.lookAhead().isDelim('*') && cursor.lookAhead(1).isDelim('|')) {
        cursor.advance(2);
    } else if (cursor.lookAhead().isDelim('|')) {
        cursor.advance();
    } else if (cursor.lookAhead().is(TokenType::Ident) && cursor.lookAhead(1).isDelim('|') &&
               cursor.lookAhead(2).is(TokenType::Ident)) {
        return false;  // a namespace prefix that no @namespace declares
    }
    if (!cursor.lookAhead().is(TokenType::Ident)) return false;
    simple.name = keepLower(cursor.lookAhead().token.value);
    cursor.advance();
    cursor.skipWhitespace();
    if (cursor.atEnd()) {
        push(simple);
        return true;
    }
    const ComponentValue& matcher = cursor.lookAhead();
    if (matcher.isDelim('=')) {
        simple.op = AttributeOp::Equals;
        cursor.advance();
    } else if (matcher.is(TokenType::Delim) && matcher.token.value.size() == 1 &&
               cursor.lookAhead(1).isDelim('=')) {
        switch (matcher.token.value[0]) {
            case '~': simple.op = AttributeOp::Includes; break;
            case '|': simple.op = AttributeOp::DashMatch; break;
            case '^': simple.op = AttributeOp::Prefix; break;
            case '$': simple.op = AttributeOp::Suffix; break;
            case '*': simple.op = AttributeOp::Substring; break;
            default: return false;
        }
        cursor.advance(2);
    } else {
        return false;
    }
    cursor.skipWhitespace();
    const ComponentValue& value = cursor.lookAhead();
    if (!value.is(TokenType::Ident) && !value.is(TokenType::String)) return false;
    simple.value = keep(value.token.value);
    cursor.advance();
    cursor.skipWhitespace();
    simple.ignoreCase = HasCaseInsensitiveValue(out_.str(simple.name));
    if (!cursor.atEnd()) {
        if (cursor.lookAhead().isIdent("i")) {
            simple.ignoreCase = true;
        } else if (cursor.lookAhead().isIdent("s")) {
            simple.ignoreCase = false;
        } else {
            return false;
        }
        cursor.advance();
        cursor.skipWhitespace();
        if (!cursor.atEnd()) return false;
    }
    push(simple);
    return true;
}

bool SelectorParser::parsePseudoClass(const ComponentValue& value, int depth, Specificity& counts) {
    std::array<char, kMaxKeywordLength> buffer{};
    const std::string_view name = AsciiLowerInto(value.token.value, buffer);
    SimpleSelector simple;
    if (value.kind != ComponentValue::Kind::Function) {
        const auto* known =
            std::find_if(kPseudoClasses.begin(), kPseudoClasses.end(),
                         [&](const KeywordPseudoClass& k) { return k.name == name; });
        if (known == kPseudoClasses.end()) return false;
        simple.kind = known->kind;
        simple.pseudo = known->pseudo;
        simple.a = known->a;
        simple.b = known->b;
        ++counts.classes;
        push(simple);
        return true;
    }
    if (name == "lang" || name == "dir") return parseLangOrDir(value, name == "lang", counts);
    if (name == "has") return parseHas(value, depth, counts);
    if (name == "host" || name == "host-context") return parseHost(value, depth, counts);
    if (name == "nth-child") return parseNth(value, SimpleKind::NthChild, depth, counts);
    if (name == "nth-last-child") return parseNth(value, SimpleKind::NthLastChild, depth, counts);
    if (name == "nth-of-type") return parseNth(value, SimpleKind::NthOfType, depth, counts);
    if (name == "nth-last-of-type")
        return parseNth(value, SimpleKind::NthLastOfType, depth, counts);
    const bool is = name == "is";
    const bool where = name == "where";
    const bool negation = name == "not";
    if (!is && !where && !negation) return false;
    if (depth + 1 > kMaxSelectorNesting) {
        overLimit = true;
        return false;
    }
    const std::optional<ParsedList> list =
        parseList(value.children, negation || !forgiving_ ? ListMode::Strict : ListMode::Forgiving,
                  depth + 1);
    if (!list) return false;
    simple.kind = negation ? SimpleKind::Not : SimpleKind::Is;
    simple.list = list->range;
    if (!where) counts += list->highest;
    push(simple);
    return true;
}

bool SelectorParser::parseNth(const ComponentValue& function, SimpleKind kind, int depth,
                              Specificity& counts) {
    const Values arguments = function.children;
    // "An+B of S": An+B never contains the identifier "of".
    const auto of = std::find_if(arguments.begin(), arguments.end(),
                                 [](const ComponentValue& v) { return v.isIdent("of"); });
    const auto ofIndex = static_cast<std::size_t>(of - arguments.begin());
    const std::optional<AnPlusB> anb = ParseAnPlusB(arguments.first(ofIndex));
    if (!anb) return false;
    SimpleSelector simple;
    simple.kind = kind;
    simple.a = anb->a;
    simple.b = anb->b;
    ++counts.classes;
    if (of != arguments.end()) {
        if (kind != SimpleKind::NthChild && kind != SimpleKind::NthLastChild) return false;
        // "of" must stand apart from An+B and from S.
        if (ofIndex == 0 || !arguments[ofIndex - 1].is(TokenType::Whitespace)) return false;
        if (depth + 1 > kMaxSelectorNesting) {
            overLimit = true;
            return false;
        }
        const std::optional<ParsedList> list =
            parseList(arguments.subspan(ofIndex + 1), ListMode::Strict, depth + 1);
        if (!list) return false;
        simple.list = list->range;
        counts += list->highest;
    }
    push(simple);
    return true;
}

bool SelectorParser::parseLangOrDir(const ComponentValue& function, bool lang,
                                    Specificity& counts) {
    const Values argument = TrimWhitespace(function.children);
    if (argument.size() != 1 || !argument.front().is(TokenType::Ident)) return false;
    SimpleSelector simple;
    if (lang) {
        simple.kind = SimpleKind::Lang;
        simple.value = keepLower(argument.front().token.value);
    } else if (argument.front().isIdent("ltr") || argument.front().isIdent("rtl")) {
        simple.kind = SimpleKind::PseudoClass;
        simple.pseudo = argument.front().isIdent("ltr") ? PseudoClass::DirLtr : PseudoClass::DirRtl;
    } else {
        return false;
    }
    ++counts.classes;
    push(simple);
    return true;
}

bool SelectorParser::parseHas(const ComponentValue& function, int depth, Specificity& counts) {
    if (inHas_) return false;
    if (depth + 1 > kMaxSelectorNesting) {
        overLimit = true;
        return false;
    }
    inHas_ = true;
    const std::optional<ParsedList> list =
        parseList(function.children, ListMode::Relative, depth + 1);
    inHas_ = false;
    if (!list) return false;
    SimpleSelector simple;
    simple.kind = SimpleKind::Has;
    simple.list = list->range;
    counts += list->highest;
    push(simple);
    return true;
}

bool SelectorParser::parseHost(const ComponentValue& function, int depth, Specificity& counts) {
    // :host(compound) and :host-context(compound) match shadow hosts, and the page's own sheets
    // style no shadow tree: only the argument's validity and specificity count.
    if (depth + 1 > kMaxSelectorNesting) {
        overLimit = true;
        return false;
    }
    const Mark before = mark();
    const std::optional<ParsedList> list =
        parseList(function.children, ListMode::Strict, depth + 1);
    const bool compound =
        list && list->range.count == 1 && out_.complexes[list->range.first].compounds.count == 1;
    rollback(before);
    if (!compound) return false;
    ++counts.classes;
    counts += list->highest;
    push(SimpleSelector{});
    return true;
}

}  // namespace

SelectorList::SelectorList(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

namespace {

std::optional<SelectorList> Parse(std::span<const ComponentValue> prelude, bool forgiving,
                                  bool* tooDeep = nullptr) {
    thread_local ParserScratch scratch;
    scratch.simples.clear();
    scratch.compounds.clear();
    scratch.complexes.clear();
    auto impl = std::make_shared<SelectorList::Impl>();
    SelectorParser parser(*impl, scratch, forgiving);
    const std::optional<ParsedList> list =
        parser.parseList(TrimWhitespace(prelude), ListMode::Top, 0);
    if (tooDeep != nullptr) *tooDeep = parser.overLimit;
    if (!list) return std::nullopt;
    impl->top = list->range;
    // The first selector that matches is then the most specific one that does.
    const auto first = impl->complexes.begin() + impl->top.first;
    std::stable_sort(first, first + impl->top.count,
                     [](const ComplexSelector& x, const ComplexSelector& y) {
                         return x.specificity > y.specificity;
                     });
    return SelectorList(std::move(impl));
}

}  // namespace

std::optional<SelectorList> ParseSelectorList(std::span<const ComponentValue> prelude,
                                              bool* tooDeep) {
    return Parse(prelude, true, tooDeep);
}

bool SupportsSelector(std::span<const ComponentValue> selector) {
    const bool list = std::any_of(selector.begin(), selector.end(),
                                  [](const ComponentValue& v) { return v.is(TokenType::Comma); });
    return !list && Parse(selector, false).has_value();
}

}  // namespace colvane::css
