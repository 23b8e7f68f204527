/*
 * Answers questions of geometry about a set of monitors: which one a point belongs to, what
 * rectangle they span, which parts of it none covers, and how an editor is placed on one. The
 * functions keep no state and work from what they are passed. The desktop capture sizes its bitmap
 * by DesktopBounds, then moves each of the UncoveredRects into bitmap coordinates with
 * RectInDesktopPicture to paint it over.
 */
#include "capture/monitor_layout.h"

#include <algorithm>
#include <limits>

#include "canvas/geometry.h"

namespace {

// The squared distance from the point to the nearest pixel of the rectangle; 0 inside.
long long DistanceSquared(const Rect& rect, Point point) {
    const auto axis = [](int value, int low, int high) -> long long {
        if (value < low) {
            return static_cast<long long>(low) - value;
        }
        if (value >= high) {
            // The high edge is exclusive, so the last pixel is high - 1: in 0 to 1920, the value
            // 1920 is 1 away, not 0.
            return static_cast<long long>(value) - (high - 1);
        }
        return 0;
    };
    const long long dx = axis(point.x, rect.left, rect.right);
    const long long dy = axis(point.y, rect.top, rect.bottom);
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<size_t> MonitorHolding(const MonitorLayout& layout, Point point) {
    for (size_t i = 0; i < layout.size(); ++i) {
        if (PtInRect(layout[i].bounds, point)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> MonitorNearest(const MonitorLayout& layout, Point point) {
    std::optional<size_t> nearest;
    long long best = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < layout.size(); ++i) {
        // An empty rectangle has no pixel to be near to, yet its coordinates would still give a
        // distance.
        if (layout[i].bounds.IsEmpty()) {
            continue;
        }
        const long long distance = DistanceSquared(layout[i].bounds, point);
        // Strictly less, so of two monitors equally near the one listed first wins.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

std::optional<size_t> PrimaryMonitor(const MonitorLayout& layout) {
    if (layout.empty()) {
        return std::nullopt;
    }
    const auto found =
        std::find_if(layout.begin(), layout.end(), [](const Monitor& m) { return m.primary; });
    // When none is marked primary, the first in the layout is taken.
    return found == layout.end() ? 0 : static_cast<size_t>(found - layout.begin());
}

Rect DesktopBounds(const MonitorLayout& layout) {
    Rect bounds;
    for (const Monitor& monitor : layout) {
        bounds = UnionRect(bounds, monitor.bounds);
    }
    return bounds;
}

std::vector<Rect> UncoveredRects(const MonitorLayout& layout) {
    const Rect bounds = DesktopBounds(layout);
    // The desktop cut into horizontal bands at every monitor's top and bottom edge: inside a band
    // each monitor either spans it whole or not at all, so its gaps are the x ranges between the
    // monitors that span it.
    std::vector<int> edges;
    for (const Monitor& monitor : layout) {
        if (!monitor.bounds.IsEmpty()) {
            edges.push_back(monitor.bounds.top);
            edges.push_back(monitor.bounds.bottom);
        }
    }
    std::sort(edges.begin(), edges.end());
    // Monitors often share an edge; a repeated one would make a band of no height.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<Rect> gaps;
    // Monitors 0,0 to 1920,1080 and 1920,0 to 3200,1024 give the edges 0, 1024 and 1080. The first
    // band is covered whole; the second has one gap, 1920 to 3200.
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const int top = edges[band];
        const int bottom = edges[band + 1];
        std::vector<std::pair<int, int>> covered;
        for (const Monitor& monitor : layout) {
            const Rect& b = monitor.bounds;
            if (!b.IsEmpty() && b.top <= top && bottom <= b.bottom) {
                covered.emplace_back(b.left, b.right);
            }
        }
        // The sweep below needs them from left to right.
        std::sort(covered.begin(), covered.end());
        std::vector<Rect> bandGaps;
        int x = bounds.left;
        for (const auto& [left, right] : covered) {
            if (left > x) {
                bandGaps.push_back({x, top, left, bottom});
            }
            // The maximum matters where monitors overlap: one lying within another must not pull x
            // back and open a false gap.
            x = std::max(x, right);
        }
        if (x < bounds.right) {
            bandGaps.push_back({x, top, bounds.right, bottom});
        }
        // A gap with the same columns as one of the band above continues it.
        for (Rect gap : bandGaps) {
            const auto above = std::find_if(gaps.begin(), gaps.end(), [&](const Rect& g) {
                return g.bottom == top && g.left == gap.left && g.right == gap.right;
            });
            // Only a gap that reaches down to this band is extended; one with the same columns
            // that ended higher up stays separate.
            if (above != gaps.end()) {
                above->bottom = bottom;
            } else {
                gaps.push_back(gap);
            }
        }
    }
    std::sort(gaps.begin(), gaps.end(), [](const Rect& a, const Rect& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return gaps;
}

Rect RectInDesktopPicture(const Rect& desktopRect, const Rect& desktopBounds) {
    const Rect cut = IntersectRect(desktopRect, desktopBounds);
    if (cut.IsEmpty()) {
        return {};
    }
    // With bounds starting at x = -1280, a monitor from -1280 to 0 becomes columns 0 to 1280.
    return {cut.left - desktopBounds.left, cut.top - desktopBounds.top,
            cut.right - desktopBounds.left, cut.bottom - desktopBounds.top};
}

EditorPlacement PlaceEditor(const Monitor& monitor) {
    EditorPlacement placement;
    placement.window = monitor.workArea.IsEmpty() ? monitor.bounds : monitor.workArea;
    placement.dpi = monitor.dpi > 0 ? monitor.dpi : kDefaultDpi;
    // Both scales come from the DPI already replaced by the default where the monitor gave none.
    placement.imageScale = ImageScaleForDpi(placement.dpi);
    placement.pictureScale = DpiFactor(placement.dpi);
    return placement;
}
