// A mail library for tests: its MAPISendMail shows no compose window and only writes down what
// it was given, one JSON object per call (a line of UTF-8), appended to the file that the
// environment variable SNAPWICK_MAPI_RECORD names. Wine's own library forwards the subject and
// the text to xdg-email and drops attachments, so tests load this one instead.
#include <windows.h>
#include <mapi.h>

#include <string>

namespace {

// Turns the arguments of one MAPISendMail call into a JSON line and appends it to a file, so a
// test can check exactly what the caller passed. DllMain stores the module handle first;
// MAPISendMail then hands its arguments to Record, which builds the object from small formatting
// helpers, and Append writes the result. The module handle is the only state kept between calls.
HMODULE g_module = nullptr;

// Converts in two passes, the first to measure and the second to fill. The explicit length means
// no terminator is counted, and a length of zero gives an empty string.
std::string Utf8(const wchar_t* text, int length) {
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    if (needed > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), needed, nullptr, nullptr);
    }
    return out;
}

// The program sends 8-bit text in the ANSI code page of its thread; the record holds it as UTF-8.
std::string FromAnsi(const char* text) {
    const int length = static_cast<int>(strlen(text));
    const int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, text, length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(needed > 0 ? needed : 0), L'\0');
    if (needed > 0) {
        MultiByteToWideChar(CP_THREAD_ACP, 0, text, length, wide.data(), needed);
    }
    return Utf8(wide.data(), static_cast<int>(wide.size()));
}

// The loop variable is unsigned so that UTF-8 bytes from 0x80 up don't compare as negative and
// fall into the control character branch; they are copied unchanged.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            wsprintfA(escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A text the caller may leave null: null stays null in the record, "" stays "".
std::string Text(const char* text) {
    return text == nullptr ? "null" : Quoted(FromAnsi(text));
}

std::string Number(ULONG_PTR value) {
    return std::to_string(static_cast<unsigned long long>(value));
}

// Records only whether the pointer was given, since an address would differ from run to run.
std::string Pointer(const void* pointer) {
    return pointer == nullptr ? "null" : "\"set\"";
}

std::string Record(LHANDLE session, ULONG_PTR uiParam, const MapiMessage* message, FLAGS flags,
                   ULONG reserved) {
    wchar_t self[MAX_PATH] = {};
    // The path shows which library was really loaded. With a null handle this call would return
    // the path of the executable instead.
    GetModuleFileNameW(g_module, self, MAX_PATH);
    std::string json = "{\"library\":" + Quoted(Utf8(self, static_cast<int>(wcslen(self))));
    json += ",\"session\":" + Number(session);
    json += ",\"ui_param\":" + Number(uiParam);
    json += ",\"flags\":" + Number(flags);
    json += ",\"reserved\":" + Number(reserved);
    if (message == nullptr) {
        return json + ",\"message\":null}";
    }
    json += ",\"message\":{\"reserved\":" + Number(message->ulReserved);
    json += ",\"subject\":" + Text(message->lpszSubject);
    json += ",\"note_text\":" + Text(message->lpszNoteText);
    json += ",\"message_type\":" + Text(message->lpszMessageType);
    json += ",\"date_received\":" + Text(message->lpszDateReceived);
    json += ",\"conversation_id\":" + Text(message->lpszConversationID);
    json += ",\"flags\":" + Number(message->flFlags);
    json += ",\"originator\":" + Pointer(message->lpOriginator);
    json += ",\"recip_count\":" + Number(message->nRecipCount);
    json += ",\"recips\":" + Pointer(message->lpRecips);
    json += ",\"file_count\":" + Number(message->nFileCount);
    json += ",\"files\":";
    // A null array is written as null whatever file_count says, while a non-null array with a
    // count of zero becomes [].
    if (message->lpFiles == nullptr) {
        json += "null";
    } else {
        json += "[";
        for (ULONG i = 0; i < message->nFileCount; ++i) {
            const MapiFileDesc& file = message->lpFiles[i];
            json += i == 0 ? "{" : ",{";
            json += "\"reserved\":" + Number(file.ulReserved);
            json += ",\"flags\":" + Number(file.flFlags);
            json += ",\"position\":" + Number(file.nPosition);
            json += ",\"path_name\":" + Text(file.lpszPathName);
            json += ",\"file_name\":" + Text(file.lpszFileName);
            json += ",\"file_type\":" + Pointer(file.lpFileType);
            json += "}";
        }
        json += "]";
    }
    return json + "}}";
}

void Append(const std::string& line) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"SNAPWICK_MAPI_RECORD", path, MAX_PATH);
    // Zero means the variable is unset or empty; a value of MAX_PATH or more is the size needed
    // when the path doesn't fit. Either way nothing is recorded.
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    // Append access puts each write at the end of the file, so earlier records stay, and
    // OPEN_ALWAYS creates the file on the first call.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string data = line + "\n";
    DWORD written = 0;
    WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Must be kept before the first MAPISendMail, because Record uses it to find this
        // library's own path.
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" ULONG WINAPI MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam,
                                     lpMapiMessage lpMessage, FLAGS flFlags, ULONG ulReserved) {
    Append(Record(lhSession, ulUIParam, lpMessage, flFlags, ulReserved));
    // Success is returned even when Append wrote nothing, so a missing record shows up only in the
    // file.
    return SUCCESS_SUCCESS;
}
