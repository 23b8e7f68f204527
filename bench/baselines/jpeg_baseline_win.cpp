// Baseline of the export: GDI+ saves the bare capture of the screen as JPEG into a memory
// stream, with the same encoder parameter as Snapwick, as often as the command line says
// (default 5). Each save is noted in the trace.
#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <cwchar>
#include <cstdlib>
#include <vector>

#include "win32/trace_win.h"

namespace {

// Looks the encoder up by MIME type among those GDI+ reports. `*clsid` is written only on a match,
// so the caller must check the result before using it.
bool JpegClsid(CLSID* clsid) {
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) {
        return false;
    }
    // `size` is in bytes and exceeds `count` entries: the strings that the entries point to,
    // `MimeType` among them, lie in the same buffer, which must therefore outlive the loop.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType != nullptr && wcscmp(encoders[i].MimeType, L"image/jpeg") == 0) {
            *clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

HBITMAP CaptureScreen() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    // The bitmap has to leave the DC before it is returned, because GDI+ must not be given a
    // bitmap that is still selected into one. The caller owns the result.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Returns the process's exit code: 2 without a JPEG encoder, 3 when a stream cannot be made, 4
// when at least one save failed, otherwise 0. A failed save does not stop the remaining rounds.
int Run(int repeats) {
    CLSID clsid{};
    if (!JpegClsid(&clsid)) {
        return 2;
    }
    LONG quality = 90;
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    // The parameter holds a pointer, not a copy, so `quality` must live until the last `Save`.
    parameters.Parameter[0].Value = &quality;

    HBITMAP captured = CaptureScreen();
    int failures = 0;
    {
        // The inner block destroys the GDI+ bitmap before `DeleteObject` frees the GDI bitmap it
        // was made from.
        Gdiplus::Bitmap picture(captured, nullptr);
        for (int i = 0; i < repeats; ++i) {
            IStream* stream = nullptr;
            // Each round gets a new, empty stream. TRUE ties the memory to the stream, so
            // `Release` frees both.
            if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
                return 3;
            }
            trace::Mark("export");
            if (picture.Save(stream, &clsid, &parameters) != Gdiplus::Ok) {
                ++failures;
            }
            trace::MarkEnd("exported");
            stream->Release();
        }
    }
    DeleteObject(captured);
    return failures == 0 ? 0 : 4;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    trace::Start();
    const int repeats = commandLine != nullptr && *commandLine != L'\0' ? _wtoi(commandLine) : 5;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        return 1;
    }
    // `_wtoi` gives 0 for text that is no number; zero and negative counts become 5 here. `Run`
    // has destroyed its GDI+ objects by the time it returns, as the shutdown after it requires.
    const int code = Run(repeats > 0 ? repeats : 5);
    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return code;
}
