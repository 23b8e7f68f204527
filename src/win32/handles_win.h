// Move-only owners of Windows handles. A raw handle in a member is borrowed; an owned one is
// always one of these types, so a copy can never lead to a double free.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <utility>

namespace win {

template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : m_handle(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return Traits::IsValid(m_handle); }

    // Gives up ownership, for handing the handle to an owner outside this program (the
    // clipboard, a window's region).
    [[nodiscard]] Handle release() noexcept { return std::exchange(m_handle, Traits::Invalid()); }

    void reset(Handle handle = Traits::Invalid()) noexcept {
        Handle old = std::exchange(m_handle, handle);
        if (Traits::IsValid(old)) {
            Traits::Close(old);
        }
    }

private:
    Handle m_handle = Traits::Invalid();
};

template <class H, auto CloseFn>
struct NullIsInvalid {
    using Handle = H;
    static constexpr Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { CloseFn(h); }
};

inline void DeleteGdiObject(HGDIOBJ object) noexcept {
    ::DeleteObject(object);
}
inline void CloseKernelHandle(HANDLE handle) noexcept {
    ::CloseHandle(handle);
}
inline void CloseRegistryKey(HKEY key) noexcept {
    ::RegCloseKey(key);
}
inline void DeleteMemoryDC(HDC dc) noexcept {
    ::DeleteDC(dc);
}
inline void DestroyIconHandle(HICON icon) noexcept {
    ::DestroyIcon(icon);
}
inline void DestroyMenuHandle(HMENU menu) noexcept {
    ::DestroyMenu(menu);
}
inline void UnloadLibraryModule(HMODULE module) noexcept {
    ::FreeLibrary(module);
}
inline void CloseInternetHandle(HINTERNET handle) noexcept {
    ::InternetCloseHandle(handle);
}
inline void FreeLocalMemory(HLOCAL memory) noexcept {
    ::LocalFree(memory);
}

using UniqueBitmap = UniqueHandle<NullIsInvalid<HBITMAP, DeleteGdiObject>>;
using UniqueBrush = UniqueHandle<NullIsInvalid<HBRUSH, DeleteGdiObject>>;
using UniqueFont = UniqueHandle<NullIsInvalid<HFONT, DeleteGdiObject>>;
using UniqueRgn = UniqueHandle<NullIsInvalid<HRGN, DeleteGdiObject>>;
using UniqueMemoryDC = UniqueHandle<NullIsInvalid<HDC, DeleteMemoryDC>>;
using UniqueIcon = UniqueHandle<NullIsInvalid<HICON, DestroyIconHandle>>;
using UniqueMenu = UniqueHandle<NullIsInvalid<HMENU, DestroyMenuHandle>>;
using UniqueKey = UniqueHandle<NullIsInvalid<HKEY, CloseRegistryKey>>;
using UniqueModule = UniqueHandle<NullIsInvalid<HMODULE, UnloadLibraryModule>>;
// WinINet's sessions, connections and requests.
using UniqueInternet = UniqueHandle<NullIsInvalid<HINTERNET, CloseInternetHandle>>;
// Memory the system allocated with LocalAlloc for the caller to free (data protection's output).
using UniqueLocalMemory = UniqueHandle<NullIsInvalid<HLOCAL, FreeLocalMemory>>;
// Kernel objects: threads, processes, mutexes, events.
using UniqueKernelHandle = UniqueHandle<NullIsInvalid<HANDLE, CloseKernelHandle>>;

// Files use INVALID_HANDLE_VALUE as their "no handle".
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
using UniqueFile = UniqueHandle<FileHandleTraits>;

// A device context obtained with GetDC, released with ReleaseDC on the same window.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) noexcept : m_hwnd(hwnd), m_dc(::GetDC(hwnd)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (m_dc != nullptr) {
            ::ReleaseDC(m_hwnd, m_dc);
        }
    }
    HDC get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// BeginPaint / EndPaint.
class PaintDC {
public:
    explicit PaintDC(HWND hwnd) noexcept : m_hwnd(hwnd) { m_dc = ::BeginPaint(hwnd, &m_ps); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC() { ::EndPaint(m_hwnd, &m_ps); }
    HDC get() const noexcept { return m_dc; }
    const RECT& PaintRect() const noexcept { return m_ps.rcPaint; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
    HDC m_dc = nullptr;
};

// Selects an object into a device context for the guard's lifetime.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() {
        if (m_old != nullptr && m_old != HGDI_ERROR) {
            ::SelectObject(m_dc, m_old);
        }
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

}  // namespace win
