// The proportions of a step badge: how wide its ring is and how big its label, from the badge's
// size alone, so that every painter draws the same badge.
#pragma once

struct BadgeLayout {
    float ring = 0.0f;       // the ring's width, just inside the badge's edge
    float labelSize = 0.0f;  // the label type's size before any shrinking
};

// The layout of a badge `diameter` pixels across.
BadgeLayout LayoutBadge(float diameter);

// The scale of a label whose ink is `inkWidth` x `inkHeight` at the layout's size: 1 when it
// keeps two rings' width clear of the ring on every side, smaller when a long number would reach
// it. The label never grows. 0 when the ink has no size.
float BadgeLabelScale(float diameter, const BadgeLayout& layout, float inkWidth, float inkHeight);
