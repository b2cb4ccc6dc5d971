// The five colours a page shows, put together from the computed styles of html, body and the
// link: the canvas is html's background, or the body's propagated to it, over the browser's own
// (white, or #121212 for a page whose only colour scheme is dark); every other colour with alpha
// is composited over the canvas.
#pragma once

#include "page_style/cascade.h"
#include "page_style/page_colors.h"
#include "page_style/page_notes.h"

namespace colvane::css {

/// The page's colours from the cascade's result; `notes` are the reading's so far, followed by a
/// note on background images and the cascade's own notes.
[[nodiscard]] PageColors ComposePageColors(const CascadeResult& result, PageNotes notes);

}  // namespace colvane::css
