// GDI+ for the lifetime of one object: started by the constructor, shut down by the destructor.
// Every GDI+ object must be gone before the session ends.
#pragma once

#include <windows.h>
// The lean Windows headers leave out the COM types GDI+ declares its API with.
#include <objidl.h>

#include <gdiplus.h>

namespace win {

class GdiplusSession {
public:
    GdiplusSession() noexcept {
        const Gdiplus::GdiplusStartupInput input;
        m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    ~GdiplusSession() {
        if (m_started) {
            Gdiplus::GdiplusShutdown(m_token);
        }
    }

    explicit operator bool() const noexcept { return m_started; }

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

}  // namespace win
