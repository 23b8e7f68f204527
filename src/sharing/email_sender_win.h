// Hands a message to the user's mail program through Simple MAPI: finds the default mail client,
// loads its mail library and asks it for a compose window.
#pragma once

#include <windows.h>
#include <mapi.h>

#include <optional>
#include <string>

#include "sharing/email_page.h"
#include "win32/handles_win.h"

// A text value (REG_SZ or REG_EXPAND_SZ, never expanded) read into a buffer of 65535 UTF-16
// units, up to its first zero. Nothing when the key or the value is missing, of another type, or
// longer than the buffer. valueName null or empty reads the key's default value.
std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* subKey,
                                             const wchar_t* valueName);

// The default mail client's name: the default value of "SOFTWARE\Clients\Mail" below userRoot;
// when that is missing or empty, the same below machineRoot; else empty.
std::wstring ReadDefaultMailClient(HKEY userRoot, HKEY machineRoot);

// The system's own library from the system folder only; any other by its full path, with its own
// folder searched first for what it needs. Null when it cannot be loaded or the path is not full.
win::UniqueModule LoadMailLibrary(const MailLibraryChoice& choice);

// Calls MAPISendMail with the message's texts in the thread's ANSI code page: no session, the
// compose window only (MAPI_DIALOG), no recipients, no originator. Returns what it returned.
ULONG SendMapiMessage(LPMAPISENDMAIL sendMail, ULONG_PTR uiParam, const MailMessage& message);

class EmailSender {
public:
    EmailSender() = default;
    virtual ~EmailSender() = default;

    // The page at filePath goes to the default mail client: attached for most clients, as the
    // message text for Thunderbird. Shows nothing and reports nothing: a missing library, a
    // missing entry point and every MAPI error end the call silently. May block while the
    // compose window is open.
    void SendMail(const std::wstring& subject, const std::wstring& filePath);

    // Parent window handed to the mail library; none.
    ULONG m_parentWindow = 0;
};
