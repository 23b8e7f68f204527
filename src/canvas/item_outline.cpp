#include "canvas/item_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Two pieces of a row closer than this are composed as one.
constexpr int kPartGap = 24;
// A part joins the one above it when the two together cover at most this much more than each.
constexpr double kJoinSlack = 1.25;
// Above this many parts, the box: every part draws each line that crosses it, and GDI+ (Wine's
// at least) draws a long line at the cost of all of it whatever the clip, so a long diagonal
// band in many parts costs more than its box.
constexpr size_t kMostParts = 8;
// Above this share of the bounding box the parts are composed as the box.
constexpr double kMostOfTheBox = 0.6;

// The parts of `a` outside `b`: up to four rectangles.
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
    if (a.IsEmpty()) {
        return;
    }
    const Rect common = IntersectRect(a, b);
    if (common.IsEmpty()) {
        out.push_back(a);
        return;
    }
    const Rect pieces[] = {
        {a.left, a.top, a.right, common.top},
        {a.left, common.bottom, a.right, a.bottom},
        {a.left, common.top, common.left, common.bottom},
        {common.right, common.top, a.right, common.bottom},
    };
    for (const Rect& piece : pieces) {
        if (!piece.IsEmpty()) {
            out.push_back(piece);
        }
    }
}

int64_t Area(const Rect& r) {
    return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height();
}

}  // namespace

void AddStrokeBands(Point from, Point to, int reach, std::vector<Rect>& bands) {
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    const int64_t length = std::max(std::llabs(dx), std::llabs(dy));
    const int64_t pieces = std::max<int64_t>(1, (length + kOutlinePiece - 1) / kOutlinePiece);
    Point start = from;
    for (int64_t i = 1; i <= pieces; ++i) {
        const Point end{static_cast<int>(from.x + dx * i / pieces),
                        static_cast<int>(from.y + dy * i / pieces)};
        bands.push_back(InflateRect(NormalizedRect(start, end), reach));
        // A box spans its corners' pixels inclusively: the end pixel's column and row too.
        bands.back().right += 1;
        bands.back().bottom += 1;
        start = end;
    }
}

void AddEdgeBands(const Rect& rect, int outside, int inside, std::vector<Rect>& bands) {
    const Rect outer = InflateRect(rect, outside);
    bands.push_back({outer.left, outer.top, outer.right, rect.top + inside});
    bands.push_back({outer.left, rect.bottom - inside, outer.right, outer.bottom});
    bands.push_back({outer.left, outer.top, rect.left + inside, outer.bottom});
    bands.push_back({rect.right - inside, outer.top, outer.right, outer.bottom});
}

std::vector<Rect> ChangedArea(const ItemOutline& before, const ItemOutline& after) {
    std::vector<Rect> area;
    if (before.veil != after.veil) {
        Subtract(before.veil, after.veil, area);
        Subtract(after.veil, before.veil, area);
    }
    for (const ItemOutline* look : {&before, &after}) {
        for (const Rect& band : look->bands) {
            if (!band.IsEmpty()) {
                area.push_back(band);
            }
        }
    }
    return area;
}

std::vector<Rect> PaintParts(const std::vector<Rect>& rects) {
    Rect box;
    for (const Rect& r : rects) {
        box = UnionRect(box, r);
    }
    if (box.IsEmpty()) {
        return {};
    }
    std::vector<Rect> parts;
    struct Span {
        int left, right, top, bottom;
    };
    std::vector<Span> spans;
    for (int64_t row = box.top; row < box.bottom; row += kPartRows) {
        const int top = static_cast<int>(row);
        const int bottom = static_cast<int>(std::min<int64_t>(box.bottom, row + kPartRows));
        spans.clear();
        for (const Rect& r : rects) {
            const Rect piece = IntersectRect(r, {box.left, top, box.right, bottom});
            if (!piece.IsEmpty()) {
                spans.push_back({piece.left, piece.right, piece.top, piece.bottom});
            }
        }
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.left < b.left; });
        for (size_t i = 0; i < spans.size();) {
            Span merged = spans[i];
            for (++i; i < spans.size() && spans[i].left <= merged.right + kPartGap; ++i) {
                merged.right = std::max(merged.right, spans[i].right);
                merged.top = std::min(merged.top, spans[i].top);
                merged.bottom = std::max(merged.bottom, spans[i].bottom);
            }
            parts.push_back({merged.left, merged.top, merged.right, merged.bottom});
        }
    }
    // A part that continues one of the row above with nearly its columns joins it: the edge of
    // a tall frame is one part, not one a row. (A diagonal's parts move sideways from row to
    // row and stay apart.)
    std::vector<Rect> joined;
    for (const Rect& part : parts) {
        bool merged = false;
        for (Rect& above : joined) {
            const Rect both = UnionRect(above, part);
            if (above.bottom == part.top &&
                static_cast<double>(Area(both)) <=
                    kJoinSlack * static_cast<double>(Area(above) + Area(part))) {
                above = both;
                merged = true;
                break;
            }
        }
        if (!merged) {
            joined.push_back(part);
        }
    }
    parts.swap(joined);
    int64_t covered = 0;
    for (const Rect& part : parts) {
        covered += Area(part);
    }
    if (parts.size() > kMostParts ||
        static_cast<double>(covered) > kMostOfTheBox * static_cast<double>(Area(box))) {
        return {box};
    }
    return parts;
}
