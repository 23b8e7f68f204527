// Drag steps repaint only what they change: each step's invalidated region, painted the way the
// surface paints it (the region's rectangles read back from a real region, composed part by
// part, the device context clipped to the region), must leave the screen exactly as a repaint
// of the whole surface does, whatever is dragged, over other items, at several zooms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/arrow_item.h"
#include "canvas/canvas.h"
#include "canvas/crop_item.h"
#include "canvas/gdiplus_composer_win.h"
#include "canvas/highlight_item.h"
#include "canvas/item_outline.h"
#include "canvas/pen_item.h"
#include "canvas/pointer_item.h"
#include "canvas/render_cache_win.h"
#include "core/canvas/canvas_fakes.h"
#include "gdiplus_support.h"
#include "ui/geometry_win.h"

namespace canvas_win_test {
namespace {

using canvas_test::FakeHost;
using canvas_test::FakeSurface;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr uint32_t kScreenFill = 0x00123456;  // what the background erase left

enum class Tool { Arrow, Highlight, Crop, Pen, Pointer };

struct Step {
    enum Kind { Press, Move, Release } kind;
    Point at;
    // A small step of a drag, whose region must stay a small part of the screen.
    bool small = false;
};

struct Sequence {
    const char* name;
    // The items under the dragged one, each drawn with its tool from one point to the next.
    std::vector<std::pair<Tool, std::vector<Point>>> items;
    Tool tool;
    std::vector<Step> steps;
};

class DragRegion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureGdiplus());
        // 8 x 8 blocks of distinct colours.
        canvas.SetImage(MakePicture(600, 440, [](int x, int y) {
            const int bx = x / 8;
            const int by = y / 8;
            return static_cast<uint32_t>(((bx * 37) & 0xFF) << 16 | ((by * 53) & 0xFF) << 8 |
                                         ((bx + by) * 11 & 0xFF));
        }));
    }

    void Use(Tool tool) {
        switch (tool) {
            case Tool::Arrow:
                host.factory = std::make_unique<ArrowItemFactory>(&canvas);
                break;
            case Tool::Highlight:
                host.factory = std::make_unique<HighlightItemFactory>(&canvas);
                break;
            case Tool::Crop:
                host.factory = std::make_unique<CropItemFactory>(&canvas);
                break;
            case Tool::Pen:
                host.factory = std::make_unique<PenItemFactory>(&canvas);
                break;
            case Tool::Pointer:
                host.factory = std::make_unique<PointerItemFactory>(&canvas);
                break;
        }
    }

    void Draw(Tool tool, const std::vector<Point>& points) {
        Use(tool);
        canvas.OnLButtonDown(0, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            canvas.OnMouseMove(0, points[i]);
        }
        canvas.OnLButtonUp(0, points.back());
    }

    // Paints what the canvas invalidated since the last call onto the screen that is painted as
    // the surface is, and the whole surface onto the other; false and a note when they differ.
    // `region` receives the pixels of the regions painted.
    // At actual size the screens must be the same pixel for pixel. A scaled copy of a part is
    // sampled from its own offset, which may round a channel differently from a copy of the
    // whole (as for the strips of a tall picture; measured: 3 steps at most, at the edge of an
    // arrow's head enlarged 1.5 times); a pixel a step forgot to repaint is off by far more.
    bool PaintAndCompare(long long* regionPixels = nullptr) {
        std::vector<Rect> pending;
        bool whole = false;
        for (; m_logSeen < surface.log.size(); ++m_logSeen) {
            const std::string& entry = surface.log[m_logSeen];
            if (entry.rfind("invalidate-region", 0) == 0) {
                const std::vector<Rect>& rects = surface.regions[m_regionsSeen++];
                pending.insert(pending.end(), rects.begin(), rects.end());
            } else if (entry.rfind("invalidate", 0) == 0) {
                whole = true;
            }
        }
        if (whole) {
            PaintWhole(m_byRegion);
        } else if (!pending.empty()) {
            PaintRegion(pending, regionPixels);
        }
        PaintWhole(m_whole);
        const std::vector<uint32_t> a = m_byRegion.Pixels();
        const std::vector<uint32_t> b = m_whole.Pixels();
        const int tolerance = canvas.GetZoomX() == 1.0f ? 0 : 3;
        int differing = 0;
        size_t first = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!Near(a[i], b[i], tolerance) && differing++ == 0) {
                first = i;
            }
        }
        if (differing > 0) {
            ADD_FAILURE() << differing << " pixels differ, the first at (" << first % kScreenWidth
                          << ", " << first / kScreenWidth << "): " << HexColor(a[first])
                          << " instead of " << HexColor(b[first]);
        }
        return differing == 0;
    }

    void PaintWhole(MemoryTarget& screen) {
        GdiplusComposer composer(screen.Dc(), cache);
        canvas.OnPaint({0, 0, kScreenWidth, kScreenHeight}, composer);
    }

    // As the surface's WM_PAINT: the union of the rectangles as a region, read back as the
    // system's rectangles, parts composed from them, the device context clipped to the region.
    void PaintRegion(const std::vector<Rect>& rects, long long* regionPixels) {
        win::UniqueRgn region(::CreateRectRgn(0, 0, 0, 0));
        for (const Rect& r : rects) {
            win::UniqueRgn piece(::CreateRectRgn(r.left, r.top, r.right, r.bottom));
            ::CombineRgn(region.get(), region.get(), piece.get(), RGN_OR);
        }
        win::UniqueRgn screen(::CreateRectRgn(0, 0, kScreenWidth, kScreenHeight));
        ::CombineRgn(region.get(), region.get(), screen.get(), RGN_AND);
        const DWORD size = ::GetRegionData(region.get(), 0, nullptr);
        std::vector<BYTE> data(size);
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        ASSERT_EQ(::GetRegionData(region.get(), size, header), size);
        std::vector<Rect> pieces;
        long long pixels = 0;
        for (DWORD i = 0; i < header->rdh.nCount; ++i) {
            pieces.push_back(ToRect(reinterpret_cast<const RECT*>(header->Buffer)[i]));
            pixels += static_cast<long long>(pieces.back().Width()) * pieces.back().Height();
        }
        if (regionPixels != nullptr) {
            *regionPixels += pixels;
        }
        RECT box{};
        ::GetRgnBox(region.get(), &box);
        ::SelectClipRgn(m_byRegion.Dc(), region.get());
        {
            GdiplusComposer composer(m_byRegion.Dc(), cache);
            composer.SetUpdateParts(PaintParts(pieces));
            canvas.OnPaint(ToRect(box), composer);
        }
        ::SelectClipRgn(m_byRegion.Dc(), nullptr);
    }

    FakeSurface surface;
    FakeHost host;
    Canvas canvas{&surface, &host};
    RenderCache cache;
    MemoryTarget m_byRegion{kScreenWidth, kScreenHeight, kScreenFill};
    MemoryTarget m_whole{kScreenWidth, kScreenHeight, kScreenFill};
    size_t m_logSeen = 0;
    size_t m_regionsSeen = 0;
};

