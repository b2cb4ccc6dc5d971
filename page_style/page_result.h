// The five colours a page shows, put together from the computed styles of html, body and the
// link: the canvas is html's background, or the body's propagated to it, over the browser's own
// (white, or #121212 where the root's used colour scheme is dark); the background is the one the
// body's text sits on, the body's own where it paints one, composited over the canvas; every
// other colour with alpha is composited over that background.
#pragma once

#include "page_style/cascade.h"
#include "page_style/page_colors.h"
#include "page_style/page_notes.h"

namespace colvane::css {

/// The page's colours from the cascade's result; `notes` are the reading's so far, followed by a
/// note on background images, one on a body that paints over a canvas of another colour, and
/// the cascade's own notes.
[[nodiscard]] PageColors ComposePageColors(const CascadeResult& result, PageNotes notes);

}  // namespace colvane::css
