// A paint of the drawing surface end to end: the canvas composes through the GDI+ composer into
// the render cache's buffer and presents the update area on a device context.
#include <gtest/gtest.h>

#include "canvas/arrow_item.h"
#include "canvas/canvas.h"
#include "canvas/crop_item.h"
#include "canvas/gdiplus_composer_win.h"
#include "canvas/render_cache_win.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "core/canvas/canvas_fakes.h"
#include "gdiplus_support.h"

namespace canvas_win_test {
namespace {

using canvas_test::FakeHost;
using canvas_test::FakeSurface;

// The top byte stays 0, so this value, like those of BlockColor, can be compared directly with
// what MemoryTarget::At returns.
constexpr uint32_t kScreenFill = 0x00123456;  // what the background erase left

// 8 x 8 blocks of distinct colors, so a pixel's block can be told after scaling.
uint32_t BlockColor(int x, int y) {
    const int bx = x / 8;
    const int by = y / 8;
    // Multiplication binds tighter than &, so the mask on the blue term covers the whole product.
    // Pixel (101, 115) lies in block (12, 14): red 444 & 0xFF = 188, green 742 & 0xFF = 230, blue
    // 286 & 0xFF = 30, together 0x00BCE61E.
    return static_cast<uint32_t>(((bx * 37) & 0xFF) << 16 | ((by * 53) & 0xFF) << 8 |
                                 ((bx + by) * 11 & 0xFF));
}

// Each test gets a new canvas and a new cache; the paints inside one test share both.
class CanvasRender : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on GDI+
        // and on a 320 x 240 picture.
        ASSERT_TRUE(EnsureGdiplus());
        auto picture = MakePicture(320, 240, BlockColor);
        ASSERT_NE(picture, nullptr);
        canvas.SetImage(std::move(picture));
    }

    template <class TFactory>
    CanvasItem* Commit(Point from, Point to) {
        // The item is made through the canvas's own mouse handlers, as a press, one move and a
        // release. The factory must be in the host before the press.
        host.factory = std::make_unique<TFactory>(&canvas);
        canvas.OnLButtonDown(0, from);
        canvas.OnMouseMove(0, to);
        canvas.OnLButtonUp(0, to);
        // The new item is the last in the list. The returned pointer does not own it, and back()
        // needs a list that is not empty, so the drag must have added an item.
        return canvas.GetItems().back().get();
    }

    // Paints the update rectangle as the surface's WM_PAINT would: clipped to it.
    void Paint(MemoryTarget& target, const Rect& update) {
        // A GDI region leaves out its right and bottom edges: {50, 40, 130, 90} lets through x 50
        // to 129 and y 40 to 89. SelectClipRgn uses a copy, so `clip` keeps ownership of its
        // handle.
        win::UniqueRgn clip(::CreateRectRgn(update.left, update.top, update.right, update.bottom));
        ::SelectClipRgn(target.Dc(), clip.get());
        {
            // The inner block ends the composer's life while the clip is still selected, so
            // nothing it draws, even on destruction, lands outside the update rectangle.
            GdiplusComposer composer(target.Dc(), cache);
            canvas.OnPaint(update, composer);
        }
        ::SelectClipRgn(target.Dc(), nullptr);
    }

    FakeSurface surface;
    FakeHost host;
    // Takes the addresses of the surface and the host, so it is declared after them: members are
    // destroyed in reverse order, and both outlive the canvas.
    Canvas canvas{&surface, &host};
    // Outlives the composers made in Paint, so a buffer made by one paint is there for the next
    // and can be looked at in between.
    RenderCache cache;
};

TEST_F(CanvasRender, ActualSizeShowsThePicturePixelsInTheUpdateAreaOnly) {
    MemoryTarget target(400, 300, kScreenFill);
    Paint(target, {50, 40, 130, 90});
    for (int y = 30; y < 100; ++y) {
        for (int x = 40; x < 140; ++x) {
            // The loops run 10 pixels past the update area on every side, so a paint that spilled
            // over would show.
            const bool inside = x >= 50 && x < 130 && y >= 40 && y < 90;
            ASSERT_EQ(target.At(x, y), inside ? BlockColor(x, y) : kScreenFill) << x << "," << y;
        }
    }
}

