// Pixels of the GDI+ painter for each kind of item. Windows anti-aliases the edges and Wine
// does not, so the checks look at pixels at least one pixel away from every edge.
#include "canvas/gdiplus_painter_win.h"
#include "canvas/text_font_win.h"

#include <gtest/gtest.h>

#include "canvas/arrow_item.h"
#include "canvas/canvas.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "gdiplus_support.h"

namespace canvas_win_test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGray = 0xFF808080;
// A COLORREF has red in its lowest byte, while the pixels read back are ARGB with red in the
// third. Items are given kRedRef and their pixels are compared with kRed.
constexpr uint32_t kRedRef = 0x000000FF;  // COLORREF
constexpr uint32_t kRed = 0xFFFF0000;

// The color of `over` (ARGB) composited onto an opaque `under`.
uint32_t Blend(uint32_t over, uint32_t under) {
    // `over` is not premultiplied, so each channel is weighted by alpha here. Adding 127 rounds to
    // the nearest value: 0x80FFFFFF on gray 0x80 gives (255 * 128 + 128 * 127 + 127) / 255 = 192,
    // or 0xC0.
    const int alpha = Channel(over, 24);
    uint32_t result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const int value =
            (Channel(over, shift) * alpha + Channel(under, shift) * (255 - alpha) + 127) / 255;
        result |= static_cast<uint32_t>(value) << shift;
    }
    return result;
}

// Gives each test a fresh white 200 by 150 bitmap with a painter on it. Tests draw through the
// painter, or clear and clip through the graphics beneath it, and read the result back with At.
class GdiplusPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureGdiplus());
        bitmap = std::make_unique<Gdiplus::Bitmap>(200, 150, PixelFormat32bppARGB);
        graphics = std::make_unique<Gdiplus::Graphics>(bitmap.get());
        graphics->Clear(Gdiplus::Color(kBackground));
        painter = std::make_unique<GdiplusPainter>(*graphics, true);
    }
    void TearDown() override {
        // Taken down in reverse order of creation, as the painter was built on the graphics and
        // the graphics on the bitmap.
        painter.reset();
        graphics.reset();
        bitmap.reset();
    }

    uint32_t At(int x, int y) {
        // GDI+ may hold drawing back; the synchronous flush finishes it before the bitmap is read
        // directly.
        graphics->Flush(Gdiplus::FlushIntentionSync);
        return PixelAt(*bitmap, x, y);
    }

    // Checks every pixel of the rectangle against the expectation.
    void ExpectArea(const Rect& area, uint32_t expected, int tolerance, const char* what) {
        // The right and bottom edges are exclusive, and an empty rectangle passes without a check.
        // A failed ASSERT leaves only this helper, so the calling test goes on to its next
        // statement.
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t actual = At(x, y);
                ASSERT_TRUE(Near(actual, expected, tolerance))
                    << what << " at " << x << "," << y << ": " << HexColor(actual);
            }
        }
    }

    static constexpr uint32_t kBackground = kWhite;
    Canvas canvas{nullptr, nullptr};
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    std::unique_ptr<Gdiplus::Graphics> graphics;
    std::unique_ptr<GdiplusPainter> painter;
};

TEST_F(GdiplusPainterTest, ArrowHasItsHeadAtTheEndPoint) {
    ArrowItem arrow(&canvas);
    arrow.m_start = {10, 10};
    arrow.m_end = {110, 10};
    arrow.m_color = kRedRef;
    arrow.Draw(*painter);
    // The tolerance of 40 per channel allows for some blending with the background.
    EXPECT_TRUE(Near(At(60, 10), kRed, 40)) << HexColor(At(60, 10));
    // The line alone is under two pixels wide; the head, 7 wide, spreads beside the end.
    EXPECT_EQ(At(60, 8), kWhite);
    EXPECT_EQ(At(60, 12), kWhite);
    // Two rows off the axis the picture is white at x = 60 but red here, six pixels before the
    // tip, which places the head at the end point.
    EXPECT_TRUE(Near(At(104, 8), kRed, 40)) << HexColor(At(104, 8));
    EXPECT_TRUE(Near(At(104, 12), kRed, 40)) << HexColor(At(104, 12));
    EXPECT_TRUE(Near(At(105, 10), kRed, 40));
    // Nothing beyond the end point, nothing wide at the start.
    ExpectArea({112, 4, 120, 17}, kWhite, 0, "past the tip");
    ExpectArea({2, 4, 9, 17}, kWhite, 0, "before the start");
    EXPECT_EQ(At(14, 7), kWhite);
}

