// A timing trace for the benchmarks. When the environment variable SNAPWICK_TRACE names a file
// as the program starts, the few places the benchmarks time note events there, one a line: the
// performance counter in microseconds and the event's name. Without the variable nothing is
// opened and every call ends at one pointer test.
//
// Events are kept in memory and written out by the events that end a measurement, so writing
// the file never falls inside a measured interval.
#pragma once

#include <windows.h>

namespace trace {

// The longest event name a line holds; a longer one is cut there.
inline constexpr size_t kMaxEventBytes = 64;

namespace detail {
struct Trace;
extern Trace* g_trace;
void Note(const char* event, bool flush) noexcept;
void NotePaintDone() noexcept;
}  // namespace detail

// Opens the trace named by SNAPWICK_TRACE, once, before any window exists. It stays open until
// the process ends.
void Start() noexcept;

// Notes an event.
inline void Mark(const char* event) noexcept {
    if (detail::g_trace != nullptr) {
        detail::Note(event, false);
    }
}

// Notes an event that ends a measurement, and writes out what was noted.
inline void MarkEnd(const char* event) noexcept {
    if (detail::g_trace != nullptr) {
        detail::Note(event, true);
    }
}

// For a message loop, after each dispatched message: notes "painted" once a WM_PAINT left no
// window of the thread waiting to be painted, the moment a person sees the whole window drawn.
inline void Dispatched(const MSG& msg) noexcept {
    if (detail::g_trace != nullptr && msg.message == WM_PAINT) {
        detail::NotePaintDone();
    }
}

}  // namespace trace
