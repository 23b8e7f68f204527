/*
 * Turns pixels into PNG bytes in memory with GDI+, which must already be started. EncodePicturePng
 * has the picture composed into a bitmap, locks its pixels and passes them to EncodePng, which
 * wraps the rows in a second bitmap and saves that through VectorStream into the caller's vector.
 * The vector is cleared on entry and again after a failed save, so a false result leaves no bytes
 * in it.
 */
#include "sharing/picture_png.h"

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "canvas/canvas_export_win.h"

namespace {

// The system's encoder for the MIME type, exactly as the encoder names it.
bool FindEncoder(const wchar_t* mimeType, CLSID& clsid) {
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0) {
        return false;
    }
    // Sized by the byte count, not by count times the structure: the strings the entries point to
    // lie in the same buffer, behind the array.
    std::vector<uint8_t> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType != nullptr && wcscmp(encoders[i].MimeType, mimeType) == 0) {
            // Copied out by value, because the entries and their strings go with the buffer on
            // return.
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

// COM interfaces have no virtual destructor by design: objects end through Release, or here
// on the stack of their only user.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A seekable stream over a growing byte vector. The system's memory stream grows by each write
// and copies itself each time; this one doubles, as a vector does.
class VectorStream final : public IStream {
public:
    explicit VectorStream(std::vector<uint8_t>& bytes) : m_bytes(bytes) { m_bytes.clear(); }

    // The three interfaces form one inheritance chain, so a single pointer serves them all. A
    // successful answer adds a reference that the asker releases.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the encoder's caller's stack; references only count for the rules.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE Read(void* into, ULONG size, ULONG* read) override {
        // Seek may leave the position beyond the end, where the plain subtraction would wrap
        // around to a huge size. With 100 bytes and the position at 90, a read of 20 copies 10 and
        // returns S_FALSE.
        const size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const size_t count = std::min<size_t>(size, left);
        if (count > 0) {
            std::memcpy(into, m_bytes.data() + m_position, count);
        }
        m_position += count;
        if (read != nullptr) {
            *read = static_cast<ULONG>(count);
        }
        return count == size ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE Write(const void* from, ULONG size, ULONG* written) override {
        if (written != nullptr) {
            *written = 0;
        }
        if (from == nullptr && size > 0) {
            return STG_E_INVALIDPOINTER;
        }
        try {
            // Grows only when the write reaches past the end, so an encoder can seek back and
            // overwrite earlier bytes without losing later ones. With 100 bytes and the position
            // at 90, writing 20 makes 110. A gap left by seeking past the end is filled with zeros
            // by the resize.
            if (m_position + size > m_bytes.size()) {
                m_bytes.resize(m_position + size);
            }
        } catch (...) {
            // The caller is GDI+, which expects a result code: no exception may pass through a COM
            // method.
            return STG_E_MEDIUMFULL;
        }
        if (size > 0) {
            std::memcpy(m_bytes.data() + m_position, from, size);
        }
        m_position += size;
        if (written != nullptr) {
            *written = size;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* position) override {
        long long base = 0;
        switch (origin) {
            case STREAM_SEEK_SET:
                base = 0;
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<long long>(m_position);
                break;
            case STREAM_SEEK_END:
                base = static_cast<long long>(m_bytes.size());
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        const long long target = base + move.QuadPart;
        // The sum is signed so that a move to before the start shows up here, ahead of the cast to
        // an unsigned size. The position then stays where it was.
        if (target < 0) {
            return STG_E_INVALIDFUNCTION;
        }
        m_position = static_cast<size_t>(target);
        if (position != nullptr) {
            position->QuadPart = m_position;
        }
        return S_OK;
    }

    // The position is not moved, even when the stream shrinks below it: Read then finds nothing
    // left, and Write grows the vector again.
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        try {
            m_bytes.resize(static_cast<size_t>(size.QuadPart));
        } catch (...) {
            return STG_E_MEDIUMFULL;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (stat == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_bytes.size();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    // Each write is already in the vector, so there is nothing to flush.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override {
        if (clone != nullptr) {
            *clone = nullptr;
        }
        return E_NOTIMPL;
    }

private:
    // The caller's vector, not a copy: it must outlive the stream, and it holds the result once
    // the stream is gone.
    std::vector<uint8_t>& m_bytes;
    size_t m_position = 0;
    // Starts at one for the owner on the stack, so balanced AddRef and Release calls do not bring
    // it to zero.
    ULONG m_references = 1;
};

#pragma GCC diagnostic pop

}  // namespace

bool EncodePng(const uint8_t* rows, int stride, int width, int height, std::vector<uint8_t>& png) {
    png.clear();
    CLSID encoder{};
    if (rows == nullptr || width <= 0 || height <= 0 || !FindEncoder(L"image/png", encoder)) {
        return false;
    }
    // 32 bits without alpha: the encoder writes 8-bit red, green and blue, so the file is as
    // opaque as the picture on the screen, whatever the unused byte holds.
    Gdiplus::Bitmap view(width, height, stride, PixelFormat32bppRGB,
                         const_cast<BYTE*>(reinterpret_cast<const BYTE*>(rows)));
    if (view.GetLastStatus() != Gdiplus::Ok) {
        return false;
    }
    VectorStream stream(png);
    // A save that fails midway may have written part of a PNG, which is dropped here; a save that
    // reports success but wrote nothing counts as failed too.
    if (view.Save(&stream, &encoder, nullptr) != Gdiplus::Ok || png.empty()) {
        png.clear();
        return false;
    }
    return true;
}

bool EncodePicturePng(CanvasExport& picture, std::vector<uint8_t>& png) {
    png.clear();
    std::unique_ptr<Gdiplus::Bitmap> composed = picture.Compose();
    if (!composed) {
        return false;
    }
    const Gdiplus::Rect all(0, 0, static_cast<INT>(composed->GetWidth()),
                            static_cast<INT>(composed->GetHeight()));
    // The composition's own memory, read where it lies: pixels outside the picture are
    // transparent black there, which the encoder writes as black.
    Gdiplus::BitmapData data{};
    if (composed->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok) {
        return false;
    }
    // The result is kept in a variable so that the unlock follows success and failure alike. Scan0
    // is valid only while the bits are locked, so the encoding has to be finished before that.
    const bool encoded =
        EncodePng(static_cast<const uint8_t*>(data.Scan0), data.Stride,
                  static_cast<int>(data.Width), static_cast<int>(data.Height), png);
    composed->UnlockBits(&data);
    return encoded;
}