TEST_F(GdiplusPainterTest, HighlightFrameLiesInsideItsBounds) {
    HighlightItem frame(&canvas);
    // The start lies below and to the right of the end, so the frame has to come out right with
    // its corners swapped.
    frame.m_start = {80, 70};  // drawn from bottom-right
    frame.m_end = {20, 30};
    frame.m_color = kRedRef;
    frame.Draw(*painter);
    // Three pixels along the inside of (20, 30, 80, 70); the middle one of each side is full.
    ExpectArea({21, 31, 79, 32}, kRed, 40, "top");
    // The bottom bound 70 is exclusive, so the side covers rows 67 to 69 and 68 is its middle. In
    // the same way the right side covers columns 77 to 79, with 78 in the middle.
    ExpectArea({21, 68, 79, 69}, kRed, 40, "bottom");
    ExpectArea({21, 31, 22, 69}, kRed, 40, "left");
    ExpectArea({78, 31, 79, 69}, kRed, 40, "right");
    // Outside the bounds and in the middle, untouched.
    ExpectArea({10, 20, 19, 80}, kWhite, 0, "left of the bounds");
    ExpectArea({81, 20, 90, 80}, kWhite, 0, "right of the bounds");
    ExpectArea({10, 20, 90, 29}, kWhite, 0, "above the bounds");
    ExpectArea({10, 71, 90, 80}, kWhite, 0, "below the bounds");
    // The left side covers columns 20 to 22; starting at 24 leaves column 23 as the one-pixel
    // margin.
    ExpectArea({24, 34, 76, 66}, kWhite, 0, "inside the frame");
}

TEST_F(GdiplusPainterTest, TrackingShapesShowAVeilAndAThinOutline) {
    HighlightItem highlight(&canvas);
    highlight.m_start = {20, 30};
    highlight.m_end = {80, 70};
    highlight.m_tracking = true;
    // A white veil would not show on the white background, so the bitmap is made gray first.
    graphics->Clear(Gdiplus::Color(kGray));
    highlight.Draw(*painter);
    ExpectArea({24, 34, 76, 66}, Blend(kWhiteVeilArgb, kGray), 2, "white veil");
    // A point on the left bound, halfway down. The thin outline gets a wider tolerance than the
    // veil, whose area is even.
    EXPECT_TRUE(Near(At(20, 50), kTrackingOutlineArgb, 60)) << HexColor(At(20, 50));
    ExpectArea({10, 20, 19, 80}, kGray, 0, "outside");

    // Drawn on the same bitmap without clearing it, which works because this crop starts at x =
    // 100 and the highlight ends at 80.
    CropItem crop(&canvas);
    crop.m_start = {100, 30};
    crop.m_end = {160, 70};
    crop.m_tracking = true;
    crop.Draw(*painter);
    ExpectArea({104, 34, 156, 66}, Blend(kCropVeilArgb, kGray), 2, "crop veil");
    // While tracking, the crop leaves its surroundings alone; without m_tracking, as in the next
    // test, it shades them.
    ExpectArea({161, 20, 170, 80}, kGray, 0, "outside");
}

TEST_F(GdiplusPainterTest, CropShadeCoversTheClipOutsideTheCropOnly) {
    // The gray goes on before the clip is set, so the part outside the clip is gray as well.
    graphics->Clear(Gdiplus::Color(kGray));
    // Gdiplus::Rect takes a width and height where Rect takes right and bottom: this clip is {10,
    // 10, 190, 140}.
    graphics->SetClip(Gdiplus::Rect(10, 10, 180, 130));
    CropItem crop(&canvas);
    crop.m_start = {150, 110};
    crop.m_end = {50, 40};
    crop.Draw(*painter);
    const uint32_t shaded = Blend(kCropShadeArgb, kGray);
    // These four strips cover the whole clip around the crop with no margin, so a gap between
    // shaded parts would show, and so would an overlap, where the shade would be blended twice.
    ExpectArea({10, 10, 190, 40}, shaded, 2, "above the crop");
    ExpectArea({10, 40, 50, 110}, shaded, 2, "left of the crop");
    ExpectArea({150, 40, 190, 110}, shaded, 2, "right of the crop");
    ExpectArea({10, 110, 190, 140}, shaded, 2, "below the crop");
    // The edges are exact here too: column 50 belongs to the crop and column 150 to the shade.
    ExpectArea({50, 40, 150, 110}, kGray, 0, "inside the crop");
    ExpectArea({0, 0, 200, 10}, kGray, 0, "outside the clip");
    ExpectArea({190, 0, 200, 150}, kGray, 0, "outside the clip");
}

