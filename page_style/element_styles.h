// The style of every element of a page and the text elements it shows. Each element is matched
// only against the rules of its buckets (rule_buckets). The walk goes down the tree once, each
// element's style computed from its parent's, with the presentational hints of bgcolor (table, tr,
// td, th) and <font color>, and leaves out what the browser does not render: display:none subtrees,
// the closed part of <details>, and the insides of head, script, style, template, svg, math,
// select, textarea and input.
#pragma once

#include <vector>

#include "page_style/cascade.h"
#include "page_style/page_document.h"
#include "page_style/text_elements.h"

namespace colvane::css {

/// The computed colours of html, body and the link, as ComputePageColors gives them, and, where
/// `elements` is not null, every text element of `document` in document order (in
/// `input.preference`). `input` holds the style attributes of html and body.
[[nodiscard]] CascadeResult ComputePageStyles(const CascadeInput& input,
                                              const PageDocument& document,
                                              std::vector<TextElement>* elements);

/// The first 40 characters of `text` with white space collapsed and trimmed, never cutting a
/// UTF-8 sequence.
[[nodiscard]] std::string ShortText(std::string_view text);

}  // namespace colvane::css
