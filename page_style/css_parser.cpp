#include "page_style/css_parser.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "page_style/css_tokenizer.h"

// The consume-algorithms run over two kinds of input, as the standard's do: the tokens of a text
// (a whole sheet, a style or media attribute), where blocks and functions are built as they are
// met, and a list of component values already built (the contents of a rule's block), where each
// value is taken as it is. Both streams give the same three operations: look at the next token,
// discard it, consume a component value.

namespace colvane::css {
namespace {

/// Blocks and functions nest at most this deep. Consuming them is recursive, and so are copying
/// and destroying the values; the bound keeps any input from exhausting the stack. A block or
/// function deeper than this is kept empty: its contents are skipped without recursion.
constexpr int kMaxNestingDepth = 256;

const Token kEndOfFile{};

TokenType MirrorOf(TokenType opening) {
    switch (opening) {
        case TokenType::LeftCurly: return TokenType::RightCurly;
        case TokenType::LeftSquare: return TokenType::RightSquare;
        default: return TokenType::RightParen;  // "(" and functions
    }
}

bool OpensBlockOrFunction(TokenType type) {
    return type == TokenType::LeftCurly || type == TokenType::LeftSquare ||
           type == TokenType::LeftParen || type == TokenType::Function;
}

/// The tokens of a text, taken from the tokenizer as they are needed.
class TokenStream {
  public:
    TokenStream(std::string_view text, TextArena& arena, std::size_t budget = kMaxSheetValues)
        : tokenizer_(text, arena), next_(tokenizer_.Next()), budget_(budget) {}

    [[nodiscard]] const Token& Next() const { return next_; }
    void Discard() {
        if (next_.type != TokenType::EndOfFile) next_ = tokenizer_.Next();
    }
    /// Whether the values ran out of budget, so that the text was cut short.
    [[nodiscard]] bool exhausted() const { return exhausted_; }
    /// The values the budget has left.
    [[nodiscard]] std::size_t remaining() const { return budget_; }

    ComponentValue ConsumeComponentValue() { return ConsumeComponentValue(0); }

  private:
    ComponentValue ConsumeComponentValue(int depth) {
        if (next_.type == TokenType::Function) return ConsumeFunction(depth);
        if (OpensBlockOrFunction(next_.type)) return ConsumeSimpleBlock(depth);
        ComponentValue value;
        value.token = next_;
        Spend();
        return value;
    }

    /// Moves past the token just taken into a value, counting the value against the budget;
    /// once it is spent, the text ends here.
    void Spend() {
        if (budget_ > 0) {
            --budget_;
            Discard();
            return;
        }
        exhausted_ = true;
        next_ = Token{};
    }

    ComponentValue ConsumeSimpleBlock(int depth) {
        return ConsumeContents(ComponentValue::Kind::Block, depth);
    }
    ComponentValue ConsumeFunction(int depth) {
        return ConsumeContents(ComponentValue::Kind::Function, depth);
    }

    /// What "consume a simple block" and "consume a function" share: the contents up to the
    /// matching end (or the end of the text, a parse error). The contents gather on one stack
    /// shared by all levels and move into the value once, at their final size.
    ///
    /// In a {} block, a ";" that follows another (whitespace between) is left out, and so is
    /// whitespace that would follow whitespace once it is: between declarations and rules they
    /// are empty declarations, and no property the reading takes accepts a value with a {}
    /// block, so a custom property's block that loses them changes no result. A block of a
    /// million ";" then costs one value instead of a million.
    ComponentValue ConsumeContents(ComponentValue::Kind kind, int depth) {
        ComponentValue value;
        value.kind = kind;
        value.token = next_;
        const TokenType ending = MirrorOf(value.token.type);
        Spend();
        if (depth >= kMaxNestingDepth) {
            SkipContents(ending);
            return value;
        }
        const std::size_t base = pending_.size();
        const bool curly = value.token.type == TokenType::LeftCurly;
        for (;;) {
            const TokenType type = next_.type;
            if (type == ending) {
                Discard();
                break;
            }
            if (type == TokenType::EndOfFile) break;
            if (curly && Repeats(type, base)) {
                Discard();
            } else if (OpensBlockOrFunction(type)) {
                pending_.push_back(ConsumeComponentValue(depth + 1));
            } else {
                pending_.emplace_back().token = next_;  // a preserved token, built in place
                Spend();
            }
        }
        const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(base);
        value.children.assign(std::make_move_iterator(first),
                              std::make_move_iterator(pending_.end()));
        pending_.erase(first, pending_.end());
        return value;
    }

