#include "win32/window_win.h"

#include <commctrl.h>

#include <set>
#include <string>

namespace win {

namespace {

constexpr UINT_PTR kSubclassId = 0x5357;  // one subclass of ours per window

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
    m_subclassed = true;
    return true;
}

HWND Window::CreateOwnWindow(const wchar_t* className, UINT classStyle, DWORD exStyle,
                             const wchar_t* title, DWORD style, const RECT& rect, HWND parent,
                             HMENU menu) {
    static std::set<std::wstring> registered;
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (registered.insert(className).second) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = classStyle;
        wc.lpfnWndProc = &Window::OwnClassProc;
        wc.hInstance = instance;
        wc.lpszClassName = className;
        ::RegisterClassExW(&wc);
    }
    return ::CreateWindowExW(exStyle, className, title, style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent, menu,
                             instance, this);
}

void Window::DestroyWindow() {
    if (m_hWnd != nullptr) {
        ::DestroyWindow(m_hWnd);
    }
}

LRESULT Window::Default() {
    if (m_current == nullptr) {
        return 0;
    }
    return CallPrevious(m_current->message, m_current->wParam, m_current->lParam);
}

LRESULT Window::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (m_subclassed) {
        return ::DefSubclassProc(m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void Window::Detach() noexcept {
    if (m_hWnd != nullptr && m_subclassed) {
        ::RemoveWindowSubclass(m_hWnd, &Window::SubclassProc, kSubclassId);
    }
    if (m_hWnd != nullptr && !m_subclassed) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    }
    m_hWnd = nullptr;
    m_subclassed = false;
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const Message current{message, wParam, lParam};
    const Message* outer = std::exchange(m_current, &current);
    LRESULT result = 0;
    try {
        bool handled = PreDispatch(message, wParam, lParam, &result);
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
    m_current = outer;
    if (message == WM_NCDESTROY) {
        Detach();
        OnFinalDetach();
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
            self->m_subclassed = false;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    // Messages arrive before WM_NCCREATE: the pointer may still be null.
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

}  // namespace win
