#include "win32/trace_win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace trace {

namespace detail {

struct Trace {
    HANDLE file = INVALID_HANDLE_VALUE;
    LONGLONG frequency = 1;
    SRWLOCK lock = SRWLOCK_INIT;
    std::string pending;
};

Trace* g_trace = nullptr;

void Note(const char* event, bool flush) noexcept {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    Trace& t = *g_trace;
    // Whole seconds and the rest apart: counter times a million would overflow after days.
    const LONGLONG micros =
        now.QuadPart / t.frequency * 1000000 + now.QuadPart % t.frequency * 1000000 / t.frequency;
    char stamp[32];
    const int stampLength = std::snprintf(stamp, sizeof stamp, "%lld ", micros);
    // snprintf answers with the length it would have liked: only what is in the buffer counts.
    const size_t stampBytes =
        stampLength > 0 ? std::min(static_cast<size_t>(stampLength), sizeof stamp - 1) : 0;
    const size_t eventBytes = ::strnlen(event, kMaxEventBytes);
    ::AcquireSRWLockExclusive(&t.lock);
    try {
        t.pending.append(stamp, stampBytes);
        t.pending.append(event, eventBytes);
        t.pending += '\n';
    } catch (...) {
        // A trace that cannot grow loses the event; the program goes on.
    }
    if (flush && !t.pending.empty()) {
        DWORD written = 0;
        ::WriteFile(t.file, t.pending.data(), static_cast<DWORD>(t.pending.size()), &written,
                    nullptr);
        t.pending.clear();
    }
    ::ReleaseSRWLockExclusive(&t.lock);
}

void NotePaintDone() noexcept {
    if ((HIWORD(::GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0) {
        Note("painted", true);
    }
}

}  // namespace detail

void Start() noexcept {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"SNAPWICK_TRACE", path, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH || detail::g_trace != nullptr) {
        return;
    }
    HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    // Lives until the process ends: events may come up to the last moment.
    auto* t = new (std::nothrow) detail::Trace;
    if (t == nullptr) {
        ::CloseHandle(file);
        return;
    }
    t->file = file;
    t->frequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    detail::g_trace = t;
    MarkEnd("start");
}

}  // namespace trace