    /// Whether a token of `type` next in a {} block whose contents start at `base` repeats a
    /// separator already kept.
    [[nodiscard]] bool Repeats(TokenType type, std::size_t base) const {
        const std::size_t size = pending_.size() - base;
        if (size == 0) return false;
        const ComponentValue& last = pending_.back();
        if (type == TokenType::Whitespace) return last.is(TokenType::Whitespace);
        if (type != TokenType::Semicolon) return false;
        return last.is(TokenType::Semicolon) ||
               (size > 1 && last.is(TokenType::Whitespace) &&
                pending_[pending_.size() - 2].is(TokenType::Semicolon));
    }

    /// Skips to the end of a block without building it, matching the blocks inside it.
    void SkipContents(TokenType ending) {
        std::vector<TokenType> endings{ending};
        for (;;) {
            const TokenType type = next_.type;
            if (type == TokenType::EndOfFile) return;
            Discard();
            if (type == endings.back()) {
                endings.pop_back();
                if (endings.empty()) return;
            } else if (OpensBlockOrFunction(type)) {
                endings.push_back(MirrorOf(type));
            }
        }
    }

    Tokenizer tokenizer_;
    Token next_;
    std::size_t budget_;
    bool exhausted_ = false;
    std::vector<ComponentValue> pending_;
};

/// Component values already built; a block or function stands as its opening token.
class ValueStream {
  public:
    explicit ValueStream(std::span<const ComponentValue> values) : values_(values) {}

    [[nodiscard]] const Token& Next() const {
        return pos_ < values_.size() ? values_[pos_].token : kEndOfFile;
    }
    void Discard() {
        if (pos_ < values_.size()) ++pos_;
    }
    [[nodiscard]] std::size_t Mark() const { return pos_; }
    void Restore(std::size_t mark) { pos_ = mark; }

    ComponentValue ConsumeComponentValue() { return values_[pos_++]; }

  private:
    std::span<const ComponentValue> values_;
    std::size_t pos_ = 0;
};

template <class Stream>
void DiscardWhitespace(Stream& input) {
    while (input.Next().type == TokenType::Whitespace) input.Discard();
}

bool IsCustomPropertyName(std::string_view name) { return name.starts_with("--"); }

/// A prelude that starts like a custom property declaration ("--x:"), which no rule may have.
bool LooksLikeCustomProperty(const ComponentValues& prelude) {
    const auto values = TrimWhitespace(prelude);
    if (values.empty() || !values[0].is(TokenType::Ident) ||
        !IsCustomPropertyName(values[0].token.value)) {
        return false;
    }
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i].is(TokenType::Whitespace)) continue;
        return values[i].is(TokenType::Colon);
    }
    return false;
}

/// "Consume an at-rule": the at-keyword is next.
template <class Stream>
Rule ConsumeAtRule(Stream& input) {
    Rule rule;
    rule.kind = Rule::Kind::At;
    rule.name = input.Next().value;
    input.Discard();
    for (;;) {
        const TokenType type = input.Next().type;
        if (type == TokenType::Semicolon) {
            input.Discard();
            return rule;
        }
        if (type == TokenType::EndOfFile) return rule;  // a parse error
        if (type == TokenType::LeftCurly) {
            rule.block = input.ConsumeComponentValue().children;
            rule.hasBlock = true;
            rule.prelude.shrink_to_fit();  // most sheets hold many short preludes
            return rule;
        }
        rule.prelude.push_back(input.ConsumeComponentValue());
    }
}

