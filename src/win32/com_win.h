// COM for the thread while the object lives (the clipboard, in-memory streams and the shell
// need it on the user-interface thread).
#pragma once

#include <objbase.h>

namespace win {

class ComApartment {
public:
    ComApartment() noexcept : m_initialized(SUCCEEDED(::CoInitialize(nullptr))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (m_initialized) {
            ::CoUninitialize();
        }
    }

private:
    bool m_initialized;
};

}  // namespace win
