// How colvane-check writes what it found: text for people (one block per scheme, the fix, a
// summary line), JSON Lines for machines (one object per file and scheme), and annotations for
// GitHub's workflow log; and what a file that could not be read is called in each.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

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

/// The summary line: files, passed, failed, to review and unreadable.
[[nodiscard]] std::string SummaryText(const Summary& summary);

/// The text shown for a name or a note: control characters and bytes that are no UTF-8 written as
/// escapes (\n, \t, \x1b, \xff), so that no name can move the cursor or split a line.
[[nodiscard]] std::string PrintableText(std::string_view text);

/// The columns a UTF-8 text takes in a terminal: 2 for wide (CJK, full-width) characters, 1 for
/// half-width katakana and the rest.
[[nodiscard]] std::size_t DisplayWidth(std::string_view text);

}  // namespace colvane::check
