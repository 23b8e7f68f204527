#include "sharing/clipboard_picture_win.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "canvas/canvas_export_win.h"
#include "sharing/picture_png.h"

namespace {

// Posted to itself when told the clipboard was emptied: by then the emptying is over, and who
// owns the clipboard says whether it really was.
constexpr UINT kCheckStillOwner = WM_APP + 1;

const win::WindowClass& OwnerWindowClass() {
    static const win::WindowClass windowClass(L"Snapwick_ClipboardOwner", 0);
    return windowClass;
}

constexpr uint32_t kOpaque = 0xFF000000u;
// LCS_sRGB, the colour space 'sRGB', spelt as its number.
constexpr DWORD kColorSpaceSrgb = 0x73524742;

// Bytes of a bottom-up row of `bits` bits per pixel, padded to 4 bytes; 0 when too big.
size_t RowBytes(int width, int bits) {
    const uint64_t bytes =
        (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
    return bytes <= MAXDWORD ? static_cast<size_t>(bytes) : 0;
}

// A movable block of `header + rows` bytes whose header is zeroed; null when the size does not
// fit or the memory is not there.
HGLOBAL AllocateDib(size_t header, size_t rowBytes, int height, uint8_t*& bytes) {
    const uint64_t size = header + static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height);
    if (rowBytes == 0 || size > MAXDWORD) {
        return nullptr;
    }
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
    if (block == nullptr) {
        return nullptr;
    }
    bytes = static_cast<uint8_t*>(::GlobalLock(block));
    if (bytes == nullptr) {
        ::GlobalFree(block);
        return nullptr;
    }
    std::memset(bytes, 0, header);
    return block;
}

}  // namespace

HGLOBAL CreateDib24(const uint32_t* pixels, int width, int height) {
    const size_t rowBytes = RowBytes(width, 24);
    uint8_t* bytes = nullptr;
    HGLOBAL block = AllocateDib(sizeof(BITMAPINFOHEADER), rowBytes, height, bytes);
    if (block == nullptr) {
        return nullptr;
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;  // bottom-up: what every reader of the format knows
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(rowBytes * static_cast<size_t>(height));
    uint8_t* rows = bytes + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(height - 1 - y) * width;
        uint8_t* to = rows + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            to[3 * x] = static_cast<uint8_t>(from[x]);
            to[3 * x + 1] = static_cast<uint8_t>(from[x] >> 8);
            to[3 * x + 2] = static_cast<uint8_t>(from[x] >> 16);
        }
        std::memset(to + 3 * static_cast<size_t>(width), 0,
                    rowBytes - 3 * static_cast<size_t>(width));
    }
    ::GlobalUnlock(block);
    return block;
}

HGLOBAL CreateDibV5(const uint32_t* pixels, int width, int height) {
    const size_t rowBytes = RowBytes(width, 32);
    uint8_t* bytes = nullptr;
    HGLOBAL block = AllocateDib(sizeof(BITMAPV5HEADER), rowBytes, height, bytes);
    if (block == nullptr) {
        return nullptr;
    }
    auto* header = reinterpret_cast<BITMAPV5HEADER*>(bytes);
    header->bV5Size = sizeof(BITMAPV5HEADER);
    header->bV5Width = width;
    header->bV5Height = height;
    header->bV5Planes = 1;
    header->bV5BitCount = 32;
    // The masks in the header say where alpha is, so a reader that honours it finds it opaque.
    header->bV5Compression = BI_BITFIELDS;
    header->bV5SizeImage = static_cast<DWORD>(rowBytes * static_cast<size_t>(height));
    header->bV5RedMask = 0x00FF0000;
    header->bV5GreenMask = 0x0000FF00;
    header->bV5BlueMask = 0x000000FF;
    header->bV5AlphaMask = 0xFF000000;
    header->bV5CSType = kColorSpaceSrgb;
    header->bV5Intent = LCS_GM_IMAGES;
    uint8_t* rows = bytes + sizeof(BITMAPV5HEADER);
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(height - 1 - y) * width;
        auto* to = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * rowBytes);
        for (int x = 0; x < width; ++x) {
            to[x] = from[x] | kOpaque;
        }
    }
    ::GlobalUnlock(block);
    return block;
}

win::UniqueBitmap CreateScreenBitmap(const uint32_t* pixels, int width, int height) {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) {
        return {};
    }
    win::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen, width, height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const bool set = bitmap && ::SetDIBits(screen, bitmap.get(), 0, static_cast<UINT>(height),
                                           pixels, &info, DIB_RGB_COLORS) == height;
    ::ReleaseDC(nullptr, screen);
    return set ? std::move(bitmap) : win::UniqueBitmap{};
}

UINT ClipboardPicture::PngFormat() {
    static const UINT format = ::RegisterClipboardFormatW(L"PNG");
    return format;
}

