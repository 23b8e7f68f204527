/*
 * Puts the link near the strip's right edge, centred vertically, then ends the caption just left
 * of it, so the link is placed first.
 */
#include "sharing/status_strip_layout.h"

namespace {

constexpr int kLinkRightMargin = 40;
constexpr int kCaptionGap = 10;

}  // namespace

Rect PlaceTellSomeoneLink(IntSize stripClient, IntSize link) {
    return Rect::FromPosSize(stripClient.cx - link.cx - kLinkRightMargin,
                             (stripClient.cy - link.cy) / 2, link);
}

Rect StretchEditionCaption(const Rect& caption, const Rect& link) {
    Rect stretched = caption;
    stretched.right = link.left - kCaptionGap;
    return stretched;
}