const std::vector<std::pair<Tool, std::vector<Point>>> kUnder = {
    {Tool::Highlight, {{200, 150}, {350, 250}}},
    {Tool::Arrow, {{620, 20}, {20, 460}}},
    {Tool::Pen, {{60, 300}, {90, 320}, {140, 310}, {200, 380}}},
};

const Sequence kSequences[] = {
    {"arrow drawn corner to corner",
     kUnder,
     Tool::Arrow,
     {{Step::Press, {10, 10}},
      {Step::Move, {600, 440}},
      {Step::Move, {630, 470}, true},
      {Step::Move, {620, 300}},
      {Step::Move, {300, 470}},
      {Step::Move, {12, 11}},
      {Step::Move, {400, 400}},
      {Step::Release, {400, 400}}}},
    {"highlight drawn over the whole screen",
     kUnder,
     Tool::Highlight,
     {{Step::Press, {40, 30}},
      {Step::Move, {600, 450}},
      {Step::Move, {590, 445}, true},
      {Step::Move, {598, 452}, true},
      {Step::Move, {20, 20}},
      {Step::Move, {300, 200}},
      {Step::Release, {300, 200}}}},
    {"crop drawn over the whole screen",
     kUnder,
     Tool::Crop,
     {{Step::Press, {630, 470}},
      {Step::Move, {10, 10}},
      {Step::Move, {14, 16}, true},
      {Step::Move, {5, 8}, true},
      {Step::Move, {639, 0}},
      {Step::Release, {639, 0}}}},
    {"highlight moved and resized by the pointer",
     {{Tool::Highlight, {{100, 100}, {400, 300}}}, kUnder[1], kUnder[2]},
     Tool::Pointer,
     {{Step::Press, {101, 200}},
      {Step::Move, {150, 230}, true},
      {Step::Move, {300, 260}},
      {Step::Move, {90, 90}},
      {Step::Release, {90, 90}},
      // Its bottom-right handle, where the moves left it: (400, 300) moved by (-11, -110).
      {Step::Press, {389, 190}},
      {Step::Move, {500, 420}},
      {Step::Move, {505, 418}, true},
      {Step::Move, {150, 150}},
      {Step::Release, {150, 150}}}},
    {"arrow moved by the pointer",
     {{Tool::Arrow, {{50, 400}, {500, 60}}}, kUnder[0], kUnder[2]},
     Tool::Pointer,
     {{Step::Press, {275, 230}},
      {Step::Move, {280, 236}, true},
      {Step::Move, {100, 100}},
      {Step::Release, {100, 100}}}},
    {"pen stroke moved by the pointer",
     {{Tool::Pen, {{100, 100}, {300, 100}, {200, 250}, {100, 100}}}, kUnder[0], kUnder[1]},
     Tool::Pointer,
     {{Step::Press, {200, 150}},
      {Step::Move, {220, 170}},
      {Step::Move, {400, 300}},
      {Step::Release, {400, 300}}}},
    {"crop moved by the pointer",
     {kUnder[0], kUnder[1], {Tool::Crop, {{100, 80}, {500, 400}}}},
     Tool::Pointer,
     {{Step::Press, {101, 200}},
      {Step::Move, {140, 220}},
      {Step::Move, {60, 60}},
      {Step::Release, {60, 60}}}},
};

