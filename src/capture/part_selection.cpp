/*
 * Keeps the state of a choice: a pointer, a fixed corner and flags that tell a drag from a
 * selection made with the keys. Presses, moves and arrow keys change that state, and Release or
 * Enter turns it into a rectangle. Points are clamped on the way in, so on a non-empty desktop
 * pointer and corner stay inside its bounds.
 */
#include "capture/part_selection.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "canvas/geometry.h"

namespace {

// The rectangle holding both pixels.
Rect SpanningPixels(Point a, Point b) {
    // Right and bottom are exclusive, hence the added one. Pixels (5, 5) and (2, 9) give left 2,
    // top 5, right 6, bottom 10: 4 by 5 pixels.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

}  // namespace

// m_desktop is computed from m_layout, so m_layout must stay declared before it. A distance of at
// least 1 keeps a press without movement a click.
PartSelection::PartSelection(MonitorLayout layout, Point pointer, int dragDistance)
    : m_layout(std::move(layout)),
      m_desktop(DesktopBounds(m_layout)),
      m_dragDistance(std::max(dragDistance, 1)) {
    m_pointer = Clamp(pointer);
    m_anchor = m_pointer;
}

Point PartSelection::Clamp(Point point) const {
    // An empty desktop would give std::clamp a lower limit above the upper one, which is
    // undefined.
    if (m_desktop.IsEmpty()) {
        return point;
    }
    return {std::clamp(point.x, m_desktop.left, m_desktop.right - 1),
            std::clamp(point.y, m_desktop.top, m_desktop.bottom - 1)};
}

std::optional<Rect> PartSelection::Selection() const {
    if (!m_dragging && !m_keySelection) {
        return std::nullopt;
    }
    return SpanningPixels(m_anchor, m_pointer);
}

void PartSelection::MovePointer(Point pointer) {
    m_pointer = Clamp(pointer);
    // Once set, m_moved lasts until the next press, so dragging back to the start is still a drag.
    if (m_dragging && (std::abs(m_pointer.x - m_anchor.x) >= m_dragDistance ||
                       std::abs(m_pointer.y - m_anchor.y) >= m_dragDistance)) {
        m_moved = true;
    }
}

void PartSelection::Press(Point pointer) {
    m_pointer = Clamp(pointer);
    m_anchor = m_pointer;
    m_dragging = true;
    m_moved = false;
    m_keySelection = false;
}

std::optional<Rect> PartSelection::Release(Point pointer,
                                           const std::optional<Rect>& windowUnderPointer) {
    if (!m_dragging) {
        return std::nullopt;
    }
    MovePointer(pointer);
    m_dragging = false;
    if (m_moved) {
        return SpanningPixels(m_anchor, m_pointer);
    }
    if (windowUnderPointer) {
        if (auto window = WindowOnDesktop(*windowUnderPointer)) {
            return window;
        }
    }
    return MonitorUnderPointer();
}

void PartSelection::Arrow(int dx, int dy, bool resize) {
    if (resize && !m_dragging && !m_keySelection) {
        m_keySelection = true;
        m_anchor = m_pointer;
    }
    const Point moved = Clamp({m_pointer.x + dx, m_pointer.y + dy});
    if (m_keySelection && !resize) {
        // The whole selection moves, as far as the desktop lets its far corner go.
        const Point anchor =
            Clamp({m_anchor.x + (moved.x - m_pointer.x), m_anchor.y + (moved.y - m_pointer.y)});
        // Both corners take the shorter of the two steps, which keeps the size. With the anchor at
        // the left edge, a left arrow gives it step 0, so the pointer stays too.
        const int stepX = std::abs(anchor.x - m_anchor.x) < std::abs(moved.x - m_pointer.x)
                              ? anchor.x - m_anchor.x
                              : moved.x - m_pointer.x;
        const int stepY = std::abs(anchor.y - m_anchor.y) < std::abs(moved.y - m_pointer.y)
                              ? anchor.y - m_anchor.y
                              : moved.y - m_pointer.y;
        m_anchor = {m_anchor.x + stepX, m_anchor.y + stepY};
        m_pointer = {m_pointer.x + stepX, m_pointer.y + stepY};
        return;
    }
    MovePointer(moved);
}

Rect PartSelection::Enter() const {
    if (m_keySelection) {
        return SpanningPixels(m_anchor, m_pointer);
    }
    return MonitorUnderPointer();
}

Rect PartSelection::MonitorUnderPointer() const {
    const auto index = MonitorNearest(m_layout, m_pointer);
    return index ? m_layout[*index].bounds : m_desktop;
}

std::optional<Rect> PartSelection::WindowOnDesktop(const Rect& window) const {
    const Rect cut = IntersectRect(window, m_desktop);
    if (cut.IsEmpty()) {
        return std::nullopt;
    }
    return cut;
}