/// "Consume the remnants of a bad declaration": up to and with the next ";".
template <class Stream>
void ConsumeRemnantsOfBadDeclaration(Stream& input) {
    for (;;) {
        const TokenType type = input.Next().type;
        if (type == TokenType::EndOfFile) return;
        if (type == TokenType::Semicolon) {
            input.Discard();
            return;
        }
        (void)input.ConsumeComponentValue();
    }
}

/// "Consume a qualified rule". Nested rules (inside a declaration block) stop at ";" without a
/// rule. A rule that meets the end of its input before its block is dropped.
template <class Stream>
std::optional<Rule> ConsumeQualifiedRule(Stream& input, bool nested) {
    Rule rule;
    for (;;) {
        const TokenType type = input.Next().type;
        if (type == TokenType::EndOfFile) return std::nullopt;  // a parse error
        if (nested && type == TokenType::Semicolon) return std::nullopt;
        if (type == TokenType::LeftCurly) {
            if (LooksLikeCustomProperty(rule.prelude)) {
                if (nested) {
                    ConsumeRemnantsOfBadDeclaration(input);
                } else {
                    (void)input.ConsumeComponentValue();
                }
                return std::nullopt;
            }
            rule.block = input.ConsumeComponentValue().children;
            rule.hasBlock = true;
            rule.prelude.shrink_to_fit();  // most sheets hold many short preludes
            return rule;
        }
        // A "}" here can only be a stray one at the top level: it becomes part of the prelude,
        // which no selector accepts, so it takes the rule after it down with it.
        rule.prelude.push_back(input.ConsumeComponentValue());
    }
}

/// "Consume a list of rules"; at the top level of a sheet, CDO and CDC are skipped.
template <class Stream>
std::vector<Rule> ConsumeListOfRules(Stream& input, bool topLevel) {
    std::vector<Rule> rules;
    for (;;) {
        const TokenType type = input.Next().type;
        switch (type) {
            case TokenType::Whitespace: input.Discard(); break;
            case TokenType::EndOfFile: return rules;
            case TokenType::AtKeyword: rules.push_back(ConsumeAtRule(input)); break;
            case TokenType::Cdo:
            case TokenType::Cdc:
                if (topLevel) {
                    input.Discard();
                    break;
                }
                [[fallthrough]];
            default:
                if (auto rule = ConsumeQualifiedRule(input, false))
                    rules.push_back(std::move(*rule));
                break;
        }
    }
}

/// "Consume a declaration" inside a declaration block, up to (not with) the next ";".
std::optional<Declaration> ConsumeDeclaration(ValueStream& input) {
    if (input.Next().type != TokenType::Ident) return std::nullopt;
    Declaration declaration;
    declaration.name = input.Next().value;
    input.Discard();
    DiscardWhitespace(input);
    if (input.Next().type != TokenType::Colon) return std::nullopt;
    input.Discard();
    DiscardWhitespace(input);
    ComponentValues& value = declaration.value;
    while (input.Next().type != TokenType::Semicolon && input.Next().type != TokenType::EndOfFile) {
        value.push_back(input.ConsumeComponentValue());
    }

    // "!" and "important" as the last two non-whitespace values, any whitespace between.
    auto lastNonWhitespace = [&](std::size_t end) -> std::optional<std::size_t> {
        while (end > 0) {
            --end;
            if (!value[end].is(TokenType::Whitespace)) return end;
        }
        return std::nullopt;
    };
    if (const auto last = lastNonWhitespace(value.size());
        last && value[*last].isIdent("important")) {
        if (const auto bang = lastNonWhitespace(*last); bang && value[*bang].isDelim('!')) {
            value.erase(value.begin() + static_cast<std::ptrdiff_t>(*bang), value.end());
            declaration.important = true;
        }
    }
    while (!value.empty() && value.back().is(TokenType::Whitespace)) value.pop_back();

    if (!IsCustomPropertyName(declaration.name)) {
        // A {} block is a whole value or no value: "a:hover { ... } b" is a nested rule.
        bool hasBlock = false;
        bool hasOther = false;
        for (const ComponentValue& v : value) {
            if (v.isBlock(TokenType::LeftCurly)) {
                hasBlock = true;
            } else if (!v.is(TokenType::Whitespace)) {
                hasOther = true;
            }
        }
        if (hasBlock && hasOther) return std::nullopt;
    }
    return declaration;
}

