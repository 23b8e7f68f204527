// The window base of the program's own framework: one object per window, one dispatch point,
// handlers registered per message (or per command) and cracked into typed arguments.
//
// A Window either subclasses an existing window (a dialog, a dialog control) or creates one of
// its own registered class. Either way every message passes Dispatch first; a message without a
// handler, or a handler that calls Default(), reaches the window's previous procedure.
#pragma once

#include <windows.h>
#include <windowsx.h>

#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

namespace win {

class Window {
public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Hwnd() const noexcept { return m_hWnd; }
    bool IsWindow() const noexcept { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

    // Routes the messages of an existing window through this object until it is destroyed.
    bool Subclass(HWND hwnd);
    // Binds a dialog control by id to this object.
    bool SubclassDlgItem(int id, HWND dialog) { return Subclass(::GetDlgItem(dialog, id)); }

    // Creates a window of a class registered for Window objects. The class is registered on
    // first use with the given class styles.
    HWND CreateOwnWindow(const wchar_t* className, UINT classStyle, DWORD exStyle,
                         const wchar_t* title, DWORD style, const RECT& rect, HWND parent,
                         HMENU menu);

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

    // Called for every message before the map; returning true consumes it with *result.
    virtual bool PreDispatch(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

    // A message that a parent received about this control (colour requests, owner drawing,
    // notifications) and hands back to the control first, so controls draw and colour
    // themselves. Returning true consumes it with *result.
    virtual bool OnReflected(UINT /*message*/, WPARAM, LPARAM, LRESULT* /*result*/) {
        return false;
    }

public:
    // The Window object attached to a window of this program, or null.
    static Window* FromHandle(HWND hwnd) noexcept;

protected:
    // Called once the window has received WM_NCDESTROY and the object is detached from it.
    virtual void OnFinalDetach() {}

    HWND m_hWnd = nullptr;

private:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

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

// Typed message crackers: turn a typed callable into a Handler.
namespace crack {

// Mouse messages: key flags and the client point (sign-extended).
template <class F>
Window::Handler Mouse(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) -> LRESULT {
        f(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    };
}

// Messages whose arguments do not matter.
template <class F>
Window::Handler NoArgs(F f, LRESULT result = 0) {
    return [f = std::move(f), result](WPARAM, LPARAM) -> LRESULT {
        f();
        return result;
    };
}

// WM_SIZE: the kind of sizing and the new client size.
template <class F>
Window::Handler Size(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) -> LRESULT {
        f(static_cast<UINT>(wParam), static_cast<int>(LOWORD(lParam)),
          static_cast<int>(HIWORD(lParam)));
        return 0;
    };
}

// WM_HSCROLL / WM_VSCROLL: request code, thumb position and the scroll bar control.
template <class F>
Window::Handler Scroll(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) -> LRESULT {
        f(static_cast<int>(LOWORD(wParam)), static_cast<int>(static_cast<short>(HIWORD(wParam))),
          reinterpret_cast<HWND>(lParam));
        return 0;
    };
}

// WM_CTLCOLOR*: the device context and the control; returns the brush.
template <class F>
Window::Handler CtlColor(F f) {
    return [f = std::move(f)](WPARAM wParam, LPARAM lParam) -> LRESULT {
        return reinterpret_cast<LRESULT>(
            f(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    };
}

}  // namespace crack

}  // namespace win
