// Reading component values: the verbs that every grammar over them uses (selectors, An+B, colour
// values, math functions, media queries, @supports, property values).
//
// Conventions:
// - A ComponentCursor reads a span of component values that it does not own, front to back.
// - peek(), next(), atEnd(), remaining() and the take...() verbs step over whitespace, so that a
//   grammar in which whitespace means nothing never sees it. lookAhead(), advance() and
//   skipWhitespace() count every value, whitespace included, for the grammars in which it means
//   something (the descendant combinator, the signs of calc() and An+B).
// - Past the end, peek(), next() and lookAhead() give an end value (an EndOfFile token) that no
//   test matches, so a grammar tests for what it wants and the end fails like any wrong value.
// - A value is tested with ComponentValue::is(type), isIdent("name"), isDelim('c'),
//   isFunction("name") and isBlock(opening); names are given in lower case and compared ASCII
//   case-insensitively, as CSS compares keywords.
// - A place is a position(): rewind() goes back to it, sliceFrom() gives what was read since, and
//   tryParse() goes back by itself when its parse fails.
// - A comma-separated list is CommaSeparated(values): the items between top-level commas, each
//   without the whitespace around it. An empty item is kept ("a,,b" has three items, "" has one):
//   a grammar that allows none rejects it, one that skips them (a forgiving selector list) can.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

#include "page_style/css_parser.h"

namespace colvane::css {

class ComponentCursor {
  public:
    explicit ComponentCursor(std::span<const ComponentValue> values) : values_(values) {}

    /// The next value that is not whitespace, or the end value.
    [[nodiscard]] const ComponentValue& peek() const { return lookAhead(nextNonWhitespace()); }
    /// The same, stepping past it.
    const ComponentValue& next() {
        pos_ += nextNonWhitespace();
        const ComponentValue& value = lookAhead();
        if (pos_ < values_.size()) ++pos_;
        return value;
    }
    /// Whether nothing but whitespace is left.
    [[nodiscard]] bool atEnd() const { return pos_ + nextNonWhitespace() >= values_.size(); }
    /// How many values that are not whitespace are left.
    [[nodiscard]] std::size_t remaining() const {
        std::size_t count = 0;
        for (std::size_t i = pos_; i < values_.size(); ++i) {
            count += values_[i].is(TokenType::Whitespace) ? 0 : 1;
        }
        return count;
    }
    /// Whether the next value is the identifier `lower`.
    [[nodiscard]] bool peekIdent(std::string_view lower) const { return peek().isIdent(lower); }
    /// Steps past the next value when it is the identifier `lower`; whether it did.
    bool takeIdent(std::string_view lower) { return take(peek().isIdent(lower)); }
    /// Steps past the next value when it is the delim `c`; whether it did.
    bool takeDelim(char c) { return take(peek().isDelim(c)); }
    /// Steps past the next value when it is a comma; whether it did.
    bool takeComma() { return take(peek().is(TokenType::Comma)); }

    /// The value `ahead` places on, whitespace counted, or the end value.
    [[nodiscard]] const ComponentValue& lookAhead(std::size_t ahead = 0) const {
        return ahead < values_.size() - pos_ ? values_[pos_ + ahead] : kEnd;
    }
    /// Steps past `count` values, whitespace counted.
    void advance(std::size_t count = 1) {
        pos_ = count < values_.size() - pos_ ? pos_ + count : values_.size();
    }
    /// Steps past whitespace; whether there was some.
    bool skipWhitespace() {
        const std::size_t start = pos_;
        pos_ += nextNonWhitespace();
        return pos_ != start;
    }

    [[nodiscard]] std::size_t position() const { return pos_; }
    void rewind(std::size_t position) { pos_ = position; }
    /// The values read since `position`, whitespace included.
    [[nodiscard]] std::span<const ComponentValue> sliceFrom(std::size_t position) const {
        return values_.subspan(position, pos_ - position);
    }
    /// What is left, whitespace before it included.
    [[nodiscard]] std::span<const ComponentValue> rest() const { return values_.subspan(pos_); }

    /// Runs `parse` on this cursor and goes back to where it stood when the result is false or
    /// empty; the result.
    template <class Parse>
    auto tryParse(Parse&& parse) {
        const std::size_t start = pos_;
        auto result = parse(*this);
        if (!result) pos_ = start;
        return result;
    }

  private:
    static constexpr ComponentValue kEnd{};

    /// How many whitespace values come before the next other value.
    [[nodiscard]] std::size_t nextNonWhitespace() const {
        std::size_t i = pos_;
        while (i < values_.size() && values_[i].is(TokenType::Whitespace)) ++i;
        return i - pos_;
    }
    bool take(bool matches) {
        if (matches) pos_ += nextNonWhitespace() + 1;
        return matches;
    }

    std::span<const ComponentValue> values_;
    std::size_t pos_ = 0;
};

/// The items of a comma-separated list of component values (see the conventions above), for a
/// range-for; nothing is copied.
class CommaSeparated {
  public:
    explicit CommaSeparated(std::span<const ComponentValue> values) : values_(values) {}

    class Iterator {
      public:
        using value_type = std::span<const ComponentValue>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(std::span<const ComponentValue> values, std::size_t start)
            : values_(values), start_(start) {
            findEnd();
        }
        [[nodiscard]] value_type operator*() const {
            return TrimWhitespace(values_.subspan(start_, end_ - start_));
        }
        Iterator& operator++() {
            start_ = end_ + 1;  // after the last item, one past the end: end()
            findEnd();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& x, const Iterator& y) {
            return x.start_ == y.start_;
        }

      private:
        void findEnd() {
            end_ = start_;
            while (end_ < values_.size() && !values_[end_].is(TokenType::Comma)) ++end_;
        }

        std::span<const ComponentValue> values_;
        std::size_t start_ = 0;  // the item's first value
        std::size_t end_ = 0;    // the comma after it, or values_.size()
    };

    [[nodiscard]] Iterator begin() const { return {values_, 0}; }
    [[nodiscard]] Iterator end() const { return {values_, values_.size() + 1}; }

  private:
    std::span<const ComponentValue> values_;
};

static_assert(std::forward_iterator<CommaSeparated::Iterator>);

}  // namespace colvane::css
