// The composed picture that leaves the editor.
#include <gtest/gtest.h>

#include "canvas/arrow_item.h"
#include "canvas/canvas_export_win.h"
#include "canvas/canvas.h"
#include "canvas/crop_item.h"
#include "canvas/gdiplus_painter_win.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "canvas/render_cache_win.h"
#include "core/canvas/canvas_fakes.h"
#include "gdiplus_support.h"

namespace canvas_win_test {
namespace {

using canvas_test::FakeHost;
using canvas_test::FakeSurface;

uint32_t PicturePixel(int x, int y) {
    // Neighbouring pixels differ, so an output shifted by a single pixel is noticed. The low bytes
    // wrap at 256: (360, 260) gives red 104 and green 4, so 0x00680440. The top byte is 0, and the
    // tests add 0xFF000000 for an opaque pixel.
    return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
}

class ExportCompose : public ::testing::Test {
protected:
    // Sets no picture, because one test needs a canvas without any; the others call GivePicture
    // before they draw.
    void SetUp() override { ASSERT_TRUE(EnsureGdiplus()); }

    void GivePicture() {
        auto picture = MakePicture(400, 300, PicturePixel);
        ASSERT_NE(picture, nullptr);
        canvas.SetImage(std::move(picture));
    }

    template <class TFactory>
    CanvasItem* Commit(Point from, Point to) {
        // Replaces the host's factory, so a later drag uses this tool until another is set.
        host.factory = std::make_unique<TFactory>(&canvas);
        canvas.OnLButtonDown(0, from);
        canvas.OnMouseMove(0, to);
        canvas.OnLButtonUp(0, to);
        return canvas.GetItems().back().get();
    }

    FakeSurface surface;
    FakeHost host;
    Canvas canvas{&surface, &host};
    RenderCache cache;
};

TEST_F(ExportCompose, NoPictureNoOutput) {
    // A missing picture is reported as a null result, not as an empty bitmap.
    EXPECT_EQ(CanvasExport(canvas, cache).Compose(), nullptr);
}

TEST_F(ExportCompose, WithoutACropTheOutputIsTheWholePictureWithItsItems) {
    GivePicture();
    host.color = 0x000000FF;
    Commit<HighlightItemFactory>({100, 100}, {200, 160});  // selected: handles on screen only
    auto output = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetWidth(), 400u);
    EXPECT_EQ(output->GetHeight(), 300u);
    EXPECT_EQ(PixelAt(*output, 0, 0), 0xFF000000 | PicturePixel(0, 0));
    EXPECT_EQ(PixelAt(*output, 399, 299), 0xFF000000 | PicturePixel(399, 299));
    // The COLORREF 0x000000FF comes out as opaque red in ARGB order.
    EXPECT_EQ(PixelAt(*output, 101, 115), 0xFFFF0000);
    // The handle squares are not part of it.
    EXPECT_EQ(PixelAt(*output, 150, 98), 0xFF000000 | PicturePixel(150, 98));
    // The highlight is a frame: the picture inside it stays as it was.
    EXPECT_EQ(PixelAt(*output, 150, 150), 0xFF000000 | PicturePixel(150, 150));
}

TEST_F(ExportCompose, CropCutsTheOutputToItsRectangleWithTheAnnotationsReachingIn) {
    GivePicture();
    host.color = 0x00FF0000;
    // Starts at x = 50, left of the crop, so the output must show the part of the arrow that
    // reaches in.
    Commit<ArrowItemFactory>({50, 150}, {200, 150});
    Commit<CropItemFactory>({100, 50}, {300, 250});
    auto output = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->GetWidth(), 200u);
    ASSERT_EQ(output->GetHeight(), 200u);
    for (int y = 0; y < 200; y += 7) {
        for (int x = 0; x < 200; x += 7) {
            // The arrow's row 150 is output row 150 - 50 = 100; the band leaves 5 rows on either
            // side for its thickness.
            if (y >= 95 && y <= 105) {
                continue;  // the arrow
            }
            ASSERT_EQ(PixelAt(*output, x, y), 0xFF000000 | PicturePixel(100 + x, 50 + y))
                << x << "," << y;
        }
    }
    EXPECT_EQ(PixelAt(*output, 20, 100), 0xFF0000FFu);  // picture (120, 150): the arrow, blue
    // Picture x = 250 is past the arrow's end at 200.
    EXPECT_EQ(PixelAt(*output, 150, 100), 0xFF000000 | PicturePixel(250, 150));

