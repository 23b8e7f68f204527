// The window base of the program's own framework: one object per window, one dispatch point,
// handlers registered per message (or per command) and cracked into typed arguments.
//
// A Window either subclasses an existing window (a dialog, a dialog control) or creates one of a
// class registered by a WindowClass. Either way every message passes Dispatch, which offers it in
// this order and stops at the first taker:
//   1. a message a parent receives about one of its controls (colour requests, owner drawing,
//      WM_COMMAND) goes to the control's own object (OnReflected), so controls draw and colour
//      themselves;
//   2. WM_COMMAND goes to the command registered for its id and notification code;
//   3. the message goes to the handler registered for it;
//   4. the window's previous procedure (a subclassed window's own, or DefWindowProc).
// A handler that calls Default() passes the message on to step 4 as well. No exception leaves
// Dispatch: a handler that throws gives the message its default treatment. At WM_NCDESTROY the
// object lets go of the window; an object that dies before its window does the same.
#pragma once

#include <windows.h>
#include <windowsx.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace win {

class WindowClass;

class Window {
public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Hwnd() const noexcept { return m_handle; }
    bool IsWindow() const noexcept { return m_handle != nullptr && ::IsWindow(m_handle); }

    // Routes the messages of an existing window through this object until it is destroyed.
    bool Subclass(HWND handle);
    // Binds a dialog control by id to this object.
    bool SubclassDlgItem(int id, HWND dialog) { return Subclass(::GetDlgItem(dialog, id)); }

    // Creates a window of the class, driven by this object from its first message on.
    HWND Create(const WindowClass& windowClass, DWORD exStyle, const wchar_t* title, DWORD style,
                const RECT& rect, HWND parent, HMENU menu = nullptr);

    void DestroyWindow();

protected:
    // Registration of handlers; a later registration for the same key replaces the earlier.
    void On(UINT message, Handler handler) { m_handlers[message] = std::move(handler); }
    // WM_COMMAND from a control or a menu, by id; code 0 is a click (button, menu, static) and
    // also what menus and BN_CLICKED send.
    void OnCommand(int id, std::function<void()> handler, int code = 0) {
        m_commands[{id, code}] = std::move(handler);
    }

    // The previous procedure of the message being dispatched: the subclassed window's own one,
    // or DefWindowProc for windows of our own class.
    LRESULT Default();

    // A message that a parent received about this control (colour requests, owner drawing,
    // notifications) and hands back to the control first. Returning true consumes it with
    // *result.
    virtual bool OnReflected(UINT /*message*/, WPARAM, LPARAM, LRESULT* /*result*/) {
        return false;
    }

    HWND m_handle = nullptr;

private:
    friend class WindowClass;

    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // The Window object attached to a window of the calling thread, or null (windows of other
    // threads and processes never lead to an object, whatever they carry).
    static Window* FromHandle(HWND handle) noexcept;

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Detach() noexcept;

    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;
    static LRESULT CALLBACK OwnClassProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    std::unordered_map<UINT, Handler> m_handlers;
    std::map<std::pair<int, int>, std::function<void()>> m_commands;
    const Message* m_current = nullptr;
    bool m_subclassed = false;
};

// A window class for Window objects, registered by the constructor and unregistered by the
// destructor. The system keeps a class while windows of it exist, so the object must outlive
// them. A name that is already registered is not taken over: the object then owns nothing and
// creates no windows.
class WindowClass {
public:
    WindowClass(std::wstring name, UINT style);
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;
    ~WindowClass();

    explicit operator bool() const noexcept { return m_atom != 0; }
    const wchar_t* Name() const noexcept { return m_name.c_str(); }

private:
    std::wstring m_name;
    HINSTANCE m_instance;
    ATOM m_atom;
};

// A window's text.
std::wstring WindowText(HWND handle);

// A child window's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);

// Typed message crackers: turn a typed callable into a Handler. A callable that returns nothing
// answers the message with 0; one that returns a value answers with it (for example Default()).
namespace crack {

// Calls the typed callable with the cracked arguments and gives the message's answer; for the
// crackers of the program's own messages too.
template <class F, class... Args>
LRESULT Answer(F& f, Args... args) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, Args...>>) {
        f(args...);
        return 0;
    } else {
        return static_cast<LRESULT>(f(args...));
    }
}

