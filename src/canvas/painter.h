// The drawing operations the canvas items and the canvas panel use, in the coordinate space of
// whatever the painter draws on (picture coordinates for composition, surface coordinates for
// the tracking feedback drawn straight onto the surface window).
//
// Colors are ARGB unless a parameter says COLORREF. Whether edges are anti-aliased is a property
// of the painter, not of a call.
#pragma once

#include <cstdint>
#include <string_view>

#include "canvas/geometry.h"

class ICanvasPicture;
// The font text is drawn with: a type of the platform layer, which the core only passes on.
class TextFont;

// Where an outline lies relative to the rectangle's edge.
enum class StrokeAlignment {
    Center,  // centred on the edge
    Inset,   // wholly inside the rectangle
};

enum class LineJoin { Miter, Round };

class IPainter {
public:
    virtual ~IPainter() = default;

    virtual bool IsAntiAliased() const = 0;

    virtual void FillRectangle(const Rect& rect, uint32_t argb) = 0;
    // Outlines the rectangle's edges, (left, top) to (right, bottom), with a solid pen.
    virtual void DrawRectangle(const Rect& rect, uint32_t argb, float width,
                               StrokeAlignment alignment, LineJoin join) = 0;
    // A solid line with flat ends.
    virtual void DrawLine(Point from, Point to, uint32_t argb, float width) = 0;
    // A solid line ending in a filled arrow head at `to`; the head's height and width are in
    // multiples of the line width.
    virtual void DrawArrow(Point from, Point to, uint32_t argb, float width, float headHeight,
                           float headWidth) = 0;
    // Fills the painter's current clip area except the given rectangle.
    virtual void FillClipExcept(const Rect& keep, uint32_t argb) = 0;
    // Copies the picture's pixels of `source` so that the source's top-left lands on `dest`,
    // at the same size, opaque.
    virtual void DrawPicture(const ICanvasPicture& picture, const Rect& source, Point dest) = 0;
    // A round badge filling the square `bounds`, with a thin ring just inside its edge and a
    // short label centred on it, both in `inkArgb`, the label in a bold type sized to the badge.
    virtual void DrawBadge(const Rect& bounds, uint32_t fillArgb, std::wstring_view label,
                           uint32_t inkArgb) = 0;
    // Word-wrapped text inside the rectangle, in a COLORREF, over what lies below; in the
    // platform's default font when `font` is null.
    virtual void DrawWrappedText(std::wstring_view text, const Rect& rect, uint32_t colorRef,
                                 const TextFont* font) = 0;
};
