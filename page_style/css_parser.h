// Parsing CSS: the parser of CSS Syntax Level 3, section 5, from tokens to rules, declarations and
// component values, with the standard's error recovery (an invalid declaration is dropped, an
// unknown at-rule is the caller's to skip, a broken rule does not eat the next).
//
// Everything here is a value over the tokens' string views: a StyleSheet owns its text and the
// arena its strings live in, so its rules and declarations stay valid while it lives (moving it is
// fine, the storage is on the heap).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/css_tokenizer.h"

namespace colvane::css {

struct ComponentValue;
using ComponentValues = std::vector<ComponentValue>;

struct ComponentValue {
    enum class Kind : std::uint8_t {
        Token,     // a preserved token
        Function,  // token: the function token (token.value is the name); children: its arguments
        Block,     // token: the opening "{", "[" or "(" token; children: the contents
    };
    Kind kind = Kind::Token;
    Token token;
    ComponentValues children;

    [[nodiscard]] bool is(TokenType type) const {
        return kind == Kind::Token && token.type == type;
    }
    /// An identifier token matching `lower` ASCII case-insensitively.
    [[nodiscard]] bool isIdent(std::string_view lower) const {
        return is(TokenType::Ident) && EqualsIgnoringAsciiCase(token.value, lower);
    }
    /// A delim token of the code point `c`.
    [[nodiscard]] bool isDelim(char c) const {
        return is(TokenType::Delim) && token.value.size() == 1 && token.value[0] == c;
    }
    /// A function whose name matches `lower` ASCII case-insensitively.
    [[nodiscard]] bool isFunction(std::string_view lower) const {
        return kind == Kind::Function && EqualsIgnoringAsciiCase(token.value, lower);
    }
    /// A block opened by `opening`: LeftParen, LeftSquare or LeftCurly.
    [[nodiscard]] bool isBlock(TokenType opening) const {
        return kind == Kind::Block && token.type == opening;
    }
};

struct Declaration {
    std::string_view name;  // as written; custom properties ("--x") are case-sensitive
    ComponentValues value;  // without "!important" and without leading and trailing whitespace
    bool important = false;
};

struct Rule {
    enum class Kind : std::uint8_t { Qualified, At };
    Kind kind = Kind::Qualified;
    std::string_view name;    // the at-rule's name without "@"; empty for a qualified rule
    ComponentValues prelude;  // everything before the block or ";"
    bool hasBlock = false;    // at-rules may end in ";" without a block
    ComponentValues block;    // the contents of the {} block
};

/// The text and the arena that a parsed sheet's string views point into.
struct SheetStorage {
    std::string text;
    TextArena arena;
    /// Where each line after the first begins in `text`, found when first asked for.
    mutable std::optional<std::vector<std::size_t>> lineStarts;
};

/// The most component values one sheet keeps. A value costs about 80 bytes with its share of
/// the vectors, so this bounds a sheet at about 320 MB however it is written (a text of nothing
/// but ";" is one value a byte); real sheets stay far below it: Bootstrap 5.3 holds about 90,000,
/// the large development builds of utility frameworks under 2 million.
inline constexpr std::size_t kMaxSheetValues = std::size_t{4} << 20;

namespace detail {
struct SheetRules;
}

struct StyleSheet {
    std::unique_ptr<SheetStorage> storage;
    std::vector<Rule> rules;
    /// The sheet held more values than it was allowed: it was parsed as if it ended there.
    bool cut = false;
    /// The component values it keeps.
    std::size_t values = 0;
    /// What the cascade made of the rules (selectors parsed, declarations classified), kept with
    /// the sheet so that every cascade that reads it, in standards and in quirks mode, does that
    /// once. One thread at a time may read a sheet.
    mutable std::array<std::shared_ptr<detail::SheetRules>, 2> cascadeRules;
};

/// Parses a whole style sheet (the "parse a stylesheet" entry point). Never fails.
[[nodiscard]] StyleSheet ParseStyleSheet(std::string text);
/// The same, keeping at most `maxValues` component values.
[[nodiscard]] StyleSheet ParseStyleSheet(std::string text, std::size_t maxValues);

/// The rules in the block of an at-rule such as @media, @supports or @layer ("parse a list of
/// rules" applied to the block's contents).
[[nodiscard]] std::vector<Rule> ParseRuleList(const ComponentValues& block);

/// The declarations of a style rule's block or a style attribute ("parse a list of declarations");
/// invalid ones are dropped, and nested rules are skipped.
[[nodiscard]] std::vector<Declaration> ParseDeclarationList(const ComponentValues& block);

/// A style rule's block as CSS Nesting reads it: its declarations and the rules nested in it
/// (style rules relative to the parent, and at-rules such as @media), in the order written.
struct BlockContents {
    struct NestedRule {
        Rule rule;
        /// How many of `declarations` come before the rule; those after it follow it in the
        /// order of appearance.
        std::size_t declarationsBefore = 0;
    };
    std::vector<Declaration> declarations;
    std::vector<NestedRule> rules;
};

/// The contents of a style rule's block, or of an at-rule's block nested in one ("consume a
/// block's contents"); invalid declarations are dropped.
[[nodiscard]] BlockContents ParseBlockContents(const ComponentValues& block);

/// Component values of text that is not a whole sheet: a style attribute, a media attribute.
/// The views point into `text` and `arena`.
[[nodiscard]] ComponentValues ParseComponentValues(std::string_view text, TextArena& arena);

/// Drops leading and trailing whitespace tokens.
[[nodiscard]] std::span<const ComponentValue> TrimWhitespace(
    std::span<const ComponentValue> values);

/// How deeply the blocks and functions of `values` nest: 0 for tokens alone.
[[nodiscard]] std::size_t NestingDepth(std::span<const ComponentValue> values);

/// Whether values are an <any-value>: no bad string or bad url, and no ")", "]" or "}" without
/// its opening bracket, at any depth.
[[nodiscard]] bool IsAnyValue(std::span<const ComponentValue> values);

}  // namespace colvane::css
