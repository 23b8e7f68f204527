// Word-wrapped text drawn by the GDI+ painter onto 32 bpp ARGB buffers, which is where the
// canvas composes: the text must come out opaque, at its place under the world transform, and
// the same whatever part of it a clip lets through.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/gdiplus_painter_win.h"
#include "canvas/text_font_win.h"
#include "gdiplus_support.h"
#include "win32/handles_win.h"

namespace canvas_win_test {
namespace {

constexpr uint32_t kBlueRef = 0x00FF0000;  // COLORREF
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr wchar_t kText[] = L"Opaque words on a see-through buffer";

class WrappedText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureGdiplus());
        font = TextFont(
            win::UniqueFont(::CreateFontW(-19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial")));
        ASSERT_TRUE(font);
    }

    // A transparent buffer with the text drawn through a painter set up by `prepare`.
    template <class Prepare>
    std::unique_ptr<Gdiplus::Bitmap> Draw(const Rect& box, Prepare prepare) {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(240, 160, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(bitmap.get());
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
            prepare(graphics);
            GdiplusPainter painter(graphics, true);
            painter.DrawWrappedText(kText, box, kBlueRef, &font);
        }
        return bitmap;
    }

    TextFont font;
};

TEST_F(WrappedText, TextPixelsAreOpaqueInTheTextColorAndNothingElseIsTouched) {
    auto bitmap = Draw({20, 10, 140, 150}, [](Gdiplus::Graphics&) {});
    int opaque = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) {
            const uint32_t pixel = PixelAt(*bitmap, x, y);
            if (x < 20 || x >= 140 || y < 10 || y >= 150) {
                ASSERT_EQ(pixel, 0u) << x << "," << y;
            } else if (Channel(pixel, 24) == 0xFF) {
                ++opaque;
                ASSERT_EQ(pixel, kBlue) << x << "," << y;
            } else if (Channel(pixel, 24) >= 0x80) {
                // Smoothed edges: partly covered, still the text's color.
                ASSERT_TRUE(Near(pixel | 0xFF000000, kBlue, 8)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(opaque, 100);
}

TEST_F(WrappedText, FollowsTheWorldTransformAndAClipCutsWithoutChangingTheLayout) {
    auto whole = Draw({20, 10, 140, 150}, [](Gdiplus::Graphics&) {});
    // The export shifts picture coordinates; a paint clips to its update area.
    auto shifted = Draw({120, 60, 240, 200}, [](Gdiplus::Graphics& graphics) {
        graphics.TranslateTransform(-100.0f, -50.0f);
    });
    auto clipped = Draw({20, 10, 140, 150}, [](Gdiplus::Graphics& graphics) {
        graphics.SetClip(Gdiplus::Rect(60, 40, 50, 30));
    });
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) {
            const uint32_t expected = PixelAt(*whole, x, y);
            ASSERT_EQ(PixelAt(*shifted, x, y), expected) << x << "," << y;
            const bool inClip = x >= 60 && x < 110 && y >= 40 && y < 70;
            ASSERT_EQ(PixelAt(*clipped, x, y), inClip ? expected : 0u) << x << "," << y;
        }
    }
}

TEST_F(WrappedText, EmptyTextOrBoxDrawsNothing) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(40, 40, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(bitmap.get());
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    GdiplusPainter painter(graphics, true);
    painter.DrawWrappedText(L"", {0, 0, 40, 40}, kBlueRef, &font);
    painter.DrawWrappedText(kText, {30, 30, 10, 10}, kBlueRef, &font);
    graphics.Flush(Gdiplus::FlushIntentionSync);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(PixelAt(*bitmap, x, y), 0u) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace canvas_win_test
