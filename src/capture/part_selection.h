// What the part chooser does with the mouse and the keys, in virtual-desktop pixels: the
// pointer, the selection being dragged or grown with the keys, and what a release, a click or
// Enter chooses. The window shows the frozen desktop and feeds this its input; nothing here
// knows windows or pictures.
//
// - A press starts a drag at the pointer; the selection spans the press and the pointer, both
//   pixels included, cut to the desktop. A release after the pointer moved at least the drag
//   distance (the system's) chooses the selection.
// - A release without such a move is a click: it chooses the window under the pointer (its
//   visible bounds, cut to the desktop), or the monitor under it when there is none.
// - The arrow keys move the pointer by one pixel (a selection being dragged follows it, a
//   selection grown with the keys moves along whole); Shift and an arrow key grow or shrink the
//   selection from its corner at the pointer, starting one at the pointer when there is none.
// - Enter chooses the selection grown with the keys, else the monitor under the pointer.
#pragma once

#include <optional>

#include "capture/monitor_layout.h"
#include "ui/geometry.h"

class PartSelection {
public:
    // `dragDistance`: how far, in pixels along either axis, the pointer must move between press
    // and release for a drag; less is a click.
    PartSelection(MonitorLayout layout, Point pointer, int dragDistance);

    const Rect& Desktop() const { return m_desktop; }
    Point Pointer() const { return m_pointer; }
    // The selection as it stands, in virtual-desktop pixels; none before a drag or a key made one.
    std::optional<Rect> Selection() const;
    bool Dragging() const { return m_dragging; }

    void MovePointer(Point pointer);
    void Press(Point pointer);
    // The rectangle chosen by the release: the dragged selection, or for a click the window's
    // rectangle (none when no window lies under the pointer), else the monitor's. None when no
    // press came before.
    std::optional<Rect> Release(Point pointer, const std::optional<Rect>& windowUnderPointer);
    // One pixel in (dx, dy); `resize` for Shift.
    void Arrow(int dx, int dy, bool resize);
    Rect Enter() const;

    // The monitor under the pointer (the nearest where the pointer is in a gap).
    Rect MonitorUnderPointer() const;
    // A window's rectangle as the chooser outlines and chooses it: cut to the desktop; none when
    // nothing of it is on the desktop.
    std::optional<Rect> WindowOnDesktop(const Rect& window) const;

private:
    Point Clamp(Point point) const;

    MonitorLayout m_layout;
    Rect m_desktop;
    int m_dragDistance;
    Point m_pointer;
    Point m_anchor;  // the selection's fixed corner
    bool m_dragging = false;
    bool m_moved = false;         // the drag went beyond the drag distance
    bool m_keySelection = false;  // a selection made with Shift and the arrow keys
};
