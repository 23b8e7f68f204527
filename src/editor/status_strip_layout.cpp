/*
 * Computes both rectangles from sizes alone; the caption ends before the link's new place, so the
 * link is placed first.
 */
#include "editor/status_strip_layout.h"

namespace {

constexpr int kLinkRightMargin = 40;
constexpr int kCaptionGap = 10;

}  // namespace

Rect PlaceTellSomeoneLink(IntSize stripClient, IntSize link, int scale) {
    // At full scale, strip 600x30 and link 100x20 give left 460, top 5.
    return Rect::FromPosSize(stripClient.cx - link.cx - ScalePixels(kLinkRightMargin, scale),
                             (stripClient.cy - link.cy) / 2, link);
}

Rect StretchEditionCaption(const Rect& caption, const Rect& link, int scale) {
    Rect stretched = caption;
    stretched.right = link.left - ScalePixels(kCaptionGap, scale);
    return stretched;
}
