// COM for the thread while the object lives (the clipboard, in-memory streams and the shell
// need it on the user-interface thread), and the owner of a COM interface pointer.
#pragma once

#include <objbase.h>
#include <wrl/client.h>

namespace win {

// Releases its interface when it goes; copies add a reference.
template <class T>
using ComPtr = Microsoft::WRL::ComPtr<T>;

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