TEST_F(GdiplusPainterTest, PenStrokeIsThreePixelsWide) {
    PenItem pen(&canvas);
    // One corner, with a level and an upright segment, so the width is measured in both
    // directions.
    pen.m_points = {{20, 100}, {100, 100}, {100, 140}};
    pen.m_color = kRedRef;
    pen.Draw(*painter);
    // The stroke covers rows 99 to 101 and this is the middle one. The area stops two pixels short
    // of the start and the corner, away from caps and joins.
    ExpectArea({22, 100, 98, 101}, kRed, 40, "horizontal segment");
    ExpectArea({100, 102, 101, 138}, kRed, 40, "vertical segment");
    // Rows 98 and 102 touch the stroke and are left out as the margin.
    ExpectArea({22, 97, 98, 98}, kWhite, 0, "above the stroke");
    ExpectArea({22, 103, 98, 104}, kWhite, 0, "below the stroke");
    ExpectArea({103, 102, 110, 138}, kWhite, 0, "right of the stroke");
}

TEST_F(GdiplusPainterTest, SelectedItemsHandlesAreBlackSevenPixelSquares) {
    CropItem crop(&canvas);
    crop.m_start = {50, 40};
    crop.m_end = {150, 110};
    // Draw is not called in this test, so no crop shade covers the white background.
    crop.DrawHandles(*painter);
    EXPECT_EQ(At(50, 40), kWhite);  // not selected: nothing
    crop.m_selected = true;
    crop.DrawHandles(*painter);
    // Seven pixels centred on (50, 40) reach from 47 to 53 across and 37 to 43 down. The area
    // leaves out the outermost ring and checks the inner five by five.
    ExpectArea({48, 38, 53, 43}, 0xFF000000, 10, "handle 1");
    // This handle sits halfway down the right side: (40 + 110) / 2 = 75.
    ExpectArea({148, 73, 153, 78}, 0xFF000000, 10, "handle 4");  // (150, 75)
    ExpectArea({44, 34, 46, 47}, kWhite, 0, "left of handle 1");
    ExpectArea({55, 34, 57, 47}, kWhite, 0, "right of handle 1");
}

TEST_F(GdiplusPainterTest, InsetOutlineNarrowerThanThePenFillsItsRectangle) {
    // The rectangle is 2 pixels wide and the pen 3. Moving the outline inward by half the pen on
    // each side would leave a negative width, so this case needs the plain fill instead.
    painter->DrawRectangle({40, 40, 42, 60}, kRed, 3.0f, StrokeAlignment::Inset, LineJoin::Miter);
    ExpectArea({41, 41, 42, 59}, kRed, 40, "the narrow rectangle");
    ExpectArea({43, 40, 50, 60}, kWhite, 0, "beside it");
}

TEST_F(GdiplusPainterTest, PictureIsCopiedPixelForPixel) {
    // Red grows with x and green with y, and neither passes 255 (59 * 4 = 236, 39 * 6 = 234).
    // Every pixel is therefore different, and a shift by even one pixel shows.
    auto picture = MakePicture(60, 40, [](int x, int y) {
        return static_cast<uint32_t>((x * 4) << 16 | (y * 6) << 8 | ((x + y) & 0xFF));
    });
    ASSERT_NE(picture, nullptr);
    // The source corner (10, 5) lands on (100, 100), so a source pixel appears 90 further right
    // and 95 further down; the last one, (49, 34), lands on (139, 129).
    painter->DrawPicture(*picture, {10, 5, 50, 35}, {100, 100});
    for (int y = 5; y < 35; ++y) {
        for (int x = 10; x < 50; ++x) {
            // MakePicture stores alpha 0, yet the drawn pixel must be opaque.
            const uint32_t expected =
                0xFF000000u | static_cast<uint32_t>((x * 4) << 16 | (y * 6) << 8 | (x + y));
            ASSERT_EQ(At(90 + x, 95 + y), expected) << x << "," << y;
        }
    }
    // The nearest pixels left and right of the copied area, which ends at column 139.
    EXPECT_EQ(At(99, 100), kWhite);
    EXPECT_EQ(At(140, 100), kWhite);
}

