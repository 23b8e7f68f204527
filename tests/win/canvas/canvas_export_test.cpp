// The picture leaving the editor as JPEG (into a stream and a file, read back for its size, pixels
// and quality) and as a bitmap handle.
#include "canvas/canvas_export_win.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/arrow_item.h"
#include "canvas/canvas.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/redact_item.h"
#include "canvas/step_item.h"
#include "canvas/render_cache_win.h"
#include "core/canvas/canvas_fakes.h"
#include "core/canvas/jpeg_reading.h"
#include "gdiplus_support.h"
#include "sharing/picture_file.h"

namespace canvas_win_test {
namespace {

using canvas_test::FakeHost;
using canvas_test::FakeSurface;

// Flat colour areas survive JPEG compression within a few levels.
bool Near(uint32_t argb, uint32_t rgb, int tolerance = 24) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((argb >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            return false;
        }
    }
    return true;
}

struct Jpeg {
    std::vector<BYTE> bytes;

    std::unique_ptr<Gdiplus::Bitmap> Decode() const {
        IStream* stream = ::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
        std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
        stream->Release();
        return bitmap;
    }
};

class CanvasExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureGdiplus()); }

    // A picture of four flat quarters, so positions survive compression.
    void GivePicture(int width = 400, int height = 300) {
        canvas.SetImage(MakePicture(width, height, [=](int x, int y) -> uint32_t {
            return x < width / 2 ? (y < height / 2 ? 0xC0C0C0 : 0x404040)
                                 : (y < height / 2 ? 0x2060A0 : 0xA06020);
        }));
    }

    template <class TFactory>
    void Commit(Point from, Point to, uint32_t colorRef) {
        host.color = colorRef;
        host.factory = std::make_unique<TFactory>(&canvas);
        canvas.OnLButtonDown(0, from);
        canvas.OnMouseMove(0, to);
        canvas.OnLButtonUp(0, to);
    }

    Jpeg ToStream() {
        IStream* stream = ::SHCreateMemStream(nullptr, 0);
        Jpeg jpeg;
        if (CanvasExport(canvas, cache).SaveToStream(stream)) {
            STATSTG stat{};
            stream->Stat(&stat, STATFLAG_NONAME);
            jpeg.bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
            const LARGE_INTEGER start{};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            ULONG read = 0;
            stream->Read(jpeg.bytes.data(), static_cast<ULONG>(jpeg.bytes.size()), &read);
        }
        stream->Release();
        return jpeg;
    }

    FakeSurface surface;
    FakeHost host;
    Canvas canvas{&surface, &host};
    RenderCache cache;
};

// The composed picture's pixels in the JPEG writer's byte order, read from Compose().
canvas_test::Picture ComposedPixels(CanvasExport& exporter) {
    canvas_test::Picture pixels(0, 0);
    std::unique_ptr<Gdiplus::Bitmap> composed = exporter.Compose();
    if (!composed) {
        return pixels;
    }
    const Gdiplus::Rect all(0, 0, static_cast<INT>(composed->GetWidth()),
                            static_cast<INT>(composed->GetHeight()));
    Gdiplus::BitmapData data{};
    if (composed->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok) {
        return pixels;
    }
    pixels = canvas_test::Picture(all.Width, all.Height);
    for (int y = 0; y < all.Height; ++y) {
        std::memcpy(pixels.bytes.data() + static_cast<size_t>(y) * pixels.stride,
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    pixels.stride);
    }
    composed->UnlockBits(&data);
    return pixels;
}

