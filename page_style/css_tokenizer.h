// Tokenizing CSS text: the tokenizer of CSS Syntax Level 3, section 4, step for step.
//
// Tokens are small values over std::string_view. Names and strings without escapes point into the
// input text; the tokenizer writes what escapes, NUL replacement or newline normalisation changed
// into a TextArena, whose strings live as long as the arena. So a TokenList is only valid while the
// input text and the arena it was made with are alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/ascii.h"

namespace colvane::css {

enum class TokenType : std::uint8_t {
    Ident,
    Function,   // value: the function's name, without "("
    AtKeyword,  // value: the name, without "@"
    Hash,       // value: the name, without "#"
    String,     // value: the string's contents, escapes resolved
    BadString,
    Url,  // value: the address
    BadUrl,
    Delim,       // value: the one code point, in UTF-8
    Number,      // value: the number as written, its sign included ("+5", "1e3")
    Percentage,  // value: the number as written, without "%"
    Dimension,   // value: the number as written; unit: the unit as written
    Whitespace,
    Cdo,
    Cdc,
    Colon,
    Semicolon,
    Comma,
    LeftSquare,
    RightSquare,
    LeftParen,
    RightParen,
    LeftCurly,
    RightCurly,
    EndOfFile,
};

struct Token {
    TokenType type = TokenType::EndOfFile;
    /// Number, percentage and dimension tokens are "integer" when written without "." or "e".
    bool integer = false;
    /// A hash token whose name would start an identifier (the "id" type flag).
    bool idHash = false;
    double number = 0.0;
    std::string_view value;
    std::string_view unit;
};

/// Owns the strings that tokens point to where they differ from the input text.
class TextArena {
  public:
    /// Keeps a copy of `text` and returns a view of it that stays valid while the arena lives.
    std::string_view keep(std::string text) { return strings_.emplace_back(std::move(text)); }

  private:
    std::deque<std::string> strings_;
};

/// The same tokens one at a time, for a parser that keeps no list of them. Cheap to copy: a copy
/// goes on from where the original stood (a mark to come back to).
class Tokenizer {
  public:
    Tokenizer(std::string_view css, TextArena& arena) : css_(css), arena_(&arena) {}
    /// The next token; EndOfFile at the end of the text, and on every call after it.
    [[nodiscard]] Token Next();

  private:
    std::string_view css_;
    TextArena* arena_;
    std::size_t pos_ = 0;
};

/// The tokens of `css`, ending in one EndOfFile token. Never fails: malformed input gives the
/// tokens the standard's error recovery gives.
[[nodiscard]] std::vector<Token> Tokenize(std::string_view css, TextArena& arena);

}  // namespace colvane::css