TEST_F(GdiplusPainterTest, WrappedTextStaysInsideItsRectangle) {
    LOGFONTW guiFont{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof guiFont, &guiFont);
    // The TextFont takes over the font it is given, so it gets a new one made from the stock
    // font's description, not the shared stock handle.
    const TextFont font(win::UniqueFont(::CreateFontIndirectW(&guiFont)));
    painter->DrawWrappedText(L"Snapwick wraps words inside the box", {20, 20, 80, 120}, 0x000000FF,
                             &font);
    int marked = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Alpha is masked out, so a pixel counts as marked only when its color changes.
            const bool changed = (At(x, y) & 0x00FFFFFF) != 0x00FFFFFF;
            if (x >= 20 && x < 80 && y >= 20 && y < 120) {
                marked += changed ? 1 : 0;
            } else {
                ASSERT_FALSE(changed) << x << "," << y;
            }
        }
    }
    // A painter that drew no text at all would pass the check outside the box, so some marked
    // pixels are required inside it.
    EXPECT_GT(marked, 50);
}

TEST(GdiplusWindowPainter, DrawsWithoutAntiAliasingOnAWindowOnly) {
    ASSERT_TRUE(EnsureGdiplus());
    EXPECT_EQ(GdiplusPainter::ForWindow(nullptr), nullptr);
    // STATIC is a system class and needs no registration. Without WS_VISIBLE the window stays
    // hidden.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        // The inner scope ends the painter before its window is destroyed.
        auto painter = GdiplusPainter::ForWindow(window);
        ASSERT_NE(painter, nullptr);
        EXPECT_FALSE(painter->IsAntiAliased());
        // No pixels are read back; this only runs a draw through the window painter.
        painter->DrawLine({1, 1}, {40, 40}, 0xFF0000FF, 3.0f);
    }
    ::DestroyWindow(window);
}

// `bits` receives the address of the pixel memory, which belongs to the bitmap and is valid only
// as long as the bitmap exists. The rows run from the top down.
win::UniqueBitmap Dib32(int width, int height, void** bits) {
    const BITMAPINFO header = win::TopDown32BitmapInfo(width, height);
    return win::UniqueBitmap(
        ::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, bits, nullptr, 0));
}

TEST(DibPicture, KeepsATopDownDibAsItIsAndRefusesOtherBitmaps) {
    ASSERT_TRUE(EnsureGdiplus());
    void* bits = nullptr;
    win::UniqueBitmap dib = Dib32(16, 8, &bits);
    ASSERT_TRUE(dib);
    auto* rows = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 16 * 8; ++i) {
        rows[i] = static_cast<uint32_t>(i / 16) * 0x101010u;  // row r holds r
    }
    // The move below empties `dib`, so the plain handle is kept to ask about the bitmap's
    // lifetime.
    const HBITMAP handle = dib.get();
    auto picture = DibPicture::FromTopDownDib(std::move(dib), bits);
    ASSERT_NE(picture, nullptr);
    // The same address means that the picture uses the DIB's own memory and made no copy.
    EXPECT_EQ(picture->Pixels(), bits);
    EXPECT_EQ(picture->Width(), 16);
    EXPECT_EQ(picture->Height(), 8);
    // The picture owns the DIB from now on.
    EXPECT_NE(::GetObjectType(handle), 0u);
    picture.reset();
    // GetObjectType returns 0 for a handle that no longer names an object, so the bitmap was
    // deleted with the picture.
    EXPECT_EQ(::GetObjectType(handle), 0u);
    // Drawn, its fourth byte is not alpha: every pixel is opaque.
    win::UniqueBitmap again = Dib32(16, 8, &bits);
    // Dib32 has put the new bitmap's address in `bits`; the old memory went with the first
    // picture.
    rows = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 16 * 8; ++i) {
        rows[i] = static_cast<uint32_t>(i / 16) * 0x101010u;
    }
    picture = DibPicture::FromTopDownDib(std::move(again), bits);
    ASSERT_NE(picture, nullptr);
    Gdiplus::Bitmap drawn(16, 8, PixelFormat32bppARGB);
    {
        // The painter and graphics end with this scope, so the drawing is finished before the
        // bitmap is read.
        Gdiplus::Graphics graphics(&drawn);
        GdiplusPainter painter(graphics, true);
        painter.DrawPicture(*picture, {0, 0, 16, 8}, {0, 0});
    }
    // Row 5 holds 5 * 0x101010 = 0x505050 with a zero top byte, which comes out as alpha 0xFF.
    EXPECT_EQ(PixelAt(drawn, 3, 5), 0xFF505050u);

    // Not a DIB section, other pixels than its own, another depth: refused.
    win::WindowDC screen(nullptr);
    // `bits` still points at the live picture's pixels, so it is the kind of bitmap that gets this
    // refused, not a null pointer.
    EXPECT_EQ(DibPicture::FromTopDownDib(
                  win::UniqueBitmap(::CreateCompatibleBitmap(screen.get(), 16, 8)), bits),
              nullptr);
    void* otherBits = nullptr;
    win::UniqueBitmap other = Dib32(16, 8, &otherBits);
    // A proper 32-bit DIB, but paired with the first picture's memory instead of `otherBits`.
    EXPECT_EQ(DibPicture::FromTopDownDib(std::move(other), bits), nullptr);
    BITMAPINFO header = win::TopDown32BitmapInfo(16, 8);
    header.bmiHeader.biBitCount = 24;
    void* bits24 = nullptr;
    win::UniqueBitmap dib24(
        ::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits24, nullptr, 0));
    // Here the pixels do belong to the bitmap, which leaves the depth as the only difference.
    EXPECT_EQ(DibPicture::FromTopDownDib(std::move(dib24), bits24), nullptr);
    EXPECT_EQ(DibPicture::FromTopDownDib(win::UniqueBitmap(), nullptr), nullptr);
}