TEST_F(CanvasExportTest, JpegIsTheComposedPictureAtQuality90WholeOrInStrips) {
    // Smooth colour under annotations of every kind that cross the strips' edges (64 rows
    // each with the smallest buffer), and a crop within the picture and one beyond its sides.
    canvas.SetImage(MakePicture(400, 300, [](int x, int y) -> uint32_t {
        return static_cast<uint32_t>((40 + x / 2) << 16 | (60 + y / 2) << 8 | (200 - x / 4));
    }));
    Commit<ArrowItemFactory>({20, 20}, {380, 280}, 0x000000FF);
    Commit<HighlightItemFactory>({50, 60}, {350, 250}, 0x0000FF00);
    const Rect crops[] = {{}, {30, 50, 330, 290}, {-40, 100, 450, 270}};
    for (const Rect& crop : crops) {
        SCOPED_TRACE(crop.IsEmpty() ? std::string("whole") : "crop " + canvas_test::Str(crop));
        if (!crop.IsEmpty()) {
            Commit<CropItemFactory>(crop.TopLeft(), {crop.right, crop.bottom}, 0);
        }
        const int width = crop.IsEmpty() ? 400 : crop.Width();
        const int height = crop.IsEmpty() ? 300 : crop.Height();
        cache.SetComposeBufferLimit(RenderCache::kComposeBufferBytes);
        CanvasExport exporter(canvas, cache);
        const canvas_test::Picture composed = ComposedPixels(exporter);
        ASSERT_EQ(composed.width, width);
        const Jpeg whole = ToStream();
        cache.SetComposeBufferLimit(1);  // strips of the fewest rows
        const Jpeg strips = ToStream();
        EXPECT_TRUE(strips.bytes == whole.bytes) << "strips change the picture";

        EXPECT_EQ(canvas_test::JpegQualities(whole.bytes), (std::array<int, 2>{90, 90}));
        canvas_test::Picture decoded(0, 0);
        ASSERT_TRUE(canvas_test::Decode(whole.bytes, decoded));
        ASSERT_EQ(decoded.width, width);
        ASSERT_EQ(decoded.height, height);
        for (int channel = 0; channel < 3; ++channel) {
            const canvas_test::ChannelError error =
                canvas_test::Difference(composed, decoded, channel);
            // Measured: at most 4.1 levels on average, nearly all of it on the thin coloured
            // lines, whose colour 4:2:0 shares with their neighbours (up to 179 levels at a
            // pixel); a shifted, flipped or swapped picture is off by tens on average. Seams
            // between strips would show as the differing bytes above.
            EXPECT_LE(error.mean, 5.0) << "channel " << channel;
        }
        if (!crop.IsEmpty()) {
            canvas.Undo();
        }
    }
}

TEST_F(CanvasExportTest, FileAndStreamHoldTheSameJpeg) {
    GivePicture();
    Commit<HighlightItemFactory>({20, 20}, {120, 80}, 0x000000FF);
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"snapwick-export-same.jpg";
    {
        win::UniqueFile write(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(write);
        FileJpegSink sink(write.get());
        ASSERT_TRUE(CanvasExport(canvas, cache).WriteJpeg(sink));
    }
    std::vector<BYTE> file;
    {
        win::UniqueFile read(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(read);
        file.resize(::GetFileSize(read.get(), nullptr));
        DWORD got = 0;
        ASSERT_TRUE(
            ::ReadFile(read.get(), file.data(), static_cast<DWORD>(file.size()), &got, nullptr));
    }
    ::DeleteFileW(path.c_str());
    EXPECT_TRUE(file == ToStream().bytes);
}

TEST_F(CanvasExportTest, WithoutAPictureNothingIsWritten) {
    EXPECT_TRUE(ToStream().bytes.empty());
    EXPECT_FALSE(CanvasExport(canvas, cache).CreateComposedBitmap());
}

TEST_F(CanvasExportTest, OutputSizeFollowsTheCurrentCrop) {
    GivePicture();
    auto whole = ToStream().Decode();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetWidth(), 400u);
    EXPECT_EQ(whole->GetHeight(), 300u);

    Commit<CropItemFactory>({100, 50}, {300, 250}, 0);
    auto cropped = ToStream().Decode();
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->GetWidth(), 200u);
    EXPECT_EQ(cropped->GetHeight(), 200u);
    // The output's corner is the picture's (100, 50): the top-left quarter.
    EXPECT_TRUE(Near(PixelAt(*cropped, 20, 20), 0xC0C0C0));
    EXPECT_TRUE(Near(PixelAt(*cropped, 180, 180), 0xA06020));

    // Drawn from bottom-right to top-left: the same picture.
    canvas.Undo();
    Commit<CropItemFactory>({300, 250}, {100, 50}, 0);
    auto reversed = ToStream().Decode();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->GetWidth(), 200u);
    EXPECT_TRUE(Near(PixelAt(*reversed, 20, 20), 0xC0C0C0));
}