TEST_F(CanvasRender, ZoomAndScrollPlaceEachPicturePixelAtZoomTimesPointMinusScroll) {
    canvas.SetZoom(2.0f, 2.0f);
    canvas.SetScrollX(100);
    canvas.SetScrollY(20);
    MemoryTarget target(400, 300, kScreenFill);
    Paint(target, {0, 0, 400, 300});
    // Away from block edges the scaled copy shows the block's own color.
    for (int py = 12; py < 150; py += 8) {
        // Starting at 52 and 12 in steps of 8 hits the middle of the blocks (remainder 4).
        for (int px = 52; px < 250; px += 8) {
            // Picture point (52, 12) lands at (104 - 100, 24 - 20) = (4, 4).
            const int sx = 2 * px - 100;
            const int sy = 2 * py - 20;
            if (sx < 0 || sy < 0 || sx >= 400 || sy >= 300) {
                continue;
            }
            ASSERT_EQ(target.At(sx, sy), BlockColor(px, py)) << px << "," << py;
        }
    }
    // The surface beyond the zoomed picture keeps the background.
    canvas.SetScrollX(400);
    // A new target, since the first already holds picture pixels where this one must still show
    // the fill.
    MemoryTarget wide(400, 300, kScreenFill);
    Paint(wide, {0, 0, 400, 300});
    EXPECT_EQ(wide.At(250, 100), kScreenFill);  // picture x = 325: past its right edge
    // The vertical scroll is still 20, so this is picture point ((100 + 400) / 2, (100 + 20) / 2)
    // = (250, 60).
    EXPECT_EQ(wide.At(100, 100), BlockColor(250, 60));
}

TEST_F(CanvasRender, ActualSizeScrolledShowsThePictureShiftedByTheScroll) {
    canvas.SetScrollX(30);
    canvas.SetScrollY(17);
    MemoryTarget target(400, 300, kScreenFill);
    Paint(target, {0, 0, 400, 300});
    for (int y = 0; y < 300; y += 3) {
        for (int x = 0; x < 400; x += 3) {
            // Shifted by (30, 17), the 320 x 240 picture ends at screen x = 289 and y = 222.
            const bool onPicture = x + 30 < 320 && y + 17 < 240;
            ASSERT_EQ(target.At(x, y), onPicture ? BlockColor(x + 30, y + 17) : kScreenFill)
                << x << "," << y;
        }
    }
}

TEST_F(CanvasRender, CurrentCropShadesOnlyItsOutsideAndCoversOtherItems) {
    // COLORREF order, 0x00BBGGRR: red, which At gives back as 0xFF0000.
    host.color = 0x000000FF;
    Commit<ArrowItemFactory>({10, 200}, {300, 200});
    Commit<CropItemFactory>({0, 0}, {40, 40});  // an old crop: no shade of its own
    // Dragged from bottom right to top left, so the corners have to be put in order before the
    // inside is x 60 to 249, y 50 to 179.
    CanvasItem* crop = Commit<CropItemFactory>({250, 180}, {60, 50});
    // Handles of a selected item would be drawn over the pixels compared below.
    canvas.SelectItem(nullptr);
    ASSERT_EQ(canvas.GetCrop(), crop);
    MemoryTarget target(320, 240, kScreenFill);
    Paint(target, {0, 0, 320, 240});
    for (int y = 2; y < 238; y += 3) {
        for (int x = 2; x < 318; x += 3) {
            const uint32_t actual = target.At(x, y);
            if (x >= 60 && x < 250 && y >= 50 && y < 180) {
                ASSERT_EQ(actual, BlockColor(x, y)) << "inside, " << x << "," << y;
                continue;
            }
            if (y >= 195 && y <= 205) {
                // The arrow, shaded too.
                if (x > 20 && x < 280 && y == 200) {
                    // Red under the shade is (0x40 * 220 + 255 * 35 + 127) / 255 = 90 = 0x5A; the
                    // channels at 0 become 55 = 0x37.
                    ASSERT_TRUE(Near(actual, 0x5A3737, 20)) << HexColor(actual);
                }
                continue;
            }
            // Outside: 220/255 of dark gray over the picture.
            uint32_t expected = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                // Adding 127 before the division rounds to the nearest value. A channel of 188
                // gives (14080 + 6580 + 127) / 255 = 81.
                const int value = (0x40 * 220 + Channel(BlockColor(x, y), shift) * 35 + 127) / 255;
                expected |= static_cast<uint32_t>(value) << shift;
            }
            ASSERT_TRUE(Near(actual, expected, 3))
                << "outside, " << x << "," << y << ": " << HexColor(actual);
        }
    }
}