    // The same rectangle drawn the other way gives the same picture.
    canvas.Undo();
    // Undo took away the crop but not the arrow, which the comparison with the first output needs:
    // rows such as 99 and 102 cross it.
    Commit<CropItemFactory>({300, 250}, {100, 50});
    auto reversed = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(reversed, nullptr);
    for (int y = 0; y < 200; y += 3) {
        for (int x = 0; x < 200; x += 3) {
            ASSERT_EQ(PixelAt(*reversed, x, y), PixelAt(*output, x, y)) << x << "," << y;
        }
    }
}

TEST_F(ExportCompose, CropBeyondThePictureKeepsItsSizeAndItsOutsideIsTransparent) {
    GivePicture();
    host.color = 0x0000FF00;
    Commit<ArrowItemFactory>({300, 280}, {500, 280});  // runs off the picture
    // Of this 100 x 100 crop only the top left 50 x 50 pixels lie on the 400 x 300 picture.
    Commit<CropItemFactory>({350, 250}, {450, 350});
    auto output = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->GetWidth(), 100u);
    ASSERT_EQ(output->GetHeight(), 100u);
    EXPECT_EQ(PixelAt(*output, 10, 10), 0xFF000000 | PicturePixel(360, 260));
    EXPECT_EQ(PixelAt(*output, 30, 30), 0xFF00FF00);  // the arrow at (380, 280)
    // The picture's last pixel, (350 + 49, 250 + 49); one step further right or down is outside.
    EXPECT_EQ(PixelAt(*output, 49, 49), 0xFF000000 | PicturePixel(399, 299));
    // Past the picture's edge: nothing, not even the arrow.
    EXPECT_EQ(PixelAt(*output, 50, 10) >> 24, 0u);
    // Picture point (420, 280), on the arrow's line to x = 500. Only alpha is compared, since
    // color means nothing in a fully transparent pixel.
    EXPECT_EQ(PixelAt(*output, 70, 30) >> 24, 0u);
    EXPECT_EQ(PixelAt(*output, 10, 60) >> 24, 0u);
}

TEST_F(ExportCompose, NeitherShadeNorTheShapeBeingDrawnNorAnUncommittedStrokeAppear) {
    GivePicture();
    Commit<CropItemFactory>({0, 0}, {200, 100});
    host.factory = std::make_unique<PenItemFactory>(&canvas);
    canvas.OnLButtonDown(0, {10, 10});
    // With no release the stroke stays uncommitted. It runs inside the crop through points the
    // loop samples, such as (28, 20) and (46, 30), so it would be noticed in the output.
    canvas.OnMouseMove(0, {100, 60});  // still being drawn
    auto output = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(output, nullptr);
    for (int y = 0; y < 100; y += 2) {
        for (int x = 0; x < 200; x += 2) {
            ASSERT_EQ(PixelAt(*output, x, y), 0xFF000000 | PicturePixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(ExportCompose, CropWithoutWidthGivesNoOutput) {
    GivePicture();
    // Both ends have x = 10, so the crop is 0 wide and 40 high; one empty side is enough for a
    // null result.
    Commit<CropItemFactory>({10, 10}, {10, 50});
    EXPECT_EQ(CanvasExport(canvas, cache).Compose(), nullptr);
    // Deleting it brings back the whole picture.
    canvas.DeleteSelected();
    auto output = CanvasExport(canvas, cache).Compose();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetWidth(), 400u);
}

}  // namespace
}  // namespace canvas_win_test
