// Stand-ins for the platform around the canvas: a painter that writes down what it is asked to
// draw, a surface that writes down invalidations, cursors and menus, an editor that hands out a
// tool and a color, and a picture of a given size.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_host.h"
#include "canvas/canvas_item.h"
#include "canvas/canvas_picture.h"
#include "canvas/canvas_surface.h"
#include "canvas/painter.h"
#include "canvas/view_transform.h"

namespace canvas_test {

// Turns drawing calls and surface requests into text and lists that tests compare exactly. The
// string helpers fix how points, rectangles, colors and numbers are spelled, and the recording
// painter builds its lines from them, so changing a helper changes the strings many tests expect.
// The surface's tracking painters append to one list that the surface keeps, while the composer
// hands out a single painter writing to a list of its own. Picture arguments are ignored, so a log
// tells which area was drawn but not from which picture.
inline std::string Str(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

inline std::string Str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The union starts from a default Rect, which is also the result for an empty list. This relies on
// UnionRect ignoring an empty operand; otherwise the default's corner would be pulled into the
// bounds.
inline Rect BoundsOf(const std::vector<Rect>& rects) {
    Rect bounds;
    for (const Rect& r : rects) {
        bounds = UnionRect(bounds, r);
    }
    return bounds;
}

inline bool Covers(const std::vector<Rect>& rects, Point p) {
    for (const Rect& r : rects) {
        if (PtInRect(r, p)) {
            return true;
        }
    }
    return false;
}

// The pixels the rectangles cover, each once.
inline long long CoveredPixels(const std::vector<Rect>& rects) {
    const Rect bounds = BoundsOf(rects);
    long long count = 0;
    // Asking pixel by pixel keeps overlaps from counting twice: 0,0,10,10 and 5,0,15,10 give 150,
    // where adding up the areas would give 200. The cost is the area of the bounds times the
    // number of rectangles, so keep the regions small.
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        for (int x = bounds.left; x < bounds.right; ++x) {
            count += Covers(rects, {x, y}) ? 1 : 0;
        }
    }
    return count;
}

inline std::string Hex(uint32_t value) {
    char text[16];
    // Padded to eight digits, so a zero alpha stays visible: 0x00FF0000 becomes "00FF0000".
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

inline std::string Num(float value) {
    char text[32];
    // %g drops trailing zeros, so 3.0f is logged as "3" and 1.75f as "1.75".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Writes one line per drawing call into a log, which several painters may share.
class RecordingPainter : public IPainter {
public:
    // The antialiasing flag is only reported back to the caller; it changes nothing in the logged
    // lines.
    explicit RecordingPainter(std::vector<std::string>& log, bool antiAliased = true)
        : m_log(log), m_antiAliased(antiAliased) {}

    bool IsAntiAliased() const override { return m_antiAliased; }
    void FillRectangle(const Rect& rect, uint32_t argb) override {
        m_log.push_back("fill " + Str(rect) + " " + Hex(argb));
    }
    void DrawRectangle(const Rect& rect, uint32_t argb, float width, StrokeAlignment alignment,
                       LineJoin join) override {
        // The alignment is written every time, but the join only when it is round, so a line
        // without "round" means another join.
        m_log.push_back("rect " + Str(rect) + " " + Hex(argb) + " w" + Num(width) +
                        (alignment == StrokeAlignment::Inset ? " inset" : " center") +
                        (join == LineJoin::Round ? " round" : ""));
    }
    void DrawLine(Point from, Point to, uint32_t argb, float width) override {
        m_log.push_back("line " + Str(from) + "-" + Str(to) + " " + Hex(argb) + " w" + Num(width));
    }
    void DrawArrow(Point from, Point to, uint32_t argb, float width, float headHeight,
                   float headWidth) override {
        m_log.push_back("arrow " + Str(from) + "-" + Str(to) + " " + Hex(argb) + " w" + Num(width) +
                        " head" + Num(headHeight) + "x" + Num(headWidth));
    }
    void FillClipExcept(const Rect& keep, uint32_t argb) override {
        m_log.push_back("shade-except " + Str(keep) + " " + Hex(argb));
    }
    void DrawPicture(const ICanvasPicture& /*picture*/, const Rect& source, Point dest) override {
        m_log.push_back("picture " + Str(source) + " @" + Str(dest));
    }
    void DrawBadge(const Rect& bounds, uint32_t fillArgb, std::wstring_view label,
                   uint32_t inkArgb) override {
        // Each wide character is narrowed to one char, so only plain ASCII labels read back
        // unchanged.
        m_log.push_back("badge " + Str(bounds) + " " + Hex(fillArgb) + " " +
                        std::string(label.begin(), label.end()) + " " + Hex(inkArgb));
    }
    void DrawWrappedText(std::wstring_view text, const Rect& rect, uint32_t colorRef,
                         const TextFont* /*font*/) override {
        // Logs the length of the text, not its content, so two strings of equal length give the
        // same line. The font is left out too.
        m_log.push_back("text " + std::to_string(text.size()) + " " + Str(rect) + " " +
                        Hex(colorRef));
    }

private:
    // Not owned: the vector must outlive the painter.
    std::vector<std::string>& m_log;
    bool m_antiAliased;
};

class FakePicture : public ICanvasPicture {
public:
    FakePicture(int width, int height, float scale = 1.0f)
        : m_width(width), m_height(height), m_scale(scale) {}
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    float Scale() const override { return m_scale; }
    // Black; made only when asked for, as the recording painters never read pixels.
    const uint32_t* Pixels() const override {
        // The buffer is sized once and then kept, so the returned pointer stays good for the
        // picture's life. With a zero width or height it stays empty, and data() may be null.
        if (m_pixels.empty()) {
            m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
        }
        return m_pixels.data();
    }

private:
    int m_width;
    int m_height;
    float m_scale;
    mutable std::vector<uint32_t> m_pixels;
};

class FakeSurface final : public ICanvasSurface {
public:
    void SetListener(ISurfaceListener* value) override { listener = value; }
    void Invalidate(const Rect& rect, bool erase) override {
        log.push_back("invalidate " + Str(rect) + (erase ? " erase" : ""));
    }
    void InvalidateAll(bool erase) override {
        log.push_back(std::string("invalidate-all") + (erase ? " erase" : ""));
    }
    void InvalidateRects(const std::vector<Rect>& rects) override {
        // The log gets only the bounds, in which different regions can look alike; the exact
        // rectangles go to regions, whose entries follow the order of the "invalidate-region"
        // lines.
        log.push_back("invalidate-region " + Str(BoundsOf(rects)));
        regions.push_back(rects);
    }
    void UpdateNow() override { log.push_back("update"); }
    // Cursors, menus and tracking painters stay out of the log, so tests can compare the log
    // without listing them.
    void SetCursor(CanvasCursor value) override { cursor = value; }
    std::unique_ptr<IPainter> CreateTrackingPainter() override {
        ++trackingPainters;
        return std::make_unique<RecordingPainter>(tracking, false);
    }
    void ShowContextMenu(Point surfacePoint) override { menus.push_back(surfacePoint); }
    std::unique_ptr<ITextEditor> CreateTextEditor(ITextEditorClient& client,
                                                  float /*scale*/) override {
        // Calling an empty std::function would throw, so a test that sets no maker gets null
        // instead.
        return makeTextEditor ? makeTextEditor(client) : nullptr;
    }

    ISurfaceListener* listener = nullptr;
    std::vector<std::string> log;            // invalidations and updates, in order
    std::vector<std::vector<Rect>> regions;  // the rectangles of each region invalidated
    std::vector<std::string> tracking;       // what was drawn straight onto the surface
    int trackingPainters = 0;
    CanvasCursor cursor = CanvasCursor::None;
    std::vector<Point> menus;
    // Makes the windows of text items; none without it.
    std::function<std::unique_ptr<ITextEditor>(ITextEditorClient&)> makeTextEditor;
};

// A paint: records the area it is asked to compose and how it is presented.
class FakeComposer final : public ICanvasComposer {
public:
    IPainter* BeginCompose(const ICanvasPicture& /*picture*/, const Rect& area) override {
        begun.push_back(area);
        return &painter;
    }
    void Present(const Rect& area, const Rect& shown, const ViewTransform& view) override {
        // The three lists grow together: the same index in each belongs to the same call.
        presented.push_back(area);
        shownParts.push_back(shown);
        views.push_back(view);
    }
    int MaxComposeRows(const ICanvasPicture& /*picture*/) const override { return maxRows; }

    std::vector<std::string> drawn;
    // Declared after the list it refers to, so it is destroyed first.
    RecordingPainter painter{drawn};
    std::vector<Rect> begun;
    std::vector<Rect> presented;
    std::vector<Rect> shownParts;
    std::vector<ViewTransform> views;
    int maxRows = INT_MAX;
};

// The editor: owns the current tool's factory and the current color.
class FakeHost final : public ICanvasHost {
public:
    // Null until a test sets a tool, which is how input without a tool is tried.
    CanvasItemFactory* GetCurrentFactory() override { return factory.get(); }
    uint32_t GetCurrentColor() override {
        ++colorReads;
        return color;
    }

    std::unique_ptr<CanvasItemFactory> factory;
    // Red is in the low byte here, while painters take ARGB: a host color of 0x000000FF is drawn
    // as FFFF0000.
    uint32_t color = 0x00FF0000;  // blue
    int colorReads = 0;
};

}  // namespace canvas_test
