/*
 * Connects window handles to C++ objects and routes their messages. An object gets its window
 * either through Subclass, which hooks an existing one, or through Create, where OwnClassProc
 * attaches it during WM_NCCREATE. Both window procedures end in Dispatch, which offers a message
 * to the control it concerns, then to the command handlers, the message handlers and finally the
 * previous procedure. The table behind FromHandle is filled on attaching and cleared by Detach,
 * which runs after WM_NCDESTROY or from the destructor, whichever comes first.
 */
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
    void Add(HWND handle, Window* window) {
        const Lock lock(m_lock);
        m_windows[handle] = {window, ::GetCurrentThreadId()};
    }
    // The entry goes only if it still belongs to this object, so a handle value since taken over
    // by another object keeps its new entry.
    void Remove(HWND handle, const Window* window) {
        const Lock lock(m_lock);
        auto entry = m_windows.find(handle);
        if (entry != m_windows.end() && entry->second.window == window) {
            m_windows.erase(entry);
        }
    }
    // Two tests must hold: the entry was added by the calling thread, and the system still reports
    // the handle as a window of that thread. For a destroyed window the system answers 0, which
    // matches no thread.
    Window* Find(HWND handle) {
        const Lock lock(m_lock);
        auto entry = m_windows.find(handle);
        if (entry == m_windows.end() || entry->second.thread != ::GetCurrentThreadId() ||
            ::GetWindowThreadProcessId(handle, nullptr) != ::GetCurrentThreadId()) {
            return nullptr;
        }
        return entry->second.window;
    }

private:
    struct Entry {
        Window* window;
        DWORD thread;
    };
    // Releases the lock on every way out, including early returns and an exception from the map's
    // allocation.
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

// An object drives one window at a time; a second call fails until Detach has cleared m_handle.
bool Window::Subclass(HWND handle) {
    if (handle == nullptr || m_handle != nullptr) {
        return false;
    }
    if (!::SetWindowSubclass(handle, &Window::SubclassProc, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this))) {
        return false;
    }
    m_handle = handle;
    m_subclassed = true;
    WindowTable().Add(handle, this);
    return true;
}

// The rectangle holds edges, the system wants a size: {10, 20, 110, 70} becomes 100 by 50 at (10,
// 20). The object travels as the creation parameter, and OwnClassProc sets m_handle while
// CreateWindowExW is still running, so handlers can run before this returns.
HWND Window::Create(const WindowClass& windowClass, DWORD exStyle, const wchar_t* title,
                    DWORD style, const RECT& rect, HWND parent, HMENU menu) {
    if (!windowClass || m_handle != nullptr) {
        return nullptr;
    }
    return ::CreateWindowExW(exStyle, windowClass.Name(), title, style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent, menu,
                             ::GetModuleHandleW(nullptr), this);
}

void Window::DestroyWindow() {
    if (m_handle != nullptr) {
        ::DestroyWindow(m_handle);
    }
}

// For use inside a handler: passes the message being dispatched on with its original parameters.
// Outside Dispatch there is no such message and the result is 0.
LRESULT Window::Default() {
    if (m_current == nullptr) {
        return 0;
    }
    return CallPrevious(m_current->message, m_current->wParam, m_current->lParam);
}

LRESULT Window::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (m_subclassed) {
        return ::DefSubclassProc(m_handle, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_handle, message, wParam, lParam);
}

// Undoes either way of attaching. The handle is cleared last because the steps before need it; a
// second call then finds it null and does nothing.
void Window::Detach() noexcept {
    if (m_handle != nullptr) {
        WindowTable().Remove(m_handle, this);
    }
    if (m_handle != nullptr && m_subclassed) {
        ::RemoveWindowSubclass(m_handle, &Window::SubclassProc, kSubclassId);
    }
    if (m_handle != nullptr && !m_subclassed) {
        ::SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
    }
    m_handle = nullptr;
    m_subclassed = false;
}

Window* Window::FromHandle(HWND handle) noexcept {
    if (handle == nullptr) {
        return nullptr;
    }
    return WindowTable().Find(handle);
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
            // A zero wParam means a menu item is to be drawn, and hwndItem then holds a menu, not
            // a window.
            return wParam != 0 ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem
                               : nullptr;
        case WM_COMMAND:
            // Null for commands from menus and accelerators, which therefore go straight to this
            // window's own handlers.
            return reinterpret_cast<HWND>(lParam);
        default:
            return nullptr;
    }
}

}  // namespace

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const Message current{message, wParam, lParam};
    // A handler may send messages that enter Dispatch again. Each level keeps the outer message
    // and puts it back at the end, so Default still refers to the right one after a nested call.
    const Message* outer = std::exchange(m_current, &current);
    LRESULT result = 0;
    try {
        HWND target = ReflectionTarget(message, wParam, lParam);
        Window* control = target != nullptr && target != m_handle ? FromHandle(target) : nullptr;
        // A control that returns false leaves the message to this window's handlers; one that
        // returns true has also set the result.
        bool handled = control != nullptr && control->OnReflected(message, wParam, lParam, &result);
        if (!handled && message == WM_COMMAND) {
            // The low word is the control's id, the high word the notification code: 0x00010002
            // looks up id 2 with code 1.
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
    m_current = outer;
    // WM_NCDESTROY is the last message a window receives, so handlers see it while the object is
    // still attached.
    if (message == WM_NCDESTROY) {
        Detach();
    }
    return result;
}

LRESULT CALLBACK Window::SubclassProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR refData) noexcept {
    auto* self = reinterpret_cast<Window*>(refData);
    if (self == nullptr || self->m_handle != handle) {
        return ::DefSubclassProc(handle, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK Window::OwnClassProc(HWND handle, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept {
    // Attaching before the lookup below lets WM_NCCREATE itself reach the object's handlers.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Window*>(create->lpCreateParams);
        if (self != nullptr) {
            self->m_handle = handle;
            self->m_subclassed = false;
            ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            WindowTable().Add(handle, self);
        }
    }
    // Messages arrive before WM_NCCREATE: there may be no object yet.
    Window* self = FromHandle(handle);
    if (self == nullptr) {
        return ::DefWindowProcW(handle, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

WindowClass::WindowClass(std::wstring name, UINT style)
    : m_name(std::move(name)), m_instance(::GetModuleHandleW(nullptr)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = &Window::OwnClassProc;
    wc.hInstance = m_instance;
    wc.lpszClassName = m_name.c_str();
    // The atom stays 0 when registration fails; the class then tests false, Create refuses it and
    // the destructor has nothing to unregister.
    m_atom = ::RegisterClassExW(&wc);
}

WindowClass::~WindowClass() {
    if (m_atom != 0) {
        ::UnregisterClassW(m_name.c_str(), m_instance);
    }
}

std::wstring WindowText(HWND handle) {
    // One unit more than the reported length, for the closing zero. That length may be an
    // overestimate, so the count actually copied decides the result.
    std::vector<wchar_t> text(static_cast<size_t>(::GetWindowTextLengthW(handle)) + 1, L'\0');
    const int length = ::GetWindowTextW(handle, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<size_t>(length > 0 ? length : 0));
}

// Takes the screen rectangle and maps its two corners into the client coordinates of the parent,
// the form needed to place the child again.
RECT ChildRect(HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace win
