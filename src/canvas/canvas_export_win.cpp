#include "canvas/canvas_export_win.h"

#include "app/trace_win.h"

#include <memory>
#include <vector>

#include "canvas/canvas_panel.h"
#include "canvas/gdiplus_painter_win.h"
#include "canvas/render_cache_win.h"
#include "win32/com_win.h"

CJpegEncoder::CJpegEncoder() {
    m_bFound = GetEncoderClsid(L"image/jpeg", &m_clsid) >= 0;
    m_parameters.Count = 1;
    m_parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    m_parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    m_parameters.Parameter[0].NumberOfValues = 1;
    m_parameters.Parameter[0].Value = &m_nQuality;
}

int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid) {
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) {
        return -1;
    }
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) {
        return -1;
    }
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType != nullptr && wcscmp(encoders[i].MimeType, mimeType) == 0) {
            *clsid = encoders[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::unique_ptr<Gdiplus::Bitmap> CCanvasExport::Compose() {
    Rect output;
    const ICanvasPicture* picture = m_panel.GetPicture();
    if (picture == nullptr || !m_panel.GetExportRect(output) || output.IsEmpty()) {
        return nullptr;
    }
    const int width = picture->Width();
    const int height = picture->Height();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    // The whole picture goes into the compose buffer where that holds all of it: the paints
    // have already touched that memory, and the picture covers all of it, so nothing of an
    // earlier paint is left.
    if (output.left == 0 && output.top == 0 && output.right == width && output.bottom == height &&
        m_cache.ComposeRows(width, height) == height &&
        m_cache.ComposeBuffer(width, height) != nullptr) {
        bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppARGB,
                                                   reinterpret_cast<BYTE*>(m_cache.ComposeBits()));
    } else {
        bitmap = std::make_unique<Gdiplus::Bitmap>(output.Width(), output.Height(),
                                                   PixelFormat32bppARGB);
    }
    if (bitmap->GetLastStatus() != Gdiplus::Ok) {
        return nullptr;
    }
    {
        Gdiplus::Graphics graphics(bitmap.get());
        if (graphics.GetLastStatus() != Gdiplus::Ok) {
            return nullptr;
        }
        // Items are cut at the picture's edge; past it the output stays transparent. The clip
        // is set in output pixels, before the shift to picture coordinates.
        graphics.SetClip(Gdiplus::Rect(-output.left, -output.top, width, height));
        graphics.TranslateTransform(static_cast<float>(-output.left),
                                    static_cast<float>(-output.top));
        const RasterTarget target{bitmap.get(), output.TopLeft(), {0, 0, width, height}};
        CGdiplusPainter painter(graphics, true, target);
        m_panel.DrawExportScene(painter);
    }
    return bitmap;
}

bool CCanvasExport::SaveToStream(IStream* stream) {
    trace::Mark("export");
    std::unique_ptr<Gdiplus::Bitmap> output = Compose();
    const CJpegEncoder encoder;
    if (!output || stream == nullptr || !encoder.Found()) {
        return false;
    }
    trace::Mark("composed");
    const bool saved = output->Save(stream, &encoder.Clsid(), &encoder.Parameters()) == Gdiplus::Ok;
    trace::MarkEnd("exported");
    return saved;
}

win::UniqueBitmap CCanvasExport::CreateComposedBitmap() {
    HBITMAP dib = nullptr;
    {
        std::unique_ptr<Gdiplus::Bitmap> output = Compose();
        if (!output) {
            return {};
        }
        // Black where the crop reaches beyond the picture.
        const Gdiplus::Color background(Gdiplus::Color::Black);
        if (output->GetHBITMAP(background, &dib) != Gdiplus::Ok || dib == nullptr) {
            return {};
        }
        // The composed picture goes before the copy is made: on a large screen each of them is
        // as big as the capture itself.
    }
    win::UniqueBitmap section(dib);
    // A plain copy: a bitmap compatible with the display, as the clipboard's users expect.
    return win::UniqueBitmap(
        static_cast<HBITMAP>(::CopyImage(section.get(), IMAGE_BITMAP, 0, 0, 0)));
}
