#include "win32/window_win.h"

#include <commctrl.h>

#include <unordered_map>
#include <vector>

namespace win {

namespace {

constexpr UINT_PTR kSubclassId = 0x5357;  // one subclass of ours per window

// The objects of the windows this process drives, each with the thread that drives it. A message
// names a window by its handle, and anything another program can reach (a window property, a
// window's user data) it can also set: only this table, which no other process can write, leads
// from a handle to an object, and only for a window of the asking thread.
class WindowMap {
public:
    void Add(HWND hwnd, Window* window) {
        const Lock lock(m_lock);
        m_windows[hwnd] = {window, ::GetCurrentThreadId()};
    }
    void Remove(HWND hwnd, const Window* window) {
        const Lock lock(m_lock);
        auto entry = m_windows.find(hwnd);
        if (entry != m_windows.end() && entry->second.window == window) {
            m_windows.erase(entry);
        }
    }
    Window* Find(HWND hwnd) {
        const Lock lock(m_lock);
        auto entry = m_windows.find(hwnd);
        if (entry == m_windows.end() || entry->second.thread != ::GetCurrentThreadId() ||
            ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) {
            return nullptr;
        }
        return entry->second.window;
    }

private:
    struct Entry {
        Window* window;
        DWORD thread;
    };
    class Lock {
    public:
        explicit Lock(SRWLOCK& lock) : m_lock(lock) { ::AcquireSRWLockExclusive(&m_lock); }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_lock); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SRWLOCK& m_lock;
    };

    SRWLOCK m_lock = SRWLOCK_INIT;
    std::unordered_map<HWND, Entry> m_windows;
};

WindowMap& WindowTable() {
    // Never destroyed: windows of objects with static storage let go of it as the process ends.
    static WindowMap* const table = new WindowMap;
    return *table;
}

}  // namespace

Window::~Window() {
    // An object that dies before its window leaves the window to its previous procedure.
    Detach();
}

bool Window::Subclass(HWND hwnd) {
    if (hwnd == nullptr || m_hWnd != nullptr) {
        return false;
    }
    if (!::SetWindowSubclass(hwnd, &Window::SubclassProc, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this))) {
        return false;
    }
    m_hWnd = hwnd;
    m_bSubclassed = true;
    WindowTable().Add(hwnd, this);
    return true;
}

HWND Window::Create(const WindowClass& windowClass, DWORD exStyle, const wchar_t* title,
                    DWORD style, const RECT& rect, HWND parent, HMENU menu) {
    if (!windowClass || m_hWnd != nullptr) {
        return nullptr;
    }
    return ::CreateWindowExW(exStyle, windowClass.Name(), title, style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent, menu,
                             ::GetModuleHandleW(nullptr), this);
}

void Window::DestroyWindow() {
    if (m_hWnd != nullptr) {
        ::DestroyWindow(m_hWnd);
    }
}

LRESULT Window::Default() {
    if (m_pCurrent == nullptr) {
        return 0;
    }
    return CallPrevious(m_pCurrent->message, m_pCurrent->wParam, m_pCurrent->lParam);
}

LRESULT Window::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (m_bSubclassed) {
        return ::DefSubclassProc(m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void Window::Detach() noexcept {
    if (m_hWnd != nullptr) {
        WindowTable().Remove(m_hWnd, this);
    }
    if (m_hWnd != nullptr && m_bSubclassed) {
        ::RemoveWindowSubclass(m_hWnd, &Window::SubclassProc, kSubclassId);
    }
    if (m_hWnd != nullptr && !m_bSubclassed) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    }
    m_hWnd = nullptr;
    m_bSubclassed = false;
}

Window* Window::FromHandle(HWND hwnd) noexcept {
    if (hwnd == nullptr) {
        return nullptr;
    }
    return WindowTable().Find(hwnd);
}

namespace {

// The control a parent's message is about, for the messages that are handed back to it.
HWND ReflectionTarget(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
            return reinterpret_cast<HWND>(lParam);
        case WM_DRAWITEM:
            return wParam != 0 ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem
                               : nullptr;
        case WM_COMMAND:
            return reinterpret_cast<HWND>(lParam);
        default:
            return nullptr;
    }
}

}  // namespace

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const Message current{message, wParam, lParam};
    const Message* outer = std::exchange(m_pCurrent, &current);
    LRESULT result = 0;
    try {
        HWND target = ReflectionTarget(message, wParam, lParam);
        Window* control = target != nullptr && target != m_hWnd ? FromHandle(target) : nullptr;
        bool handled = control != nullptr && control->OnReflected(message, wParam, lParam, &result);
        if (!handled && message == WM_COMMAND) {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            auto command = m_commands.find({id, code});
            if (command != m_commands.end()) {
                command->second();
                handled = true;
            }
        }
        if (!handled) {
            auto handler = m_handlers.find(message);
            if (handler != m_handlers.end()) {
                result = handler->second(wParam, lParam);
                handled = true;
            }
        }
        if (!handled) {
            result = CallPrevious(message, wParam, lParam);
        }
    } catch (...) {
        // No exception may cross into the system; the message gets its default treatment.
        result = CallPrevious(message, wParam, lParam);
    }
    m_pCurrent = outer;
    if (message == WM_NCDESTROY) {
        Detach();
    }
    return result;
}

LRESULT CALLBACK Window::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR refData) noexcept {
    auto* self = reinterpret_cast<Window*>(refData);
    if (self == nullptr || self->m_hWnd != hwnd) {
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK Window::OwnClassProc(HWND hwnd, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Window*>(create->lpCreateParams);
        if (self != nullptr) {
            self->m_hWnd = hwnd;
            self->m_bSubclassed = false;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            WindowTable().Add(hwnd, self);
        }
    }
    // Messages arrive before WM_NCCREATE: there may be no object yet.
    Window* self = FromHandle(hwnd);
    if (self == nullptr) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

WindowClass::WindowClass(std::wstring name, UINT style)
    : m_strName(std::move(name)), m_hInstance(::GetModuleHandleW(nullptr)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = &Window::OwnClassProc;
    wc.hInstance = m_hInstance;
    wc.lpszClassName = m_strName.c_str();
    m_nAtom = ::RegisterClassExW(&wc);
}

WindowClass::~WindowClass() {
    if (m_nAtom != 0) {
        ::UnregisterClassW(m_strName.c_str(), m_hInstance);
    }
}

std::wstring WindowText(HWND hwnd) {
    std::vector<wchar_t> text(static_cast<size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    const int length = ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<size_t>(length > 0 ? length : 0));
}

RECT ChildRect(HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace win