TEST_F(CanvasRender, ReusedBufferShowsNothingOfAnEarlierPaint) {
    host.color = 0x000000FF;
    Commit<HighlightItemFactory>({100, 100}, {200, 160});
    MemoryTarget first(320, 240, kScreenFill);
    Paint(first, {0, 0, 320, 240});
    // Without this check that the frame was painted, the ones after Undo would prove nothing.
    ASSERT_EQ(first.At(101, 115), 0xFF0000u);

    canvas.Undo();
    MemoryTarget second(320, 240, kScreenFill);
    // The update area takes in the whole frame with 10 pixels to spare. Both paints use the same
    // cache, so leftovers in its buffer would come out red at the frame's left and right sides.
    Paint(second, {90, 90, 210, 170});
    EXPECT_EQ(second.At(101, 115), BlockColor(101, 115));
    EXPECT_EQ(second.At(198, 115), BlockColor(198, 115));
}

TEST_F(CanvasRender, BarePictureIsShownWithoutMakingAComposeBuffer) {
    MemoryTarget bare(320, 240, kScreenFill);
    Paint(bare, {0, 0, 320, 240});
    // Holds only while no paint of this test has composed, so the bare picture must come first.
    EXPECT_EQ(cache.ComposeBits(), nullptr);
    EXPECT_EQ(bare.At(200, 100), BlockColor(200, 100));

    // Once something lies over the picture, paints compose: a crop alone shades the outside.
    Commit<CropItemFactory>({50, 50}, {150, 150});
    MemoryTarget cropped(320, 240, kScreenFill);
    Paint(cropped, {0, 0, 320, 240});
    EXPECT_NE(cache.ComposeBits(), nullptr);
    EXPECT_EQ(cropped.At(100, 100), BlockColor(100, 100));
    // BlockColor(250, 200) has red 123, which the shade brings down to about 72.
    EXPECT_NE(cropped.At(250, 200), BlockColor(250, 200));
}

TEST_F(CanvasRender, PaintAfterTheBufferWasReleasedShowsTheSameAsBefore) {
    host.color = 0x000000FF;
    // The arrow makes the paint compose; a bare picture would leave no buffer to release.
    Commit<ArrowItemFactory>({20, 200}, {280, 30});
    MemoryTarget before(320, 240, kScreenFill);
    Paint(before, {0, 0, 320, 240});
    ASSERT_NE(cache.ComposeBits(), nullptr);

    cache.Release();
    EXPECT_EQ(cache.ComposeBits(), nullptr);
    MemoryTarget after(320, 240, kScreenFill);
    Paint(after, {0, 0, 320, 240});
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
        }
    }
}