// Copying a picture row by row onto a raster target gives exactly what the GDI+ image draw gives
// under the same shift and clip: the same pixels, and nothing outside the clip or the picture.
TEST(GdiplusPainterRasterTarget, RowCopyMatchesTheImageDraw) {
    ASSERT_TRUE(EnsureGdiplus());
    // From x = 37 on, x * 7 passes 255 (259 leaves red = 3), and MakePicture masks off the carry.
    // The columns still all differ in red, because 7 is odd and there are only 64 of them.
    auto picture = MakePicture(64, 48, [](int x, int y) {
        return static_cast<uint32_t>((x * 7) << 16 | (y * 5) << 8 | ((x + y) & 0xFF));
    });
    ASSERT_NE(picture, nullptr);
    // The clip and the destination are in the painter's coordinates; subtracting the origin turns
    // them into bitmap pixels.
    struct Case {
        const char* name;
        Point origin;  // the painter's point on the bitmap's pixel (0, 0)
        Rect clip;
        Rect source;
        Point dest;
    };
    // The third source sticks out of the 64 by 48 picture on the left, right and bottom. In the
    // last case the picture's corner lands on pixel (70, 60) of a 100 by 80 bitmap, so only 30 by
    // 20 pixels of it fit.
    const Case cases[] = {
        {"inside", {0, 0}, {0, 0, 100, 80}, {4, 6, 40, 30}, {4, 6}},
        {"moved", {0, 0}, {0, 0, 100, 80}, {0, 0, 20, 20}, {50, 40}},
        {"past the picture", {0, 0}, {0, 0, 100, 80}, {-10, 30, 80, 60}, {-10, 30}},
        {"clipped", {0, 0}, {10, 12, 30, 25}, {0, 0, 64, 48}, {0, 0}},
        {"shifted bitmap", {20, 10}, {0, 0, 64, 48}, {0, 0, 64, 48}, {0, 0}},
        {"beyond the bitmap", {-70, -60}, {-200, -200, 200, 200}, {0, 0, 64, 48}, {0, 0}},
    };
    for (const Case& c : cases) {
        Gdiplus::Bitmap drawn(100, 80, PixelFormat32bppARGB);
        Gdiplus::Bitmap copied(100, 80, PixelFormat32bppARGB);
        for (Gdiplus::Bitmap* bitmap : {&drawn, &copied}) {
            Gdiplus::Graphics graphics(bitmap);
            // The background is translucent, so a pixel wrongly written as opaque differs in alpha
            // as well.
            graphics.Clear(Gdiplus::Color(0x40102030));
            // The clip is set before the translation and is therefore in bitmap pixels, with the
            // origin subtracted by hand. For "shifted bitmap" it starts at (-20, -10). Set after
            // the translation, it would be shifted twice.
            graphics.SetClip(Gdiplus::Rect(c.clip.left - c.origin.x, c.clip.top - c.origin.y,
                                           c.clip.Width(), c.clip.Height()));
            graphics.TranslateTransform(static_cast<float>(-c.origin.x),
                                        static_cast<float>(-c.origin.y));
            // The two runs differ in this argument alone: one gets the bitmap with its origin and
            // clip, the other an empty target.
            const RasterTarget target =
                bitmap == &copied ? RasterTarget{bitmap, c.origin, c.clip} : RasterTarget{};
            GdiplusPainter painter(graphics, true, target);
            painter.DrawPicture(*picture, c.source, c.dest);
        }
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 100; ++x) {
                // Comparing the text forms is still an exact test of all four channels, and a
                // failure prints the colors in hexadecimal.
                ASSERT_EQ(HexColor(PixelAt(copied, x, y)), HexColor(PixelAt(drawn, x, y)))
                    << c.name << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace canvas_win_test