TEST_F(CanvasExportTest, CropBeyondThePictureIsBlackOutsideAndCutsAnnotations) {
    GivePicture();
    Commit<ArrowItemFactory>({300, 280}, {500, 280}, 0x00FFFFFF);  // white, runs off the picture
    Commit<CropItemFactory>({350, 250}, {450, 350}, 0);
    auto output = ToStream().Decode();
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->GetWidth(), 100u);
    ASSERT_EQ(output->GetHeight(), 100u);
    EXPECT_TRUE(Near(PixelAt(*output, 20, 10), 0xA06020));
    // The arrow inside the picture: two rows thin, so 4:2:0 gives it some of the colour of the
    // orange rows beside it.
    EXPECT_TRUE(Near(PixelAt(*output, 30, 30), 0xFFFFFF, 80));
    EXPECT_TRUE(Near(PixelAt(*output, 80, 30), 0x000000));  // the arrow's run past the edge
    EXPECT_TRUE(Near(PixelAt(*output, 30, 80), 0x000000));

    auto bitmap = CanvasExport(canvas, cache).CreateComposedBitmap();
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    ::GetObjectW(bitmap.get(), sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 100);
    EXPECT_EQ(info.bmHeight, 100);
    win::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    win::SelectGuard select(dc.get(), bitmap.get());
    EXPECT_EQ(::GetPixel(dc.get(), 80, 30), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(dc.get(), 30, 30), RGB(255, 255, 255));
}

TEST_F(CanvasExportTest, DeletingTheCurrentCropGivesTheWholePictureAgain) {
    GivePicture();
    Commit<CropItemFactory>({10, 10}, {50, 50}, 0);
    Commit<CropItemFactory>({100, 50}, {300, 250}, 0);
    canvas.DeleteSelected();  // the newest crop, which was selected on commit
    auto output = ToStream().Decode();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetWidth(), 400u);
    EXPECT_EQ(output->GetHeight(), 300u);
}

TEST_F(CanvasExportTest, TwoExportsInARowAreTheSameBytes) {
    GivePicture();
    Commit<HighlightItemFactory>({20, 20}, {120, 80}, 0x000000FF);
    const Jpeg first = ToStream();
    const Jpeg second = ToStream();
    ASSERT_FALSE(first.bytes.empty());
    EXPECT_EQ(first.bytes, second.bytes);
}

TEST_F(CanvasExportTest, AnnotationAppearsAtItsPlaceInTheDecodedOutput) {
    GivePicture();
    Commit<HighlightItemFactory>({20, 20}, {180, 120}, 0x000000FF);  // red frame
    auto output = ToStream().Decode();
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(Near(PixelAt(*output, 60, 21), 0xFF0000, 60));
    EXPECT_TRUE(Near(PixelAt(*output, 100, 70), 0xC0C0C0));
    // The selection's handle at the frame's top-left corner is not in the output.
    EXPECT_FALSE(Near(PixelAt(*output, 17, 17), 0x000000, 60));
}

// Through real GDI+ with its anti-aliasing: the box's edge pixels keep nothing of the picture
// under them.
TEST_F(CanvasExportTest, RedactionCoversEveryPixelOfItsRectangleWhole) {
    // One-pixel checks: any share of a hidden pixel in an edge pixel shows.
    canvas.SetImage(MakePicture(
        200, 120, [](int x, int y) -> uint32_t { return (x + y) % 2 == 0 ? 0xFFFFFF : 0x000000; }));
    Commit<RedactItemFactory>({150, 90}, {31, 17}, 0x00604020);  // drawn from its far corner
    CanvasExport exporter(canvas, cache);
    const canvas_test::Picture pixels = ComposedPixels(exporter);
    ASSERT_EQ(pixels.width, 200);
    ASSERT_EQ(pixels.height, 120);
    const std::array<int, 3> box{0x60, 0x40, 0x20};  // blue, green, red
    for (int y = 17; y < 90; ++y) {
        for (int x = 31; x < 150; ++x) {
            const uint8_t* p = &pixels.Row(y)[x * 4];
            ASSERT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), box) << x << "," << y;
        }
    }
    // Beyond the box's reach the picture is its own.
    for (const Point pt : {Point{29, 50}, Point{152, 50}, Point{80, 15}, Point{80, 92}}) {
        const uint8_t* p = &pixels.Row(pt.y)[pt.x * 4];
        EXPECT_EQ(p[0], (pt.x + pt.y) % 2 == 0 ? 0xFF : 0x00) << pt.x << "," << pt.y;
    }
}