TEST(CanvasRenderStrips, APictureComposedInStripsLooksAsIfComposedWhole) {
    ASSERT_TRUE(EnsureGdiplus());
    FakeSurface surface;
    FakeHost host;
    Canvas canvas{&surface, &host};
    canvas.SetImage(MakePicture(300, 400, BlockColor));
    RenderCache cache;
    // Items across many strip edges: a diagonal arrow, a highlight frame, a pen stroke.
    host.color = 0x000000FF;
    host.factory = std::make_unique<ArrowItemFactory>(&canvas);
    canvas.OnLButtonDown(0, {20, 10});
    canvas.OnMouseMove(0, {280, 390});
    canvas.OnLButtonUp(0, {280, 390});
    host.color = 0x0000FF00;
    host.factory = std::make_unique<HighlightItemFactory>(&canvas);
    canvas.OnLButtonDown(0, {40, 50});
    canvas.OnMouseMove(0, {250, 330});
    canvas.OnLButtonUp(0, {250, 330});
    host.factory = std::make_unique<PenItemFactory>(&canvas);
    canvas.OnLButtonDown(0, {150, 20});
    for (int y = 20; y < 380; y += 7) {
        // x runs from 125 to 174 and drops back whenever y passes a multiple of 50: y = 48 gives
        // 173, y = 55 gives 130. The stroke so has both steep and nearly flat parts.
        canvas.OnMouseMove(0, {150 + (y % 50) - 25, y});
    }
    canvas.OnLButtonUp(0, {150, 380});
    canvas.SelectItem(nullptr);

    // No clip is set, as the whole target is the update area. The target lives on the heap, so its
    // device context is still there when the composer is destroyed on return.
    const auto paint = [&canvas, &cache](int width, int height) {
        auto target = std::make_unique<MemoryTarget>(width, height, kScreenFill);
        GdiplusComposer composer(target->Dc(), cache);
        canvas.OnPaint({0, 0, width, height}, composer);
        return target;
    };
    for (float zoom : {1.0f, 0.45f, 1.6f}) {
        canvas.SetZoom(zoom, zoom);
        // The 4 extra pixels take in some background, so the picture's right and bottom ends are
        // compared too: 304 x 404 at zoom 1.
        const int width = static_cast<int>(300 * zoom) + 4;
        const int height = static_cast<int>(400 * zoom) + 4;
        // Set again on every pass, because the strip paint below leaves the limit at 1.
        cache.SetComposeBufferLimit(RenderCache::kComposeBufferBytes);
        const auto whole = paint(width, height);
        // The buffer held all 400 picture rows at once, whatever the zoom, so `whole` can serve as
        // the reference.
        ASSERT_EQ(cache.BufferRows(), 400);

        cache.SetComposeBufferLimit(1);  // the fewest rows a buffer has
        const auto strips = paint(width, height);
        ASSERT_EQ(cache.ComposeRows(300, 400), 64);
        // Shows that the second paint did go through the small buffer; otherwise two equal images
        // would say nothing about strips.
        ASSERT_EQ(cache.BufferRows(), 64);
        // A scaled strip is sampled from its own offset, which may round a channel one step
        // differently; a strip edge sampled without its neighbours is off by far more.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_TRUE(Near(strips->At(x, y), whole->At(x, y), 1))
                    << "zoom " << zoom << " at " << x << "," << y << ": "
                    << HexColor(strips->At(x, y)) << " for " << HexColor(whole->At(x, y));
            }
        }
    }
}

TEST_F(CanvasRender, SelectedItemShowsHandlesOnScreen) {
    CanvasItem* frame = Commit<HighlightItemFactory>({100, 100}, {200, 160});
    // The release leaves the new item selected, which is what brings up the handles.
    ASSERT_TRUE(frame->m_selected);
    MemoryTarget target(320, 240, kScreenFill);
    Paint(target, {0, 0, 320, 240});
    // Middle of the top edge: (100 + 200) / 2 = 150.
    EXPECT_EQ(target.At(150, 100), 0u);  // handle 2
    // Middle of the right side, (100 + 160) / 2 = 130, and 2 pixels beyond the frame's edge at x =
    // 200.
    EXPECT_EQ(target.At(202, 130), 0u);  // handle 4
}

}  // namespace
}  // namespace canvas_win_test
