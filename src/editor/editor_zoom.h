// The editor's two zoom modes: actual size, where the picture scrolls under two scroll bars, and
// fit to window, where the whole capture is scaled into the picture area and the scroll bars
// (hidden) lend it their room.
#pragma once

#include <optional>

#include "ui/geometry.h"

struct ZoomFactors {
    float x = 1.0f;
    float y = 1.0f;

    bool operator==(const ZoomFactors&) const = default;
};

struct FittedPicture {
    Rect area;  // where the picture area goes, in the editor's client coordinates
    ZoomFactors zoom;

    bool operator==(const FittedPicture&) const = default;
};

// The rectangles the zoom modes are computed from, as they stand, in client coordinates.
struct ZoomFrame {
    Rect vScroll;
    Rect hScroll;
    Rect pictureArea;
};

// The capture (the screen's size) scaled into the picture area plus the scroll bars' room,
// keeping its aspect ratio and centred along the other axis; sizes in unsigned integer
// arithmetic, factors fitted size / screen size as floats. nullopt when there is no room (a
// minimized window), so that no zero zoom factor can reach the canvas. screen must be non-empty.
std::optional<FittedPicture> FitPictureToWindow(const ZoomFrame& frame, IntSize screen);

// The picture area at actual size: from the origin up to the vertical bar's left edge and the
// horizontal bar's top edge.
Rect ActualSizePicture(const ZoomFrame& frame);

// What a switch of zoom mode asks of the editor. To apply it: show or hide both scroll bars,
// set both bars' positions to 0, move the picture area, then give the zoom factors to the canvas
// panel (SetZoom), which puts its scroll offsets at 0 as well, so bars and picture agree.
struct ZoomChange {
    bool showScrollBars = true;
    Rect pictureArea;
    ZoomFactors zoom;

    bool operator==(const ZoomChange&) const = default;
};

class EditorZoom {
public:
    bool IsFitToWindow() const { return m_fitToWindow; }

    // nullopt when already fitted (nothing changes) or when there is no room to fit into.
    std::optional<ZoomChange> FitToWindow(const ZoomFrame& frame, IntSize screen);
    // nullopt when already at actual size.
    std::optional<ZoomChange> ActualSize(const ZoomFrame& frame);

private:
    bool m_fitToWindow = false;
};
