#include "page_style/css_tokenizer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "page_style/ascii.h"

// The tokenizer works on the bytes of the text. The input preprocessing of the standard is done
// on the fly instead of on a copy: CR, CR LF and FF count as one newline wherever a newline
// matters, and a NUL byte or a UTF-8 encoded surrogate stands for U+FFFD. A token's text is a view
// of the input unless one of these, or an escape, changes it; then it is built in the arena.
//
// Every byte from 0x80 up is a name code point, as the standard treats every non-ASCII code
// point, so invalid UTF-8 passes through names and strings unchanged and never splits a token.

namespace colvane::css {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsNewline(int c) { return c == '\n' || c == '\r' || c == '\f'; }
constexpr bool IsWhitespace(int c) { return IsNewline(c) || c == '\t' || c == ' '; }
constexpr bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
/// NUL stands for U+FFFD, a non-ASCII code point, like every byte from 0x80.
constexpr bool IsIdentStart(int c) { return IsLetter(c) || c >= 0x80 || c == '_' || c == 0; }
constexpr bool IsNameCodePoint(int c) { return IsIdentStart(c) || IsDigit(c) || c == '-'; }
constexpr bool IsNonPrintable(int c) {
    return (c >= 0 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

/// Name code points that stand for themselves: all but NUL and 0xED, which may stand for U+FFFD.
constexpr std::array<bool, 256> kPlainNameByte = [] {
    std::array<bool, 256> table{};
    for (int c = 1; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = IsNameCodePoint(c) && c != 0xED;
    return table;
}();

/// "Convert a string to a number" on the text of a number token, independent of the C locale.
double ConvertStringToNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the nearest a double can hold.
        const std::size_t e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

/// The steps of tokenization over a text, from a position that it moves on.
class TokenizerSteps {
  public:
    TokenizerSteps(std::string_view input, TextArena& arena, std::size_t pos)
        : input_(input), arena_(arena), pos_(pos) {}

    [[nodiscard]] std::size_t position() const { return pos_; }

    /// "Consume a token".
    Token ConsumeToken() {
        ConsumeComments();
        return ConsumeTokenAfterComments();
    }

  private:
    /// The byte `ahead` places past the next one, or -1 past the end.
    [[nodiscard]] int Peek(std::size_t ahead = 0) const {
        const std::size_t at = pos_ + ahead;
        return at < input_.size() ? static_cast<unsigned char>(input_[at]) : -1;
    }
    [[nodiscard]] bool AtEnd() const { return pos_ >= input_.size(); }

    /// Consumes one newline: CR LF counts as one.
    void ConsumeNewline() {
        if (Peek() == '\r' && Peek(1) == '\n') ++pos_;
        ++pos_;
    }

    /// Bytes that stand for U+FFFD: a NUL, or the lead of a UTF-8 encoded surrogate (ED A0..BF).
    /// Returns how many bytes they take, or 0.
    [[nodiscard]] std::size_t ReplacedBytesAt(std::size_t ahead = 0) const {
        const int c = Peek(ahead);
        if (c == 0) return 1;
        if (c == 0xED) {
            const int second = Peek(ahead + 1);
            if (second >= 0xA0 && second <= 0xBF) {
                const int third = Peek(ahead + 2);
                return third >= 0x80 && third <= 0xBF ? 3 : 2;
            }
        }
        return 0;
    }

    /// "Check if two code points are a valid escape": a backslash at the end is one (it stands
    /// for U+FFFD), a backslash before a newline is not.
    static bool IsValidEscape(int first, int second) { return first == '\\' && !IsNewline(second); }
    [[nodiscard]] bool StartsWithValidEscape(std::size_t ahead = 0) const {
        return IsValidEscape(Peek(ahead), Peek(ahead + 1));
    }

    /// "Check if three code points would start an ident sequence", at `ahead`.
    [[nodiscard]] bool WouldStartIdentSequence(std::size_t ahead = 0) const {
        const int first = Peek(ahead);
        if (first == '-') {
            const int second = Peek(ahead + 1);
            return IsIdentStart(second) || second == '-' || StartsWithValidEscape(ahead + 1);
        }
        if (IsIdentStart(first)) return true;
        return StartsWithValidEscape(ahead);
    }

    /// "Check if three code points would start a number", at the next byte.
    [[nodiscard]] bool WouldStartNumber() const {
        const int first = Peek();
        if (first == '+' || first == '-') {
            return IsDigit(Peek(1)) || (Peek(1) == '.' && IsDigit(Peek(2)));
        }
        if (first == '.') return IsDigit(Peek(1));
        return IsDigit(first);
    }

    void ConsumeComments() {
        while (Peek() == '/' && Peek(1) == '*') {
            const std::size_t end = input_.find("*/", pos_ + 2);
            pos_ = end == std::string_view::npos ? input_.size() : end + 2;
        }
    }

    /// After the backslash: the escaped code point, appended to `out` in UTF-8.
    void ConsumeEscapedCodePoint(std::string& out) {
        if (AtEnd()) {
            out += kReplacementCharacter;
            return;
        }
        if (HexDigitValue(Peek()) >= 0) {
            std::uint32_t value = 0;
            for (int digits = 0; digits < 6 && HexDigitValue(Peek()) >= 0; ++digits) {
                value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(Peek()));
                ++pos_;
            }
            if (IsWhitespace(Peek())) ConsumeNewlineOrSpace();
            const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
            if (value == 0 || surrogate || value > kMaxCodePoint) {
                out += kReplacementCharacter;
            } else {
                AppendUtf8(out, value);
            }
            return;
        }
        if (const std::size_t replaced = ReplacedBytesAt()) {
            out += kReplacementCharacter;
            pos_ += replaced;
            return;
        }
        // Any other code point stands for itself; the bytes after a non-ASCII lead byte are
        // name code points too, so they follow by themselves.
        out += input_[pos_++];
    }

    void ConsumeNewlineOrSpace() {
        if (IsNewline(Peek())) {
            ConsumeNewline();
        } else {
            ++pos_;
        }
    }

    /// A name, string or url that differs from its text in the input.
    std::string_view Keep(std::string&& text) { return arena_.keep(std::move(text)); }

    /// "Consume an ident sequence". A view of the input unless an escape, NUL or surrogate is in
    /// it.
    std::string_view ConsumeIdentSequence() {
        const std::size_t start = pos_;
        for (;;) {
            while (pos_ < input_.size() &&
                   kPlainNameByte[static_cast<unsigned char>(input_[pos_])]) {
                ++pos_;
            }
            // 0xED leads a surrogate only before A0..BF; otherwise it is a plain name byte.
            if (Peek() != 0xED || ReplacedBytesAt() != 0) break;
            ++pos_;
        }
        if (ReplacedBytesAt() == 0 && !StartsWithValidEscape()) {
            return input_.substr(start, pos_ - start);
        }
        std::string out(input_.substr(start, pos_ - start));
        for (;;) {
            if (const std::size_t replaced = ReplacedBytesAt()) {
                out += kReplacementCharacter;
                pos_ += replaced;
            } else if (IsNameCodePoint(Peek())) {
                out += input_[pos_++];
            } else if (StartsWithValidEscape()) {
                ++pos_;
                ConsumeEscapedCodePoint(out);
            } else {
                return Keep(std::move(out));
            }
        }
    }

    /// "Consume a number": its text as written, its value, and whether it is an integer.
    void ConsumeNumber(Token& token) {
        const std::size_t start = pos_;
        token.integer = true;
        if (Peek() == '+' || Peek() == '-') ++pos_;
        while (IsDigit(Peek())) ++pos_;
        if (Peek() == '.' && IsDigit(Peek(1))) {
            pos_ += 2;
            token.integer = false;
            while (IsDigit(Peek())) ++pos_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            const bool sign = Peek(1) == '+' || Peek(1) == '-';
            if (IsDigit(Peek(sign ? 2 : 1))) {
                pos_ += sign ? 3 : 2;
                token.integer = false;
                while (IsDigit(Peek())) ++pos_;
            }
        }
        token.value = input_.substr(start, pos_ - start);
        token.number = ConvertStringToNumber(token.value);
    }

    Token ConsumeNumericToken() {
        Token token;
        ConsumeNumber(token);
        if (WouldStartIdentSequence()) {
            token.type = TokenType::Dimension;
            token.unit = ConsumeIdentSequence();
        } else if (Peek() == '%') {
            ++pos_;
            token.type = TokenType::Percentage;
        } else {
            token.type = TokenType::Number;
        }
        return token;
    }

    Token ConsumeIdentLikeToken() {
        Token token;
        token.value = ConsumeIdentSequence();
        if (Peek() == '(' && EqualsIgnoringAsciiCase(token.value, "url")) {
            ++pos_;
            while (IsWhitespace(Peek()) && IsWhitespace(Peek(1))) ++pos_;
            const int next = IsWhitespace(Peek()) ? Peek(1) : Peek();
            if (next == '"' || next == '\'') {
                token.type = TokenType::Function;
                return token;
            }
            return ConsumeUrlToken();
        }
        if (Peek() == '(') {
            ++pos_;
            token.type = TokenType::Function;
            return token;
        }
        token.type = TokenType::Ident;
        return token;
    }

    /// "Consume a string token" after the opening quote.
    Token ConsumeStringToken(char ending) {
        Token token;
        token.type = TokenType::String;
        const std::size_t start = pos_;
        for (;;) {
            const int c = Peek();
            if (c == ending) {
                token.value = input_.substr(start, pos_ - start);
                ++pos_;
                return token;
            }
            if (c == -1) {
                // EOF: a parse error, the string as it is.
                token.value = input_.substr(start, pos_ - start);
                return token;
            }
            if (c == '\\' || IsNewline(c) || ReplacedBytesAt() != 0) break;
            ++pos_;
        }
        std::string out(input_.substr(start, pos_ - start));
        for (;;) {
            const int c = Peek();
            if (c == ending) {
                ++pos_;
                break;
            }
            if (c == -1) break;
            if (IsNewline(c)) {
                // A parse error; the newline is left for the next token.
                token.type = TokenType::BadString;
                token.value = {};
                return token;
            }
            if (c == '\\') {
                ++pos_;
                if (AtEnd()) continue;
                if (IsNewline(Peek())) {
                    ConsumeNewline();
                } else {
                    ConsumeEscapedCodePoint(out);
                }
            } else if (const std::size_t replaced = ReplacedBytesAt()) {
                out += kReplacementCharacter;
                pos_ += replaced;
            } else {
                out += input_[pos_++];
            }
        }
        token.value = Keep(std::move(out));
        return token;
    }

    void ConsumeRemnantsOfBadUrl() {
        for (;;) {
            if (AtEnd()) return;
            if (Peek() == ')') {
                ++pos_;
                return;
            }
            if (StartsWithValidEscape()) {
                // An escaped ")" does not end the url; the escape's value is thrown away.
                ++pos_;
                std::string ignored;
                ConsumeEscapedCodePoint(ignored);
            } else {
                ++pos_;
            }
        }
    }

    /// "Consume a url token" after "url(".
    Token ConsumeUrlToken() {
        Token token;
        token.type = TokenType::Url;
        while (IsWhitespace(Peek())) ++pos_;
        const std::size_t start = pos_;
        std::string out;
        bool copied = false;
        auto finish = [&](std::size_t end) {
            token.value = copied ? Keep(std::move(out)) : input_.substr(start, end - start);
            return token;
        };
        auto bad = [&] {
            ConsumeRemnantsOfBadUrl();
            Token badUrl;
            badUrl.type = TokenType::BadUrl;
            return badUrl;
        };
        auto copy = [&] {
            if (!copied) out.assign(input_.substr(start, pos_ - start));
            copied = true;
        };
        for (;;) {
            const int c = Peek();
            if (c == ')') {
                ++pos_;
                return finish(pos_ - 1);
            }
            if (c == -1) return finish(pos_);  // a parse error
            if (IsWhitespace(c)) {
                const std::size_t end = pos_;
                while (IsWhitespace(Peek())) ++pos_;
                if (Peek() == ')') {
                    ++pos_;
                    return finish(end);
                }
                if (AtEnd()) return finish(end);
                return bad();
            }
            if (c == '"' || c == '\'' || c == '(' || (c != 0 && IsNonPrintable(c))) return bad();
            if (c == '\\') {
                if (!StartsWithValidEscape()) return bad();
                copy();
                ++pos_;
                ConsumeEscapedCodePoint(out);
            } else if (const std::size_t replaced = ReplacedBytesAt()) {
                copy();
                out += kReplacementCharacter;
                pos_ += replaced;
            } else {
                if (copied) out += static_cast<char>(c);
                ++pos_;
            }
        }
    }

    Token Simple(TokenType type, std::size_t length = 1) {
        Token token;
        token.type = type;
        token.value = input_.substr(pos_, length);
        pos_ += length;
        return token;
    }

    Token Delim() { return Simple(TokenType::Delim); }

    Token ConsumeTokenAfterComments() {
        const int c = Peek();
        switch (c) {
            case -1: return Token{};
            case '\t':
            case '\n':
            case '\f':
            case '\r':
            case ' ': {
                const std::size_t start = pos_;
                while (IsWhitespace(Peek())) ++pos_;
                Token token;
                token.type = TokenType::Whitespace;
                token.value = input_.substr(start, pos_ - start);
                return token;
            }
            case '"':
            case '\'': ++pos_; return ConsumeStringToken(static_cast<char>(c));
            case '#':
                if (IsNameCodePoint(Peek(1)) || StartsWithValidEscape(1)) {
                    ++pos_;
                    Token token;
                    token.type = TokenType::Hash;
                    token.idHash = WouldStartIdentSequence();
                    token.value = ConsumeIdentSequence();
                    return token;
                }
                return Delim();
            case '(': return Simple(TokenType::LeftParen);
            case ')': return Simple(TokenType::RightParen);
            case '+':
                if (WouldStartNumber()) return ConsumeNumericToken();
                return Delim();
            case ',': return Simple(TokenType::Comma);
            case '-':
                if (WouldStartNumber()) return ConsumeNumericToken();
                if (Peek(1) == '-' && Peek(2) == '>') return Simple(TokenType::Cdc, 3);
                if (WouldStartIdentSequence()) return ConsumeIdentLikeToken();
                return Delim();
            case '.':
                if (WouldStartNumber()) return ConsumeNumericToken();
                return Delim();
            case ':': return Simple(TokenType::Colon);
            case ';': return Simple(TokenType::Semicolon);
            case '<':
                if (input_.substr(pos_ + 1, 3) == "!--") return Simple(TokenType::Cdo, 4);
                return Delim();
            case '@':
                if (WouldStartIdentSequence(1)) {
                    ++pos_;
                    Token token;
                    token.type = TokenType::AtKeyword;
                    token.value = ConsumeIdentSequence();
                    return token;
                }
                return Delim();
            case '[': return Simple(TokenType::LeftSquare);
            case '\\':
                if (StartsWithValidEscape()) return ConsumeIdentLikeToken();
                return Delim();  // a parse error
            case ']': return Simple(TokenType::RightSquare);
            case '{': return Simple(TokenType::LeftCurly);
            case '}': return Simple(TokenType::RightCurly);
            default:
                if (IsDigit(c)) return ConsumeNumericToken();
                if (IsIdentStart(c)) return ConsumeIdentLikeToken();
                return Delim();
        }
    }

    std::string_view input_;
    TextArena& arena_;
    std::size_t pos_;
};

}  // namespace

Token Tokenizer::Next() {
    TokenizerSteps steps(css_, *arena_, pos_);
    const Token token = steps.ConsumeToken();
    pos_ = steps.position();
    return token;
}

std::vector<Token> Tokenize(std::string_view css, TextArena& arena) {
    std::vector<Token> tokens;
    // Sheets run about one token per three bytes; reserving that saves most regrowth.
    tokens.reserve(css.size() / 3 + 8);
    Tokenizer tokenizer(css, arena);
    do {
        tokens.push_back(tokenizer.Next());
    } while (tokens.back().type != TokenType::EndOfFile);
    return tokens;
}

}  // namespace colvane::css