// Messages whose arguments do not matter.
template <class F>
Window::Handler NoArgs(F f) {
    return [f = std::move(f)](WPARAM, LPARAM) mutable -> LRESULT { return Answer(f); };
}

// Mouse messages: key flags and the client point (sign-extended).
template <class F>
Window::Handler Mouse(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, static_cast<UINT>(wParam),
                      POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    };
}

// WM_SIZE: the kind of sizing and the new client size.
template <class F>
Window::Handler Size(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, static_cast<UINT>(wParam), static_cast<int>(LOWORD(lParam)),
                      static_cast<int>(HIWORD(lParam)));
    };
}

// WM_HSCROLL / WM_VSCROLL: request code, thumb position and the scroll bar control.
template <class F>
Window::Handler Scroll(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, static_cast<int>(LOWORD(wParam)),
                      static_cast<int>(static_cast<short>(HIWORD(wParam))),
                      reinterpret_cast<HWND>(lParam));
    };
}

// WM_CTLCOLOR*: the device context and the control; answers with the brush.
template <class F>
Window::Handler CtlColor(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        const HBRUSH brush = f(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        return reinterpret_cast<LRESULT>(brush);
    };
}

// WM_COMMAND: the id, the notification code and the control (null for menus and accelerators).
template <class F>
Window::Handler Command(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, static_cast<int>(LOWORD(wParam)), static_cast<int>(HIWORD(wParam)),
                      reinterpret_cast<HWND>(lParam));
    };
}

// WM_SYSCOMMAND: the command, without the four low bits the system uses for itself.
template <class F>
Window::Handler SysCommand(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM) mutable -> LRESULT {
        return Answer(f, static_cast<UINT>(wParam & 0xFFF0));
    };
}

// WM_SHOWWINDOW: whether the window is being shown, and why (0 for ShowWindow).
template <class F>
Window::Handler Show(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, wParam != FALSE, static_cast<UINT>(lParam));
    };
}

// WM_ENDSESSION: whether the session really ends (FALSE when the end was called off).
template <class F>
Window::Handler EndSession(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM) mutable -> LRESULT {
        return Answer(f, wParam != FALSE);
    };
}

// WM_HOTKEY: the hot key's id, its modifiers (MOD_*) and its virtual key.
template <class F>
Window::Handler HotKey(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, static_cast<int>(wParam), static_cast<UINT>(LOWORD(lParam)),
                      static_cast<UINT>(HIWORD(lParam)));
    };
}

// WM_KEYDOWN: the virtual key.
template <class F>
Window::Handler KeyDown(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM) mutable -> LRESULT {
        return Answer(f, static_cast<UINT>(wParam));
    };
}

// WM_CHAR: the character typed.
template <class F>
Window::Handler Char(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM) mutable -> LRESULT {
        return Answer(f, static_cast<wchar_t>(wParam));
    };
}

// WM_TIMER: the timer's id.
template <class F>
Window::Handler Timer(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM) mutable -> LRESULT {
        return Answer(f, static_cast<UINT_PTR>(wParam));
    };
}

// WM_SETCURSOR: the window under the cursor, the hit-test code and the mouse message.
template <class F>
Window::Handler SetCursor(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, reinterpret_cast<HWND>(wParam), static_cast<UINT>(LOWORD(lParam)),
                      static_cast<UINT>(HIWORD(lParam)));
    };
}

// WM_SETTINGCHANGE: the system parameter that changed (SPI_*, 0 for others) and the name of
// the section or policy area, null when none came.
template <class F>
Window::Handler SettingChange(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, static_cast<UINT>(wParam), reinterpret_cast<const wchar_t*>(lParam));
    };
}

// WM_DPICHANGED: the window's new DPI (the horizontal one; Windows gives the same for both
// axes) and the rectangle the system suggests for it, null when none came.
template <class F>
Window::Handler DpiChanged(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) mutable -> LRESULT {
        return Answer(f, static_cast<int>(LOWORD(wParam)), reinterpret_cast<const RECT*>(lParam));
    };
}

}  // namespace crack

}  // namespace win
