// A redaction whose box was not drawn (GDI+ reports a failed fill to nobody: out of memory on a
// large picture, a lost device) must stop every export before a byte of the hidden pixels leaves
// the program: the saved JPEG and PNG, the upload's stream, the e-mail's picture file and every
// clipboard format. The same scene with a working fill exports, so each path is shown to go
// through the check and not to fail for another reason.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "canvas/canvas_export_win.h"
#include "canvas/canvas.h"
#include "canvas/redact_item.h"
#include "canvas/render_cache_win.h"
#include "core/canvas/canvas_fakes.h"
#include "sharing/clipboard_picture_win.h"
#include "sharing/picture_file.h"
#include "win/canvas/gdiplus_support.h"
#include "win32/com_win.h"

namespace {

namespace fs = std::filesystem;
using canvas_test::FakeHost;
using canvas_test::FakeSurface;

// Passes every drawing on to the real painter except fills, which it drops: a fill that failed.
class FillFailsPainter final : public IPainter {
public:
    explicit FillFailsPainter(IPainter& real) : m_real(real) {}
    bool IsAntiAliased() const override { return m_real.IsAntiAliased(); }
    void FillRectangle(const Rect&, uint32_t) override {}
    void DrawRectangle(const Rect& rect, uint32_t argb, float width, StrokeAlignment alignment,
                       LineJoin join) override {
        m_real.DrawRectangle(rect, argb, width, alignment, join);
    }
    void DrawLine(Point from, Point to, uint32_t argb, float width) override {
        m_real.DrawLine(from, to, argb, width);
    }
    void DrawArrow(Point from, Point to, uint32_t argb, float width, float headHeight,
                   float headWidth) override {
        m_real.DrawArrow(from, to, argb, width, headHeight, headWidth);
    }
    void FillClipExcept(const Rect& keep, uint32_t argb) override {
        m_real.FillClipExcept(keep, argb);
    }
    void DrawPicture(const ICanvasPicture& picture, const Rect& source, Point dest) override {
        m_real.DrawPicture(picture, source, dest);
    }
    void DrawBadge(const Rect& bounds, uint32_t fillArgb, std::wstring_view label,
                   uint32_t inkArgb) override {
        m_real.DrawBadge(bounds, fillArgb, label, inkArgb);
    }
    void DrawWrappedText(std::wstring_view text, const Rect& rect, uint32_t colorRef,
                         const TextFont* font) override {
        m_real.DrawWrappedText(text, rect, colorRef, font);
    }

private:
    IPainter& m_real;
};

// The real redaction, drawn through a painter whose fill fails.
class FailedFillRedaction final : public RedactItem {
public:
    using RedactItem::RedactItem;
    void Draw(IPainter& painter) override {
        FillFailsPainter failing(painter);
        RedactItem::Draw(failing);
    }
};

class FailedFillRedactionFactory final : public RedactItemFactory {
public:
    using RedactItemFactory::RedactItemFactory;
    std::unique_ptr<CanvasItem> CreateItem(IItemHost* host) override {
        return std::make_unique<FailedFillRedaction>(host);
    }
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

// A text of the test's own on the clipboard, owned by no window.
bool PutText(const wchar_t* text) {
    if (!::OpenClipboard(nullptr)) {
        return false;
    }
    ::EmptyClipboard();
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(::GlobalLock(block), text, bytes);
    ::GlobalUnlock(block);
    const bool set = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    ::CloseClipboard();
    return set;
}

std::wstring ClipboardText() {
    std::wstring text;
    if (::OpenClipboard(nullptr)) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    }
    return text;
}

class FailedRedaction : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas_win_test::EnsureGdiplus());
        // Secret text under the box: any of it in an export is a leak.
        canvas.SetImage(canvas_win_test::MakePicture(
            640, 400, [](int x, int y) -> uint32_t { return (x * 7 + y * 13) & 0xFFFFFF; }));
        host.color = 0x00000000;  // black box
        if (GetParam()) {
            host.factory = std::make_unique<FailedFillRedactionFactory>(&canvas);
        } else {
            host.factory = std::make_unique<RedactItemFactory>(&canvas);
        }
        canvas.OnLButtonDown(0, {40, 30});
        canvas.OnMouseMove(0, {600, 370});
        canvas.OnLButtonUp(0, {600, 370});
        canvas.SelectItem(nullptr);
        folder = fs::path(TempFolder()) / L"snapwick-failed-redaction-test";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    bool FillFails() const { return GetParam(); }

    FakeSurface surface;
    FakeHost host;
    Canvas canvas{&surface, &host};
    RenderCache cache;
    fs::path folder;
};

TEST_P(FailedRedaction, SavedFileIsNotWrittenAndTheOldOneStays) {
    for (const PictureFormat format : {PictureFormat::Jpeg, PictureFormat::Png}) {
        SCOPED_TRACE(format == PictureFormat::Jpeg ? "JPEG" : "PNG");
        const fs::path target = folder / L"shot.pic";
        std::ofstream(target, std::ios::binary) << "the older picture";
        CanvasExport picture(canvas, cache);
        EXPECT_EQ(WritePictureFile(picture, target.wstring(), PictureFileMode::Replace, format),
                  !FillFails());
        if (FillFails()) {
            EXPECT_EQ(ReadBytes(target), "the older picture");
        } else {
            EXPECT_GT(fs::file_size(target), 1000u);
        }
        // Nothing of the new file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

TEST_P(FailedRedaction, MailedPictureFileIsNotWritten) {
    const fs::path file = folder / L"mailed.jpg";
    CanvasExport picture(canvas, cache);
    EXPECT_EQ(
        WritePictureFile(picture, file.wstring(), PictureFileMode::CreateNew, PictureFormat::Jpeg),
        !FillFails());
    EXPECT_EQ(fs::exists(file), !FillFails());
}

TEST_P(FailedRedaction, UploadStreamFails) {
    win::ComPtr<IStream> stream;
    ASSERT_TRUE(SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)));
    CanvasExport picture(canvas, cache);
    // A failed stream is never sent: the upload shows "Transfer failed" instead.
    EXPECT_EQ(picture.SaveToStream(stream.Get()), !FillFails());
}

TEST_P(FailedRedaction, ClipboardIsLeftAsItWas) {
    ASSERT_TRUE(PutText(L"what the user copied before"));
    {
        ClipboardPicture clipboard;
        CanvasExport picture(canvas, cache);
        clipboard.Copy(picture);
        EXPECT_EQ(::IsClipboardFormatAvailable(CF_DIB) != FALSE, !FillFails());
        EXPECT_EQ(::IsClipboardFormatAvailable(CF_BITMAP) != FALSE, !FillFails());
        EXPECT_EQ(::IsClipboardFormatAvailable(ClipboardPicture::PngFormat()) != FALSE,
                  !FillFails());
        if (FillFails()) {
            EXPECT_EQ(ClipboardText(), L"what the user copied before");
        }
    }
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

INSTANTIATE_TEST_SUITE_P(Fill, FailedRedaction, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Fails" : "Works"; });

}  // namespace