/// "Consume a block's contents": declarations, and since CSS Nesting the style rules and at-rules
/// nested among them, each handed on as it is read.
template <class OnDeclaration, class OnRule>
void ConsumeBlockContents(ValueStream& input, OnDeclaration&& onDeclaration, OnRule&& onRule) {
    for (;;) {
        const TokenType type = input.Next().type;
        if (type == TokenType::EndOfFile) return;
        if (type == TokenType::Whitespace || type == TokenType::Semicolon) {
            input.Discard();
        } else if (type == TokenType::AtKeyword) {
            onRule(ConsumeAtRule(input));
        } else {
            const std::size_t mark = input.Mark();
            if (auto declaration = ConsumeDeclaration(input)) {
                onDeclaration(std::move(*declaration));
            } else {
                // Not a declaration: read again as a nested rule, which ends at a ";" when it
                // is only a broken declaration.
                input.Restore(mark);
                if (auto rule = ConsumeQualifiedRule(input, true)) onRule(std::move(*rule));
            }
        }
    }
}

}  // namespace

StyleSheet ParseStyleSheet(std::string text) {
    return ParseStyleSheet(std::move(text), kMaxSheetValues);
}

StyleSheet ParseStyleSheet(std::string text, std::size_t maxValues) {
    StyleSheet sheet;
    sheet.storage = std::make_unique<SheetStorage>();
    sheet.storage->text = std::move(text);
    TokenStream input(sheet.storage->text, sheet.storage->arena, maxValues);
    sheet.rules = ConsumeListOfRules(input, true);
    sheet.rules.shrink_to_fit();
    sheet.cut = input.exhausted();
    sheet.values = maxValues - input.remaining();
    return sheet;
}

std::vector<Rule> ParseRuleList(const ComponentValues& block) {
    ValueStream input(block);
    return ConsumeListOfRules(input, false);
}

std::vector<Declaration> ParseDeclarationList(const ComponentValues& block) {
    ValueStream input(block);
    std::vector<Declaration> declarations;
    ConsumeBlockContents(
        input, [&](Declaration&& d) { declarations.push_back(std::move(d)); }, [](Rule&&) {});
    return declarations;
}

BlockContents ParseBlockContents(const ComponentValues& block) {
    ValueStream input(block);
    BlockContents contents;
    ConsumeBlockContents(
        input, [&](Declaration&& d) { contents.declarations.push_back(std::move(d)); },
        [&](Rule&& r) {
            contents.rules.push_back({std::move(r), contents.declarations.size()});
        });
    return contents;
}

ComponentValues ParseComponentValues(std::string_view text, TextArena& arena) {
    TokenStream input(text, arena);
    ComponentValues values;
    while (input.Next().type != TokenType::EndOfFile)
        values.push_back(input.ConsumeComponentValue());
    return values;
}

std::span<const ComponentValue> TrimWhitespace(std::span<const ComponentValue> values) {
    while (!values.empty() && values.front().is(TokenType::Whitespace)) values = values.subspan(1);
    while (!values.empty() && values.back().is(TokenType::Whitespace)) {
        values = values.first(values.size() - 1);
    }
    return values;
}

std::size_t NestingDepth(std::span<const ComponentValue> values) {
    std::size_t nesting = 0;
    for (const ComponentValue& value : values) {
        if (value.kind != ComponentValue::Kind::Token) {
            nesting = std::max(nesting, 1 + NestingDepth(value.children));
        }
    }
    return nesting;
}

bool IsAnyValue(std::span<const ComponentValue> values) {
    for (const ComponentValue& v : values) {
        if (v.kind != ComponentValue::Kind::Token) {
            if (!IsAnyValue(v.children)) return false;
            continue;
        }
        switch (v.token.type) {
            case TokenType::BadString:
            case TokenType::BadUrl:
            case TokenType::RightParen:
            case TokenType::RightSquare:
            case TokenType::RightCurly: return false;
            default: break;
        }
    }
    return true;
}

}  // namespace colvane::css
