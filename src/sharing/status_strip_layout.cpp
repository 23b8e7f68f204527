#include "sharing/status_strip_layout.h"

namespace {

constexpr int kLinkRightMargin = 40;
constexpr int kCaptionGap = 10;

}  // namespace

IntRect PlaceTellSomeoneLink(IntSize stripClient, IntSize link) {
    return IntRect::FromPosSize(stripClient.cx - link.cx - kLinkRightMargin,
                                (stripClient.cy - link.cy) / 2, link);
}

IntRect StretchEditionCaption(const IntRect& caption, const IntRect& link) {
    IntRect stretched = caption;
    stretched.right = link.left - kCaptionGap;
    return stretched;
}