// Through real GDI+: a disc in the item's color, a white ring at its edge and a white numeral
// centred on it, over a flat picture.
TEST_F(CanvasExportTest, StepBadgeIsADiscWithARingAndItsNumeralInTheMiddle) {
    canvas.SetImage(MakePicture(200, 120, [](int, int) -> uint32_t { return 0x808080; }));
    for (const Point at : {Point{60, 60}, Point{140, 60}}) {
        Commit<StepItemFactory>(at, at, 0x000A00FF);  // red: white ink
    }
    CanvasExport exporter(canvas, cache);
    const canvas_test::Picture pixels = ComposedPixels(exporter);
    ASSERT_EQ(pixels.width, 200);
    const auto At = [&](int x, int y) {
        const uint8_t* p = &pixels.Row(y)[x * 4];
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    };
    for (const int cx : {60, 140}) {
        SCOPED_TRACE(cx);
        // The fill between the numeral and the ring, the ring, the picture beyond the badge.
        for (const Point pt : {Point{cx - 9, 60}, Point{cx + 9, 60}, Point{cx, 51}}) {
            EXPECT_EQ(At(pt.x, pt.y), 0xFF000Au) << pt.x << "," << pt.y;
        }
        for (const Point pt : {Point{cx - 12, 60}, Point{cx + 12, 60}, Point{cx, 48}}) {
            EXPECT_EQ(At(pt.x, pt.y), 0xFFFFFFu) << pt.x << "," << pt.y;
        }
        EXPECT_EQ(At(cx - 16, 60), 0x808080u);
        // The numeral's white pixels inside the ring, and where their middle lies.
        int count = 0;
        long sumX = 0;
        long sumY = 0;
        for (int y = 60 - 8; y <= 60 + 8; ++y) {
            for (int x = cx - 8; x <= cx + 8; ++x) {
                if (At(x, y) == 0xFFFFFFu) {
                    ++count;
                    sumX += x;
                    sumY += y;
                }
            }
        }
        ASSERT_GT(count, 15);
        EXPECT_NEAR(static_cast<double>(sumX) / count, cx, 2.0);
        EXPECT_NEAR(static_cast<double>(sumY) / count, 60, 2.0);
    }
    // 1 and 2 are different numerals.
    int differing = 0;
    for (int y = 60 - 8; y <= 60 + 8; ++y) {
        for (int x = -8; x <= 8; ++x) {
            differing += At(60 + x, y) != At(140 + x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 10);
}

TEST_F(CanvasExportTest, EmptyCropOrUnwritablePathSavesNothingAndSaysSo) {
    const auto Save = [this](const std::wstring& target) {
        CanvasExport picture(canvas, cache);
        return WritePictureFile(picture, target, PictureFileMode::Replace);
    };
    GivePicture();
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"snapwick-export-test.jpg";
    ::DeleteFileW(path.c_str());

    EXPECT_TRUE(Save(path));
    EXPECT_TRUE(::PathFileExistsW(path.c_str()));
    ::DeleteFileW(path.c_str());

    EXPECT_FALSE(Save(std::wstring(folder) + L"no-such-folder\\x.jpg"));

    // A crop whose width is zero: a zero-height drag still commits when it moves sideways.
    Commit<CropItemFactory>({100, 50}, {200, 50}, 0);
    EXPECT_FALSE(Save(path));
    EXPECT_FALSE(::PathFileExistsW(path.c_str()));
    EXPECT_TRUE(ToStream().bytes.empty());
    EXPECT_FALSE(CanvasExport(canvas, cache).CreateComposedBitmap());
}

}  // namespace
}  // namespace canvas_win_test
