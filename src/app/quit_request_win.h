// Asks a running Snapwick of this logon to quit, and waits until its process has ended.
#pragma once

#include <windows.h>

// Finds the editor window by its title, posts the quit request to it and waits for the owning
// process to end, polling every 10 ms for at most maxWait milliseconds. Returns silently when no
// window has the title or its process cannot be opened.
void RequestRunningInstanceToQuit(DWORD maxWait);

// A hung instance must not keep the requester alive forever.
inline constexpr DWORD kQuitWaitLimitMs = 30'000;
