// The fix of a page that falls short, as one CSS block that really applies: the least change of
// each scheme's colours (FixContrast), written by BuildCss for the light and, where the page has
// one, the dark scheme, then added to the page and the page read again with the same cascade. Where
// the page's own rules win over the block, its selectors grow stronger step by step, and only
// where nothing else wins do they take !important. The fix is met only where the second reading
// meets the target.
#pragma once

#include <vector>

#include "check/page_check.h"
#include "scheme/body_tag_writer.h"

namespace colvane::check {

/// The selectors a fix is written with, tried in order: the plain ones, then with more
/// specificity (:root, html:root, then an id's worth), then the same with !important.
[[nodiscard]] const std::vector<CssSelectors>& FixSelectorSteps();

/// The fix of the rated schemes of `check` that fall short; `read` is the page as it was read
/// and `source` reads it again. Withheld where such a scheme has colours to review.
[[nodiscard]] PageFix SuggestFix(const PageCheck& check, const PageSchemes& read,
                                 const PageSource& source, const CheckOptions& options);

}  // namespace colvane::check
