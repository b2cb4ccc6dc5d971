// How colvane-check writes what it found: text for people (one block per scheme, the fix, a
// summary line), JSON Lines for machines (one object per file and scheme), and annotations for
// GitHub's workflow log; and what a file that could not be read is called in each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "check/page_check.h"

namespace colvane::check {

/// How a file's result is written for people; `colored` adds terminal colours (SGR sequences).
[[nodiscard]] std::string TextReport(std::string_view file, const PageCheck& check,
                                     const CheckOptions& options, bool colored);

/// The result as one line of JSON for each rated scheme (each ending in a line feed), keys in a
/// fixed order.
[[nodiscard]] std::string JsonReport(std::string_view file, const PageCheck& check,
                                     const CheckOptions& options);

/// The result as GitHub workflow commands: an error for each pair that counts and falls short, a
/// warning for each reason to review, a notice with the fix.
[[nodiscard]] std::string GithubReport(std::string_view file, const PageCheck& check,
                                       const CheckOptions& options);

/// Why a file or folder could not be checked: a word for machines and a sentence for people.
struct CheckError {
    std::string code;  // not-found, denied, not-a-file, loop, too-large, no-pages, url, ...
    std::string text;
};

/// The error of a failure thrown while a file was read; a FileError's errno decides the code.
[[nodiscard]] CheckError ErrorOf(std::exception_ptr failure);

/// A path that could not be checked, as one line of JSON: {"file", "error", "code"}.
[[nodiscard]] std::string JsonError(std::string_view file, const CheckError& error);

/// The same as a GitHub error annotation.
[[nodiscard]] std::string GithubError(std::string_view file, const CheckError& error);

/// What a run found, file by file.
struct Summary {
    std::size_t files = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t review = 0;
    std::size_t unreadable = 0;

    /// Counts a file with its verdict.
    void Add(Verdict verdict);
};

/// The text elements that fall short on several pages for the same rule of a shared sheet: the
/// rule that gave their colour or, where the colour is not a shared sheet's, their background.
class SharedFailures {
  public:
    /// Counts the rules of the page's failing elements, each once for the page; `file` is the
    /// page's name, against whose folder the addresses of its sheets are taken.
    void Add(std::string_view file, const PageCheck& check);
    /// A line for each rule that fails on two pages or more, the most pages first, the first
    /// kListed of them; empty where there is none.
    [[nodiscard]] std::string Text() const;

    static constexpr std::size_t kListed = 20;

  private:
    /// Whether the rule gave the background, the sheet, its line and the selector.
    using Rule = std::tuple<bool, std::string, std::uint32_t, std::string>;
    struct Count {
        std::size_t pages = 0;
        std::size_t lastPage = 0;  // the number of the page counted last, from 1
    };
    std::map<Rule, Count> rules_;
    std::size_t pages_ = 0;
};

/// The summary line: files, passed, failed, to review and unreadable.
[[nodiscard]] std::string SummaryText(const Summary& summary);

/// The text shown for a name or a note: control characters and bytes that are no UTF-8 written as
/// escapes (\n, \t, \x1b, \xff), so that no name can move the cursor or split a line.
[[nodiscard]] std::string PrintableText(std::string_view text);

/// The columns a UTF-8 text takes in a terminal: 2 for wide (CJK, full-width) characters, 1 for
/// half-width katakana and the rest.
[[nodiscard]] std::size_t DisplayWidth(std::string_view text);

}  // namespace colvane::check
