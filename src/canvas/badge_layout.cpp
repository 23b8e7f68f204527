#include "canvas/badge_layout.h"

#include <algorithm>

namespace {

// A badge's ring is this fraction of its diameter wide (2 pixels on a badge of 26), and its
// label's type is this fraction of the diameter high before any shrinking.
constexpr float kRingDivisor = 13.0f;
constexpr float kLabelEm = 0.62f;
// The thinnest ring still drawn, in pixels.
constexpr float kThinnestRing = 1.0f;
// The label keeps this many ring widths from each side of the badge: the ring itself and as
// much space again.
constexpr float kRingsAroundLabel = 4.0f;

}  // namespace

BadgeLayout LayoutBadge(float diameter) {
    return {std::max(kThinnestRing, diameter / kRingDivisor), diameter * kLabelEm};
}

float BadgeLabelScale(float diameter, const BadgeLayout& layout, float inkWidth, float inkHeight) {
    if (!(inkWidth > 0.0f) || !(inkHeight > 0.0f)) {
        return 0.0f;
    }
    const float room = diameter - kRingsAroundLabel * layout.ring;
    return std::min({1.0f, room / inkWidth, room / inkHeight});
}
