#include "canvas/canvas_export_win.h"

#include "app/trace_win.h"

#include <memory>
#include <vector>

#include "canvas/canvas_panel.h"
#include "canvas/gdiplus_painter_win.h"

JpegEncoder::JpegEncoder() {
    m_found = GetEncoderClsid(L"image/jpeg", &m_clsid) >= 0;
    m_parameters.Count = 1;
    m_parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    m_parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    m_parameters.Parameter[0].NumberOfValues = 1;
    m_parameters.Parameter[0].Value = &m_quality;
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

bool SaveToStream(CCanvasPanel& panel, IStream* stream) {
    trace::Mark("export");
    std::unique_ptr<Gdiplus::Bitmap> output = ComposeExportBitmap(panel);
    const JpegEncoder encoder;
    if (!output || stream == nullptr || !encoder.Found()) {
        return false;
    }
    trace::Mark("composed");
    const bool saved = output->Save(stream, &encoder.Clsid(), &encoder.Parameters()) == Gdiplus::Ok;
    trace::MarkEnd("exported");
    return saved;
}

bool SaveToFile(CCanvasPanel& panel, const std::wstring& path) {
    std::unique_ptr<Gdiplus::Bitmap> output = ComposeExportBitmap(panel);
    const JpegEncoder encoder;
    if (!output || !encoder.Found()) {
        return false;
    }
    return output->Save(path.c_str(), &encoder.Clsid(), &encoder.Parameters()) == Gdiplus::Ok;
}

win::UniqueBitmap CreateComposedBitmap(CCanvasPanel& panel) {
    std::unique_ptr<Gdiplus::Bitmap> output = ComposeExportBitmap(panel);
    if (!output) {
        return {};
    }
    HBITMAP dib = nullptr;
    if (output->GetHBITMAP(Gdiplus::Color(0xFF000000), &dib) != Gdiplus::Ok || dib == nullptr) {
        return {};
    }
    win::UniqueBitmap section(dib);
    // A plain copy: a bitmap compatible with the display, as the clipboard's users expect.
    return win::UniqueBitmap(
        static_cast<HBITMAP>(::CopyImage(section.get(), IMAGE_BITMAP, 0, 0, 0)));
}
