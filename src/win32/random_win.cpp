/*
 * Fills buffers from the system generator or ends the process, so callers have no error to check.
 */
#include "win32/random.h"

#include <windows.h>

#include <ntsecapi.h>

#include <cstdlib>

namespace win {

namespace {

void FillRandom(void* buffer, ULONG size) {
    // RtlGenRandom lives in advapi32, one of the system's known DLLs.
    if (!::RtlGenRandom(buffer, size)) {
        std::abort();
    }
}

}  // namespace

uint64_t Random64() {
    uint64_t value = 0;
    FillRandom(&value, sizeof(value));
    return value;
}

std::wstring RandomHexName() {
    unsigned char bytes[16];
    FillRandom(bytes, sizeof(bytes));
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring name;
    for (unsigned char b : bytes) {
        // High half first: 0x3F becomes "3f", and leading zeros stay, so the name has a fixed
        // length.
        name += kDigits[b >> 4];
        name += kDigits[b & 0xF];
    }
    return name;
}

}  // namespace win