TEST_F(DragRegion, EveryStepPaintedByItsRegionLooksAsAWholeRepaint) {
    const struct {
        float zoom;
        int scrollX;
        int scrollY;
    } views[] = {{1.0f, 0, 0}, {0.8f, 0, 0}, {1.5f, 60, 40}};
    for (const auto& view : views) {
        for (const Sequence& sequence : kSequences) {
            SCOPED_TRACE(std::string(sequence.name) + " at zoom " + std::to_string(view.zoom));
            canvas.SetImage(MakePicture(600, 440, [](int x, int y) {
                return static_cast<uint32_t>(((x / 8 * 37) & 0xFF) << 16 |
                                             ((y / 8 * 53) & 0xFF) << 8 |
                                             ((x / 8 + y / 8) * 11 & 0xFF));
            }));
            canvas.SetZoom(view.zoom, view.zoom);
            canvas.SetScrollX(view.scrollX);
            canvas.SetScrollY(view.scrollY);
            for (const auto& [tool, points] : sequence.items) {
                Draw(tool, points);
            }
            ASSERT_TRUE(PaintAndCompare());
            Use(sequence.tool);
            int stepNumber = 0;
            for (const Step& step : sequence.steps) {
                SCOPED_TRACE("step " + std::to_string(++stepNumber));
                switch (step.kind) {
                    case Step::Press:
                        canvas.OnLButtonDown(0, step.at);
                        break;
                    case Step::Move:
                        canvas.OnMouseMove(0, step.at);
                        break;
                    case Step::Release:
                        canvas.OnLButtonUp(0, step.at);
                        break;
                }
                long long regionPixels = 0;
                if (!PaintAndCompare(&regionPixels)) {
                    break;
                }
                if (step.small) {
                    // What a small step repaints is a small part of the screen, not the
                    // dragged item's bounds (most of it).
                    EXPECT_GT(regionPixels, 0);
                    EXPECT_LT(regionPixels, kScreenWidth * kScreenHeight / 4);
                }
            }
        }
    }
}

}  // namespace
}  // namespace canvas_win_test
