// The status strip's two links on a size change: "Tell someone !" keeps 40 pixels from the right
// edge, vertically centred, and the edition caption fills the width up to 10 pixels before it.
// Pixels in the strip's client coordinates; both distances grow with the display's scale.
#pragma once

#include "ui/display_scale.h"
#include "ui/geometry.h"

// The link's new place, its size unchanged.
Rect PlaceTellSomeoneLink(IntSize stripClient, IntSize link, int scale = kFullScale);

// The caption with its right edge 10 pixels before the link's left edge; left, top and bottom
// unchanged.
Rect StretchEditionCaption(const Rect& caption, const Rect& link, int scale = kFullScale);