ClipboardPicture::ClipboardPicture() {
    On(WM_RENDERFORMAT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnRenderFormat(static_cast<UINT>(wParam));
        return 0;
    });
    On(WM_RENDERALLFORMATS, [this](WPARAM, LPARAM) -> LRESULT {
        OnRenderAllFormats();
        return 0;
    });
    On(WM_DESTROYCLIPBOARD, [this](WPARAM, LPARAM) -> LRESULT {
        ::PostMessageW(m_handle, kCheckStillOwner, 0, 0);
        return 0;
    });
    On(kCheckStillOwner, [this](WPARAM, LPARAM) -> LRESULT {
        // Any program can send the emptying message; only a clipboard that another window took
        // lets go of the picture.
        if (!OwnsClipboard()) {
            DropPicture();
        }
        return 0;
    });
}

ClipboardPicture::~ClipboardPicture() {
    // The system asks for every format still owed before the owner goes.
    DestroyWindow();
}

bool ClipboardPicture::OwnsClipboard() const {
    return m_handle != nullptr && ::GetClipboardOwner() == m_handle;
}

bool ClipboardPicture::Ensure() {
    if (IsWindow()) {
        return true;
    }
    // A message-only window: it owns the clipboard and answers its requests, and nothing else.
    const RECT none{};
    return Create(OwnerWindowClass(), 0, L"", 0, none, HWND_MESSAGE) != nullptr;
}

void ClipboardPicture::Copy(CanvasExport& picture) {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // The picture is composed straight into the copy that is kept: no second picture beside it.
    if (picture.OutputSize(width, height)) {
        try {
            pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        } catch (const std::bad_alloc&) {
            pixels.clear();
        }
        if (!pixels.empty() && picture.ComposeTo(pixels.data(), width, height)) {
            // Where the crop reaches beyond the picture the composition is transparent black:
            // on the clipboard it is opaque black, as everywhere else.
            for (uint32_t& pixel : pixels) {
                pixel |= kOpaque;
            }
        } else {
            pixels.clear();
        }
    }
    if (!pixels.empty() && Ensure() && ::OpenClipboard(m_handle)) {
        // Emptying tells the previous owner, this object too, to let go of its picture.
        if (::EmptyClipboard()) {
            m_pixels = std::move(pixels);
            m_width = width;
            m_height = height;
            m_pending.clear();
            for (UINT format : {static_cast<UINT>(CF_BITMAP), static_cast<UINT>(CF_DIBV5),
                                static_cast<UINT>(CF_DIB), PngFormat()}) {
                // A null handle promises the format; the system asks for it when it is wanted.
                ::SetClipboardData(format, nullptr);
                m_pending.push_back(format);
            }
        }
        ::CloseClipboard();
    }
    ::MessageBeep(MB_OK);
}

HANDLE ClipboardPicture::Render(UINT format) const {
    if (m_pixels.empty()) {
        return nullptr;
    }
    const uint32_t* pixels = m_pixels.data();
    if (format == CF_BITMAP) {
        return CreateScreenBitmap(pixels, m_width, m_height).release();
    }
    if (format == CF_DIB) {
        return CreateDib24(pixels, m_width, m_height);
    }
    if (format == CF_DIBV5) {
        return CreateDibV5(pixels, m_width, m_height);
    }
    if (format == PngFormat()) {
        std::vector<uint8_t> png;
        if (!EncodePng(reinterpret_cast<const uint8_t*>(pixels), m_width * 4, m_width, m_height,
                       png)) {
            return nullptr;
        }
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, png.size());
        void* bytes = block != nullptr ? ::GlobalLock(block) : nullptr;
        if (bytes == nullptr) {
            if (block != nullptr) {
                ::GlobalFree(block);
            }
            return nullptr;
        }
        std::memcpy(bytes, png.data(), png.size());
        ::GlobalUnlock(block);
        return block;
    }
    return nullptr;
}

void ClipboardPicture::OnRenderFormat(UINT format) {
    // Any program can send the request; only while the picture's formats are still this
    // window's on the clipboard is one owed.
    const auto pending = std::find(m_pending.begin(), m_pending.end(), format);
    if (pending == m_pending.end() || !OwnsClipboard()) {
        return;
    }
    HANDLE data = Render(format);
    if (data == nullptr) {
        return;
    }
    // The system takes the data only while the clipboard is open for the program that asked;
    // it owns the data once it took it. A request sent outside a paste is refused here, and the
    // format stays owed to the next paste.
    if (::SetClipboardData(format, data) == nullptr) {
        if (format == CF_BITMAP) {
            ::DeleteObject(data);
        } else {
            ::GlobalFree(data);
        }
        return;
    }
    m_pending.erase(std::find(m_pending.begin(), m_pending.end(), format));
    // Once every format is on the clipboard the kept pixels are needed no more.
    if (m_pending.empty()) {
        DropPicture();
    }
}

void ClipboardPicture::OnRenderAllFormats() {
    if (m_pending.empty() || !::OpenClipboard(m_handle)) {
        return;
    }
    // Another program may have taken the clipboard meanwhile: then nothing is owed. A format
    // that cannot be made is given up, so the loop ends.
    if (OwnsClipboard()) {
        const std::vector<UINT> owed = m_pending;
        for (UINT format : owed) {
            OnRenderFormat(format);
        }
    }
    DropPicture();
    ::CloseClipboard();
}

void ClipboardPicture::DropPicture() {
    m_pending.clear();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_width = 0;
    m_height = 0;
}
