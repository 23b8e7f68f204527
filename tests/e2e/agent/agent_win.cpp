// The end-to-end tests' agent inside the Wine desktop.
//
// Tests run on Linux; the windows, processes, registry and clipboard they check live inside
// Wine. The agent is the tests' hands there: it listens on a loopback port and answers one
// command per line. Arguments and results are words separated by blanks, each word
// percent-encoded UTF-8, so any text (titles with blanks, paths) travels safely. A reply starts
// with "ok" or "err".
//
// The agent also keeps the virtual desktop alive for the whole run and adds a notification icon
// of its own first, so the desktop's taskbar (and with it the final work area) exists before any
// program under test starts.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <wincrypt.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win32/bitmap_win.h"

namespace {

using Words = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Text

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/' || c == ':' || c == ',') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out.empty() ? "%" : out;  // a lone "%" is the empty word
}

std::string Decode(const std::string& word) {
    if (word == "%") {
        return {};
    }
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 2 < word.size()) {
            out += static_cast<char>(std::strtol(word.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += word[i];
        }
    }
    return out;
}

Words Split(const std::string& line) {
    Words words;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) {
            end = line.size();
        }
        if (end > start) {
            words.push_back(Decode(line.substr(start, end - start)));
        }
        start = end + 1;
    }
    return words;
}

std::string Num(long long value) {
    return std::to_string(value);
}
long long ToNum(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 0);
}
HWND ToHwnd(const std::string& text) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(ToNum(text)));
}
std::string HwndText(HWND hwnd) {
    return Num(reinterpret_cast<intptr_t>(hwnd));
}

// Where a window's text comes from. A control may keep its text itself (an edit field's content,
// a tool tip's tip), so it is asked with WM_GETTEXT, a message to the thread that owns it. A
// top-level window's title is the caption the system keeps, read without a message: a list of
// every top-level window would otherwise be a message to dozens of threads, some of them busy.
// Only a top-level window without a caption is asked (a tool tip window is one).
enum class TextFrom { Thread, Caption };

std::wstring WindowText(HWND hwnd, TextFrom from) {
    wchar_t buffer[1024] = {};
    if (from == TextFrom::Caption && GetWindowTextW(hwnd, buffer, 1024) > 0) {
        return buffer;
    }
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return buffer;
}

std::wstring ClassName(HWND hwnd) {
    wchar_t buffer[256] = {};
    GetClassNameW(hwnd, buffer, 256);
    return buffer;
}

std::string RectText(const RECT& r) {
    return Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom);
}

// One window as a word: hwnd,pid,visible,enabled,id,style,class,title,rect,parent (fields encoded
// again so the commas stay separators).
std::string Describe(HWND hwnd, TextFrom text = TextFrom::Thread) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const std::string fields[] = {
        HwndText(hwnd),
        Num(pid),
        Num(IsWindowVisible(hwnd) ? 1 : 0),
        Num(IsWindowEnabled(hwnd) ? 1 : 0),
        Num(GetDlgCtrlID(hwnd)),
        Num(static_cast<long long>(GetWindowLongW(hwnd, GWL_STYLE)) & 0xFFFFFFFFLL),
        Utf8(ClassName(hwnd)),
        Utf8(WindowText(hwnd, text)),
        RectText(rect),
        HwndText(GetAncestor(hwnd, GA_PARENT))};
    std::string word;
    for (const auto& field : fields) {
        if (!word.empty()) {
            word += '|';
        }
        word += Encode(field);
    }
    return word;
}

// ---------------------------------------------------------------------------------------------
// Screen and bitmaps

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;  // 0x00RRGGBB, top-down
};

Pixels CaptureScreen() {
    Pixels pixels;
    pixels.width = GetSystemMetrics(SM_CXSCREEN);
    pixels.height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    const BITMAPINFO info = win::TopDown32BitmapInfo(pixels.width, pixels.height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    pixels.data.assign(static_cast<const uint32_t*>(bits),
                       static_cast<const uint32_t*>(bits) + pixels.width * pixels.height);
    for (auto& p : pixels.data) {
        p &= 0xFFFFFF;
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool WriteBmp(const std::wstring& path, const Pixels& pixels) {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = pixels.width;
    header.biHeight = -pixels.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    const DWORD bytes = static_cast<DWORD>(pixels.data.size() * 4);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + bytes;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    WriteFile(handle, &file, sizeof(file), &written, nullptr);
    WriteFile(handle, &header, sizeof(header), &written, nullptr);
    WriteFile(handle, pixels.data.data(), bytes, &written, nullptr);
    CloseHandle(handle);
    return true;
}

// Another program holds the clipboard open only while it puts something there or reads it, and
// OpenClipboard fails meanwhile (a program copying a picture as the harness asks what the
// clipboard holds): a question of the harness waits that moment out, bounded. The system tells
// no one when the clipboard is closed again, so it is tried every 10 ms.
bool OpenClipboardWhenFree() {
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(10);
    }
    return true;
}

// The clipboard's bitmap as the system converts it to a DIB, with the clipboard open.
bool ReadClipboardBitmap(Pixels& pixels) {
    bool ok = false;
    if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        BITMAP info{};
        GetObjectW(bitmap, sizeof(info), &info);
        pixels.width = info.bmWidth;
        pixels.height = info.bmHeight;
        pixels.data.resize(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
        BITMAPINFO request = win::TopDown32BitmapInfo(info.bmWidth, info.bmHeight);
        HDC screen = GetDC(nullptr);
        ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data.data(),
                       &request, DIB_RGB_COLORS) > 0;
        ReleaseDC(nullptr, screen);
        for (auto& p : pixels.data) {
            p &= 0xFFFFFF;
        }
    }
    return ok;
}

// A clipboard format's data as a file: "dib" and "dibv5" as a .bmp (a file header before the
// clipboard's bytes, exactly as they are there), "png" (the format registered by that name) as
// the clipboard's bytes. The block's whole size is written: a reader sees any excess. "none" when
// the format is not there; otherwise the block's size.
std::string ReadClipboardData(const std::string& name, const std::wstring& path) {
    UINT format = 0;
    if (name == "dib") {
        format = CF_DIB;
    } else if (name == "dibv5") {
        format = CF_DIBV5;
    } else if (name == "png") {
        format = RegisterClipboardFormatW(L"PNG");
    } else {
        return "err unknown-format";
    }
    if (!IsClipboardFormatAvailable(format)) {
        return "ok none";
    }
    if (!OpenClipboardWhenFree()) {
        return "err cannot-open";
    }
    std::vector<BYTE> bytes;
    if (HANDLE data = GetClipboardData(format)) {
        const SIZE_T size = GlobalSize(data);
        if (const void* locked = GlobalLock(data)) {
            bytes.assign(static_cast<const BYTE*>(locked), static_cast<const BYTE*>(locked) + size);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (bytes.empty()) {
        return "ok none";
    }
    std::vector<BYTE> file;
    if (format != CF_DIB && format != CF_DIBV5) {
        file = bytes;
    } else {
        if (bytes.size() < sizeof(BITMAPINFOHEADER)) {
            return "err short-header";
        }
        BITMAPINFOHEADER header{};
        memcpy(&header, bytes.data(), sizeof(header));
        DWORD colors = header.biClrUsed;
        if (colors == 0 && header.biBitCount <= 8) {
            colors = 1u << header.biBitCount;
        }
        DWORD offset = header.biSize + colors * sizeof(RGBQUAD);
        // Masks after a classic header; a version 4 or 5 header holds them itself.
        if (header.biSize == sizeof(BITMAPINFOHEADER) && header.biCompression == BI_BITFIELDS) {
            offset += 3 * sizeof(DWORD);
        }
        BITMAPFILEHEADER head{};
        head.bfType = 0x4D42;
        head.bfOffBits = sizeof(head) + offset;
        head.bfSize = static_cast<DWORD>(sizeof(head) + bytes.size());
        file.resize(sizeof(head));
        memcpy(file.data(), &head, sizeof(head));
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return "err write-failed";
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(handle);
    return ok && written == file.size() ? "ok " + Num(static_cast<long long>(bytes.size()))
                                        : "err write-failed";
}

// The formats on the clipboard in the order its owner put them there, by number.
std::string ClipboardFormats() {
    if (!OpenClipboardWhenFree()) {
        return "err cannot-open";
    }
    std::string reply = "ok";
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        reply += " " + Num(static_cast<long long>(format));
    }
    CloseClipboard();
    return reply;
}

// ---------------------------------------------------------------------------------------------
// Registry

HKEY Root(const std::string& name) {
    if (name == "HKLM") {
        return HKEY_LOCAL_MACHINE;
    }
    return HKEY_CURRENT_USER;
}

std::string Hex(const BYTE* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::vector<BYTE> Unhex(const std::string& text) {
    std::vector<BYTE> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<BYTE>(std::strtol(text.substr(i, 2).c_str(), nullptr, 16)));
    }
    return out;
}

// Type and data of a value: "sz text", "dword n", "binary hex", "missing".
std::string RegGet(const Words& w) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(Root(w[1]), Wide(w[2]).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "ok missing";
    }
    DWORD type = 0;
    DWORD size = 0;
    const std::wstring name = Wide(w[3]);
    std::string reply = "ok missing";
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> data(size + 2, 0);
        RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            std::wstring text(reinterpret_cast<const wchar_t*>(data.data()));
            reply =
                std::string("ok ") + (type == REG_SZ ? "sz " : "expand_sz ") + Encode(Utf8(text));
        } else if (type == REG_DWORD && size == 4) {
            DWORD value = 0;
            memcpy(&value, data.data(), 4);
            reply = "ok dword " + Num(value);
        } else {
            reply = "ok binary " + Encode(Hex(data.data(), size)) + " " + Num(type);
        }
    }
    RegCloseKey(key);
    return reply;
}

// The text inside a blob that data protection made for the current user (the security key as
// the program stores it), from its bytes in hexadecimal.
std::string Unprotect(const Words& w) {
    const std::string& hex = w[1];
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<BYTE>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    }
    DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
        return "err unprotect-failed";
    }
    const std::wstring text(reinterpret_cast<const wchar_t*>(out.pbData),
                            out.cbData / sizeof(wchar_t));
    LocalFree(out.pbData);
    return "ok " + Encode(Utf8(text));
}

std::string RegSet(const Words& w) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(Root(w[1]), Wide(w[2]).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return "err cannot-create-key";
    }
    const std::wstring name = Wide(w[3]);
    const std::string& type = w[4];
    LONG status = ERROR_INVALID_PARAMETER;
    if (type == "sz" || type == "expand_sz") {
        const std::wstring text = Wide(w[5]);
        status = RegSetValueExW(key, name.c_str(), 0, type == "sz" ? REG_SZ : REG_EXPAND_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    } else if (type == "dword") {
        const DWORD value = static_cast<DWORD>(ToNum(w[5]));
        status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&value), sizeof(value));
    } else if (type == "binary") {
        const std::vector<BYTE> data = Unhex(w[5]);
        const DWORD kind = w.size() > 6 ? static_cast<DWORD>(ToNum(w[6])) : REG_BINARY;
        status = RegSetValueExW(key, name.c_str(), 0, kind, data.data(),
                                static_cast<DWORD>(data.size()));
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? "ok" : "err set-failed";
}

std::string RegList(const Words& w) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(Root(w[1]), Wide(w[2]).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "ok";
    }
    std::string reply = "ok";
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD length = 16384;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        reply += " " + Encode(Utf8(name));
    }
    RegCloseKey(key);
    return reply;
}

// ---------------------------------------------------------------------------------------------
// Processes

std::map<DWORD, HANDLE> g_processes;

std::string Spawn(const Words& w) {
    std::wstring commandLine = Wide(w[1]);
    const std::wstring directory = w.size() > 2 ? Wide(w[2]) : L"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
        return "err spawn-failed " + Num(GetLastError());
    }
    CloseHandle(process.hThread);
    g_processes[process.dwProcessId] = process.hProcess;
    return "ok " + Num(process.dwProcessId);
}

HANDLE ProcessHandle(DWORD pid) {
    auto found = g_processes.find(pid);
    if (found != g_processes.end()) {
        return found->second;
    }
    HANDLE handle =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    if (handle != nullptr) {
        g_processes[pid] = handle;
    }
    return handle;
}

std::string Wait(const Words& w) {
    HANDLE process = ProcessHandle(static_cast<DWORD>(ToNum(w[1])));
    if (process == nullptr) {
        return "err no-process";
    }
    if (WaitForSingleObject(process, static_cast<DWORD>(ToNum(w[2]))) != WAIT_OBJECT_0) {
        return "ok running";
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return "ok exited " + Num(code);
}

// GDI objects, user objects and kernel handles of a process.
std::string Resources(const Words& w) {
    HANDLE process = ProcessHandle(static_cast<DWORD>(ToNum(w[1])));
    if (process == nullptr) {
        return "err no-process";
    }
    DWORD handles = 0;
    GetProcessHandleCount(process, &handles);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(process, &memory, sizeof(memory));
    return "ok " + Num(GetGuiResources(process, GR_GDIOBJECTS)) + " " +
           Num(GetGuiResources(process, GR_USEROBJECTS)) + " " + Num(handles) + " " +
           Num(static_cast<long long>(memory.WorkingSetSize));
}

// GDI objects of a process. GetGuiResources answers on Windows; under Wine it is a stub that
// answers 0, and the objects are counted as the live entries of the process's GDI handle table,
// which Wine keeps in the process's own memory and points its PEB at.
std::string GdiHandles(const Words& w) {
    HANDLE process = ProcessHandle(static_cast<DWORD>(ToNum(w[1])));
    if (process != nullptr) {
        if (const DWORD counted = GetGuiResources(process, GR_GDIOBJECTS); counted != 0) {
            return "ok " + Num(counted);
        }
    }
    using QueryProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (process == nullptr || query == nullptr ||
        query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0) {
        return "err no-process";
    }
    // The 64-bit layout: PEB.GdiSharedHandleTable, and the table's 24-byte entries (the object,
    // the owner, the extended type and generation, then the type byte, which a freed entry has
    // zero; the extended type stays behind in a freed entry).
    static_assert(sizeof(void*) == 8, "the agent runs as a 64-bit program");
    constexpr size_t kTableField = 0xF8;
    constexpr size_t kEntries = 0x10000;
    constexpr size_t kEntrySize = 24;
    constexpr size_t kTypeOffset = 14;
    void* table = nullptr;
    if (!ReadProcessMemory(process, reinterpret_cast<BYTE*>(basic.PebBaseAddress) + kTableField,
                           &table, sizeof(table), nullptr) ||
        table == nullptr) {
        return "err no-table";
    }
    std::vector<BYTE> entries(kEntries * kEntrySize);
    SIZE_T read = 0;
    ReadProcessMemory(process, table, entries.data(), entries.size(), &read);
    long long live = 0;
    for (size_t at = 0; at + kEntrySize <= read; at += kEntrySize) {
        live += entries[at + kTypeOffset] != 0 ? 1 : 0;
    }
    return "ok " + Num(live);
}

// The name of a handle of another process (a file's path, a registry key's), or empty.
std::wstring HandleName(HANDLE process, USHORT value) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)),
                         GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return {};
    }
    using QueryObject = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    std::vector<BYTE> buffer(8192);
    std::wstring name;
    constexpr ULONG kObjectNameInformation = 1;
    if (query != nullptr && query(copy, kObjectNameInformation, buffer.data(),
                                  static_cast<ULONG>(buffer.size()), nullptr) == 0) {
        const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
        if (text->Buffer != nullptr) {
            name.assign(text->Buffer, text->Length / sizeof(wchar_t));
        }
    }
    CloseHandle(copy);
    return name;
}

// Kernel handles a process holds, counted in the system's list of all handles, which Wine keeps
// (GetProcessHandleCount reports nothing there); handles whose name contains the optional text
// are left out.
std::string KernelHandles(const Words& w) {
    const auto pid = static_cast<ULONG>(ToNum(w[1]));
    const std::wstring leaveOut = w.size() > 2 ? Wide(w[2]) : L"";
    HANDLE process = ProcessHandle(pid);
    using QuerySystem = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QuerySystem>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    // SYSTEM_HANDLE_INFORMATION: the count, then 24-byte entries (the 64-bit layout) that start
    // with the owner's process id and hold the handle's value at byte 6.
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
    constexpr size_t kFirstEntry = 8;
    constexpr size_t kEntrySize = 24;
    constexpr size_t kValueOffset = 6;
    std::vector<BYTE> buffer(1 << 20);
    LONG status = kLengthMismatch;
    while (query != nullptr && status == kLengthMismatch && buffer.size() < (size_t{1} << 28)) {
        ULONG needed = 0;
        status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                       &needed);
        if (status == kLengthMismatch) {
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
        }
    }
    if (status != 0 || process == nullptr) {
        return "err query-failed";
    }
    ULONG count = 0;
    memcpy(&count, buffer.data(), sizeof(count));
    long long owned = 0;
    for (size_t i = 0; i < count && kFirstEntry + (i + 1) * kEntrySize <= buffer.size(); ++i) {
        const BYTE* entry = buffer.data() + kFirstEntry + i * kEntrySize;
        ULONG owner = 0;
        memcpy(&owner, entry, sizeof(owner));
        if (owner != pid) {
            continue;
        }
        USHORT value = 0;
        memcpy(&value, entry + kValueOffset, sizeof(value));
        if (!leaveOut.empty() && HandleName(process, value).find(leaveOut) != std::wstring::npos) {
            continue;
        }
        ++owned;
    }
    return "ok " + Num(owned);
}

struct WindowCount {
    DWORD pid;
    long long count;
};

BOOL CALLBACK CountChild(HWND hwnd, LPARAM param) {
    auto* counted = reinterpret_cast<WindowCount*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    counted->count += pid == counted->pid ? 1 : 0;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM param) {
    CountChild(hwnd, param);
    EnumChildWindows(hwnd, CountChild, param);
    return TRUE;
}

// Windows of a process, top-level ones and all their descendants.
std::string WindowCountOf(const Words& w) {
    WindowCount counted{static_cast<DWORD>(ToNum(w[1])), 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&counted));
    return "ok " + Num(counted.count);
}

// ---------------------------------------------------------------------------------------------
// Windows

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

std::string ListWindows(const Words& w) {
    std::vector<HWND> windows;
    const bool children = w.size() > 1;
    if (children) {
        EnumChildWindows(ToHwnd(w[1]), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    } else {
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    }
    std::string reply = "ok";
    for (HWND hwnd : windows) {
        reply += " " + Describe(hwnd, children ? TextFrom::Thread : TextFrom::Caption);
    }
    return reply;
}

// The descendants of a window that have one control id. Only those are described: asking every
// window for its text is a message to the thread that owns it, and the editor has about a hundred.
std::string ChildrenWithId(const Words& w) {
    std::vector<HWND> windows;
    EnumChildWindows(ToHwnd(w[1]), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    const auto id = ToNum(w[2]);
    std::string reply = "ok";
    for (HWND hwnd : windows) {
        if (GetDlgCtrlID(hwnd) == id) {
            reply += " " + Describe(hwnd);
        }
    }
    return reply;
}

std::string Message(const Words& w, bool send) {
    HWND hwnd = ToHwnd(w[1]);
    const UINT message = static_cast<UINT>(ToNum(w[2]));
    const WPARAM wParam = static_cast<WPARAM>(ToNum(w[3]));
    const LPARAM lParam = static_cast<LPARAM>(ToNum(w[4]));
    if (!send) {
        return PostMessageW(hwnd, message, wParam, lParam) ? "ok" : "err post-failed";
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, 20000, &result)) {
        // A thread busy for the whole bound is told apart from a window that is gone.
        return GetLastError() == ERROR_TIMEOUT ? "err send-timeout" : "err send-failed";
    }
    return "ok " + Num(static_cast<long long>(result));
}

// Posts many messages in one command, in order: handle, message, wParam, lParam, repeated. Input
// that arrives in one burst is handled as a person's fast input is, without a paint in between.
std::string PostMany(const Words& w) {
    for (size_t i = 1; i + 3 < w.size(); i += 4) {
        if (!PostMessageW(ToHwnd(w[i]), static_cast<UINT>(ToNum(w[i + 1])),
                          static_cast<WPARAM>(ToNum(w[i + 2])),
                          static_cast<LPARAM>(ToNum(w[i + 3])))) {
            return "err post-failed " + Num(static_cast<long long>(i / 4));
        }
    }
    return "ok";
}

std::string SetText(const Words& w) {
    const std::wstring text = Wide(w[2]);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(ToHwnd(w[1]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_NORMAL, 5000, &result);
    return "ok";
}

// ---------------------------------------------------------------------------------------------

NOTIFYICONDATAW g_icon{};

// The icon's window lives on a thread of its own that pumps messages, so broadcasts to top-level
// windows (settings changes, the taskbar's creation) never wait on the agent's socket loop.
DWORD WINAPI TrayIconThread(LPVOID ready) {
    HWND window = CreateWindowExW(0, L"STATIC", L"e2e agent", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    g_icon.cbSize = sizeof(g_icon);
    g_icon.hWnd = window;
    g_icon.uID = 1;
    g_icon.uFlags = NIF_ICON | NIF_TIP;
    g_icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcscpy(g_icon.szTip, L"e2e agent");
    Shell_NotifyIconW(NIM_ADD, &g_icon);
    SetEvent(static_cast<HANDLE>(ready));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    return 0;
}

void AddOwnTrayIcon() {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, TrayIconThread, ready, 0, nullptr));
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
}

// A window of the agent's own on a thread of its own with its own message loop, so that it
// keeps painting while the agent waits for the next command. `make` creates it on that thread;
// the window cleans up after itself when it is destroyed.
struct WindowThread {
    std::function<HWND()> make;
    HWND window = nullptr;
    HANDLE ready = nullptr;
};

DWORD WINAPI RunWindowThread(LPVOID param) {
    auto* job = static_cast<WindowThread*>(param);
    HWND window = job->make();
    if (window != nullptr) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
    }
    job->window = window;
    SetEvent(job->ready);  // the job is the caller's, and gone from here on
    MSG msg;
    while (window != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    return 0;
}

HWND ShowOnOwnThread(std::function<HWND()> make, DWORD timeoutMs) {
    WindowThread job{std::move(make)};
    job.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, RunWindowThread, &job, 0, nullptr));
    WaitForSingleObject(job.ready, timeoutMs);
    CloseHandle(job.ready);
    return job.window;
}

// A popup of the agent's window class `name` over `rect`, holding `data` (a brush or a bitmap
// its window procedure owns).
HWND CreateHelperWindow(const wchar_t* name, WNDPROC proc, DWORD exStyle, const RECT& rect,
                        HGDIOBJ data) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);  // fails harmlessly once the class exists
    HWND window =
        CreateWindowExW(exStyle | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, name, name, WS_POPUP,
                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        DeleteObject(data);
        return nullptr;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    return window;
}

// A helper window's GDI object, deleted with the window, and the end of its thread's loop.
void DestroyHelperWindow(HWND hwnd) {
    DeleteObject(reinterpret_cast<HGDIOBJ>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    PostQuitMessage(0);
}

RECT RectOfWords(const Words& w, size_t first) {
    const long long x = ToNum(w[first]), y = ToNum(w[first + 1]);
    return {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + ToNum(w[first + 2])),
            static_cast<LONG>(y + ToNum(w[first + 3]))};
}

// A plain top-most window filled with one colour: a known pattern on the screen that a capture
// must show.
LRESULT CALLBACK MarkerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 reinterpret_cast<HBRUSH>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        return 1;
    }
    if (message == WM_DESTROY) {
        DestroyHelperWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string Marker(const Words& w) {
    const RECT rect = RectOfWords(w, 1);
    const unsigned rgb = static_cast<unsigned>(std::strtoul(w[5].c_str(), nullptr, 16));
    const COLORREF color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    const HWND window = ShowOnOwnThread(
        [&] {
            return CreateHelperWindow(L"E2EMarker", MarkerProc, WS_EX_TOPMOST, rect,
                                      CreateSolidBrush(color));
        },
        10000);
    return "ok " + HwndText(window);
}

// A top-most white window with black text in a large bold font: a region of fine, distinctive
// detail that a capture must show, and a redaction must hide.
LRESULT CALLBACK TextMarkerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        wchar_t text[256] = L"";
        GetWindowTextW(hwnd, text, 256);
        HFONT font = CreateFontW(-28, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                 DEFAULT_PITCH, L"Arial");
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        DestroyHelperWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string TextMarker(const Words& w) {
    const RECT rect = RectOfWords(w, 1);
    const std::wstring text = Wide(w[5]);
    const HWND window = ShowOnOwnThread(
        [&] {
            HWND created = CreateHelperWindow(L"E2ETextMarker", TextMarkerProc, WS_EX_TOPMOST, rect,
                                              CreateSolidBrush(RGB(255, 255, 255)));
            if (created != nullptr) {
                SetWindowTextW(created, text.c_str());
            }
            return created;
        },
        10000);
    return "ok " + HwndText(window);
}

// A window of random grey-level noise: a screen whose capture makes a large JPEG. Blocks of
// `block` x `block` pixels share a value, so the block size steers how large the JPEG gets.
LRESULT CALLBACK NoiseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        HDC memory = CreateCompatibleDC(dc);
        auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT client;
        GetClientRect(hwnd, &client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        DestroyHelperWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HBITMAP NoiseBitmap(int width, int height, unsigned seed, int block) {
    const BITMAPINFO info = win::TopDown32BitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    auto* pixels = static_cast<uint32_t*>(bits);
    block = block > 0 ? block : 1;
    uint32_t state = seed | 1;
    std::vector<uint32_t> row(static_cast<size_t>(width / block + 1));
    for (int y = 0; y < height; ++y) {
        if (y % block == 0) {
            for (auto& value : row) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const uint32_t grey = state & 0xFF;
                value = grey << 16 | grey << 8 | grey;
            }
        }
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                row[static_cast<size_t>(x / block)];
        }
    }
    return bitmap;
}

std::string Noise(const Words& w) {
    const RECT rect = RectOfWords(w, 1);
    const unsigned seed = static_cast<unsigned>(ToNum(w[5]));
    const int block = static_cast<int>(ToNum(w[6]));
    const HWND window = ShowOnOwnThread(
        [&] {
            // Not top-most: the windows under test show above it.
            return CreateHelperWindow(
                L"E2ENoise", NoiseProc, 0, rect,
                NoiseBitmap(rect.right - rect.left, rect.bottom - rect.top, seed, block));
        },
        30000);
    return "ok " + HwndText(window);
}

// A drag on a window by posted mouse messages in its client coordinates: a press, `steps`
// moves from the start to the end, `interval` milliseconds apart, and the release.
std::string PostDrag(const Words& w) {
    HWND hwnd = ToHwnd(w[1]);
    const long long x0 = ToNum(w[2]), y0 = ToNum(w[3]), x1 = ToNum(w[4]), y1 = ToNum(w[5]);
    const long long steps = ToNum(w[6]) > 0 ? ToNum(w[6]) : 1;
    const DWORD interval = static_cast<DWORD>(ToNum(w[7]));
    auto at = [](long long x, long long y) { return static_cast<LPARAM>(MAKELPARAM(x, y)); };
    bool ok = PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(x0, y0)) != FALSE;
    for (long long i = 1; ok && i <= steps; ++i) {
        Sleep(interval);
        ok = PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON,
                          at(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)) != FALSE;
    }
    Sleep(interval);
    ok = ok && PostMessageW(hwnd, WM_LBUTTONUP, 0, at(x1, y1)) != FALSE;
    return ok ? "ok" : "err post-failed";
}

// ---------------------------------------------------------------------------------------------
// Trusted roots, a stand-in for a running Snapwick, the shell's notification icons, resources

// The current user's trusted root certificates: "add", "remove" or "has" one certificate given
// as its DER bytes in hexadecimal.
std::string RootCert(const Words& w) {
    const std::vector<BYTE> der = Unhex(w[2]);
    HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (store == nullptr) {
        return "err open-store-failed " + Num(GetLastError());
    }
    PCCERT_CONTEXT wanted =
        CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    std::string reply = "err bad-certificate";
    if (wanted != nullptr) {
        PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0,
                                                          CERT_FIND_EXISTING, wanted, nullptr);
        if (w[1] == "has") {
            reply = found != nullptr ? "ok 1" : "ok 0";
        } else if (w[1] == "add") {
            reply = CertAddCertificateContextToStore(store, wanted, CERT_STORE_ADD_REPLACE_EXISTING,
                                                     nullptr)
                        ? "ok"
                        : "err add-failed " + Num(GetLastError());
        } else if (w[1] == "remove") {
            // Deleting frees the found context.
            reply = found == nullptr || CertDeleteCertificateFromStore(found)
                        ? "ok"
                        : "err remove-failed " + Num(GetLastError());
            found = nullptr;
        }
        if (found != nullptr) {
            CertFreeCertificateContext(found);
        }
        CertFreeCertificateContext(wanted);
    }
    // Written to the registry now: under Wine a deletion through the system store keeps a
    // reference to it, so closing it alone never writes the deletion back.
    CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    CertCloseStore(store, 0);
    return reply;
}

// A stand-in for a running Snapwick that never ends: it holds the single-instance mutex and
// owns a hidden window with the editor's title. It runs as a process of its own (the agent
// started with --stub-instance), so whoever waits for "the running instance" to end waits for
// it. Its window counts the quit requests it receives and tells the count when asked.
constexpr UINT kQuitRequest = WM_USER + 100;
constexpr UINT kStubQuitRequestCount = WM_APP + 1;
LONG g_stubQuitRequests = 0;

LRESULT CALLBACK StubInstanceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kQuitRequest) {
        ++g_stubQuitRequests;
        return 0;
    }
    if (message == kStubQuitRequestCount) {
        return g_stubQuitRequests;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunStubInstance() {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Snapwick_Mutex_Object");
    WNDCLASSW wc{};
    wc.lpfnWndProc = StubInstanceProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"E2EStubInstance";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Korvelnet Pixquill ", WS_POPUP, 0, 0, 10,
                                  10, nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (window != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    CloseHandle(mutex);
    return 0;
}

std::string StubInstance() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return Spawn({"spawn", "\"" + Utf8(self) + "\" --stub-instance"});
}

// Takes a notification icon away as the shell does when it restarts and forgets every icon.
std::string TrayDelete(const Words& w) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = ToHwnd(w[1]);
    icon.uID = static_cast<UINT>(ToNum(w[2]));
    return Shell_NotifyIconW(NIM_DELETE, &icon) ? "ok" : "err delete-failed";
}

// Holds a system-wide hot key for the agent's main thread, as another program would: while it
// is held, nobody else can register the same key. Replies "taken" when somebody else holds it.
std::string HoldHotKey(const Words& w) {
    const int id = static_cast<int>(ToNum(w[1]));
    const auto modifiers = static_cast<UINT>(ToNum(w[2]));
    const auto key = static_cast<UINT>(ToNum(w[3]));
    return RegisterHotKey(nullptr, id, modifiers, key) ? "ok" : "err taken";
}

// A tool of a tool tip window: where it reacts to the pointer, on the screen, and its text.
struct TipTool {
    RECT rect;
    std::string text;
};

// The tools of a tool tip window of any process. Their texts live in the owner's address space,
// so the tool record and the text buffer are lent to that process for the query.
std::vector<TipTool> ToolsOf(HWND tooltip) {
    std::vector<TipTool> tools;
    DWORD pid = 0;
    GetWindowThreadProcessId(tooltip, &pid);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) {
        return tools;
    }
    constexpr size_t kTextChars = 1024;
    const size_t bytes = sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t);
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (remote != nullptr) {
        const int count = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TTTOOLINFOW info{};
            info.cbSize = sizeof(info);
            info.lpszText = reinterpret_cast<LPWSTR>(remote + sizeof(TTTOOLINFOW));
            std::vector<wchar_t> text(kTextChars, L'\0');
            WriteProcessMemory(process, remote, &info, sizeof(info), nullptr);
            WriteProcessMemory(process, remote + sizeof(info), text.data(),
                               kTextChars * sizeof(wchar_t), nullptr);
            if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i),
                              reinterpret_cast<LPARAM>(remote)) ||
                !ReadProcessMemory(process, remote, &info, sizeof(info), nullptr) ||
                !ReadProcessMemory(process, remote + sizeof(info), text.data(),
                                   (kTextChars - 1) * sizeof(wchar_t), nullptr)) {
                continue;
            }
            TipTool tool{};
            if ((info.uFlags & TTF_IDISHWND) != 0) {
                GetWindowRect(reinterpret_cast<HWND>(info.uId), &tool.rect);
            } else {
                tool.rect = info.rect;
                MapWindowPoints(info.hwnd, nullptr, reinterpret_cast<POINT*>(&tool.rect), 2);
            }
            tool.text = Utf8(text.data());
            tools.push_back(tool);
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return tools;
}

struct TipWindows {
    bool balloonsOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTipWindow(HWND hwnd, LPARAM param) {
    auto* tips = reinterpret_cast<TipWindows*>(param);
    if (ClassName(hwnd) == TOOLTIPS_CLASSW &&
        (!tips->balloonsOnly ||
         (IsWindowVisible(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & TTS_BALLOON) != 0))) {
        tips->found.push_back(hwnd);
    }
    return TRUE;
}

std::vector<HWND> TipWindowsOnScreen(bool balloonsOnly) {
    TipWindows tips{balloonsOnly, {}};
    EnumWindows(CollectTipWindow, reinterpret_cast<LPARAM>(&tips));
    return tips.found;
}

// The texts of the balloon tips on the screen: the visible tool tip windows with the balloon
// style.
std::string BalloonTexts() {
    std::string reply = "ok";
    for (HWND balloon : TipWindowsOnScreen(true)) {
        for (const TipTool& tool : ToolsOf(balloon)) {
            reply += " " + Encode(tool.text);
        }
    }
    return reply;
}

// Every tool of every tool tip window, shown or not, as "left,top,right,bottom|text": the tip a
// window (a notification icon among them) has ready for when the pointer rests on it.
std::string ToolTips() {
    std::string reply = "ok";
    for (HWND tooltip : TipWindowsOnScreen(false)) {
        for (const TipTool& tool : ToolsOf(tooltip)) {
            const RECT& r = tool.rect;
            reply += " " + Encode(Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," +
                                  Num(r.bottom) + "|" + tool.text);
        }
    }
    return reply;
}

// A bitmap resource of a program file as the program loads it, written as a 32-bit BMP file:
// the pixels a bitmap button of that program paints.
std::string ResourceBitmap(const Words& w) {
    HMODULE module = LoadLibraryExW(Wide(w[1]).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        return "err cannot-load";
    }
    auto bitmap = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(ToNum(w[2])), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    std::string reply = "err no-bitmap";
    if (bitmap != nullptr) {
        BITMAP info{};
        GetObjectW(bitmap, sizeof(info), &info);
        Pixels pixels;
        pixels.width = info.bmWidth;
        pixels.height = info.bmHeight;
        pixels.data.resize(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
        BITMAPINFO request = win::TopDown32BitmapInfo(info.bmWidth, info.bmHeight);
        HDC screen = GetDC(nullptr);
        const bool read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight),
                                    pixels.data.data(), &request, DIB_RGB_COLORS) > 0;
        ReleaseDC(nullptr, screen);
        for (auto& p : pixels.data) {
            p &= 0xFFFFFF;
        }
        reply = read && WriteBmp(Wide(w[3]), pixels)
                    ? "ok " + Num(pixels.width) + " " + Num(pixels.height)
                    : "err read-failed";
        DeleteObject(bitmap);
    }
    FreeLibrary(module);
    return reply;
}

// A stand-in for Snapwick's editor window, for tests of Haltrix: a hidden top-level window with a
// given title on a thread of its own that counts the quit requests posted to it and notes when
// each was posted (the message's time, set when it was queued, so a slow reader does not bunch
// them). One that "ends" destroys itself on its n-th request, as a Snapwick that quits would.
// (The stand-in instance above is a process of its own that holds the instance's mutex, for
// tests of the exit request; this one is a window, of any title, for tests of Haltrix.)
constexpr UINT kQuitCounterFlush = WM_APP + 0x51;

struct QuitCounter {
    QuitCounter() = default;
    QuitCounter(const QuitCounter&) = delete;
    QuitCounter& operator=(const QuitCounter&) = delete;
    ~QuitCounter() {
        CloseHandle(flushed);
        CloseHandle(ready);
    }

    std::wstring title;
    size_t endsAfter = 0;  // 0: never ends
    std::vector<DWORD> postedAt;
    bool ended = false;
    HANDLE flushed = CreateEventW(nullptr, FALSE, FALSE, nullptr);  // a flush was handled
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
};

std::mutex g_quitCountersLock;
std::map<HWND, std::shared_ptr<QuitCounter>> g_quitCounters;

LRESULT CALLBACK QuitCounterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* counter = reinterpret_cast<QuitCounter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (counter != nullptr && message == kQuitRequest) {
        bool end = false;
        {
            std::lock_guard<std::mutex> lock(g_quitCountersLock);
            counter->postedAt.push_back(static_cast<DWORD>(GetMessageTime()));
            end = counter->endsAfter != 0 && counter->postedAt.size() >= counter->endsAfter;
            counter->ended = counter->ended || end;
        }
        if (end) {
            DestroyWindow(hwnd);
            // Nothing can arrive any more: a flush waiting for this window is answered.
            SetEvent(counter->flushed);
        }
        return 0;
    }
    if (counter != nullptr && message == kQuitCounterFlush) {
        SetEvent(counter->flushed);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

DWORD WINAPI RunQuitCounter(LPVOID param) {
    // The thread's own share of the counter; the map keeps it for the requests once the window
    // and this thread are gone.
    const std::unique_ptr<std::shared_ptr<QuitCounter>> share(
        static_cast<std::shared_ptr<QuitCounter>*>(param));
    QuitCounter* counter = share->get();
    WNDCLASSW wc{};
    wc.lpfnWndProc = QuitCounterProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"E2EQuitCounter";
    RegisterClassW(&wc);  // fails harmlessly once the class exists
    // Never shown, like the editor while Snapwick is only an icon.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, counter->title.c_str(),
                                  WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    if (window != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(counter));
    }
    counter->window = window;
    SetEvent(counter->ready);
    MSG msg;
    while (window != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    return 0;
}

std::string StartQuitCounter(const Words& w) {
    auto counter = std::make_shared<QuitCounter>();
    counter->title = Wide(w[1]);
    counter->endsAfter = static_cast<size_t>(ToNum(w[2]));
    auto* share = new std::shared_ptr<QuitCounter>(counter);
    HANDLE thread = CreateThread(nullptr, 0, RunQuitCounter, share, 0, nullptr);
    if (thread == nullptr) {
        delete share;
        return "err no-thread";
    }
    CloseHandle(thread);
    if (WaitForSingleObject(counter->ready, 10000) != WAIT_OBJECT_0 || counter->window == nullptr) {
        return "err no-window";
    }
    std::lock_guard<std::mutex> lock(g_quitCountersLock);
    g_quitCounters[counter->window] = counter;
    return "ok " + HwndText(counter->window);
}

// The posting times of the requests a counter received. Requests already posted are queued
// before the flush this posts, so once the window has handled the flush they are all counted.
std::string QuitRequests(const Words& w) {
    std::shared_ptr<QuitCounter> counter;
    {
        std::lock_guard<std::mutex> lock(g_quitCountersLock);
        const auto found = g_quitCounters.find(ToHwnd(w[1]));
        if (found == g_quitCounters.end()) {
            return "err no-counter";
        }
        counter = found->second;
    }
    auto hasEnded = [&] {
        std::lock_guard<std::mutex> lock(g_quitCountersLock);
        return counter->ended;
    };
    if (!hasEnded()) {
        const bool posted = PostMessageW(counter->window, kQuitCounterFlush, 0, 0) != FALSE;
        if (posted ? WaitForSingleObject(counter->flushed, 10000) != WAIT_OBJECT_0 : !hasEnded()) {
            return "err not-flushed";
        }
    }
    std::lock_guard<std::mutex> lock(g_quitCountersLock);
    std::string reply = "ok";
    for (DWORD time : counter->postedAt) {
        reply += " " + Num(time);
    }
    return reply;
}

// Every process of the system as "pid|parent pid|program file": how a test finds the process that
// another one started and left behind (an uninstaller that runs on from a copy of itself).
std::string ListProcesses() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return "err no-snapshot";
    }
    std::string reply = "ok";
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        reply += " " + Encode(Num(entry.th32ProcessID) + "|" + Num(entry.th32ParentProcessID) +
                              "|" + Utf8(entry.szExeFile));
    }
    CloseHandle(snapshot);
    return reply;
}

// The X window Wine made for a top-level window: keys typed through X reach the window once X
// has given this one the input focus.
std::string XWindowOf(const Words& w) {
    const HANDLE window = GetPropW(ToHwnd(w[1]), L"__wine_x11_whole_window");
    return "ok " + Num(static_cast<long long>(reinterpret_cast<intptr_t>(window)));
}

// The DPI of a window and its awareness (0 unaware, 1 system, 2 per monitor) as the system
// reports them; -1 for what the system cannot tell.
std::string WindowDpi(const Words& w) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    using GetWindowContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using GetAwarenessFn = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto dpiFor = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    const auto contextOf = reinterpret_cast<GetWindowContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
    const auto awarenessOf = reinterpret_cast<GetAwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    HWND hwnd = ToHwnd(w[1]);
    const long long dpi = dpiFor != nullptr ? static_cast<long long>(dpiFor(hwnd)) : -1;
    long long awareness = -1;
    if (contextOf != nullptr && awarenessOf != nullptr) {
        if (DPI_AWARENESS_CONTEXT context = contextOf(hwnd)) {
            awareness = static_cast<long long>(awarenessOf(context));
        }
    }
    return "ok " + Num(dpi) + " " + Num(awareness);
}

// Every monitor as the system lists it, one word each: bounds|work area|DPI|primary, then the
// virtual screen's rectangle as the system metrics give it.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        return TRUE;
    }
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpi = [] {
        HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore != nullptr ? reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(
                                       GetProcAddress(shcore, "GetDpiForMonitor")))
                                 : nullptr;
    }();
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (getDpi == nullptr || FAILED(getDpi(monitor, 0, &dpiX, &dpiY))) {
        dpiX = 0;
    }
    auto& reply = *reinterpret_cast<std::string*>(data);
    reply += " " + RectText(info.rcMonitor) + "|" + RectText(info.rcWork) + "|" +
             Num(static_cast<long long>(dpiX)) + "|" +
             Num((info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
    return TRUE;
}

std::string Monitors() {
    const RECT virtualScreen{
        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    std::string reply = "ok " + RectText(virtualScreen);
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&reply));
    return reply;
}

std::string Handle(const Words& w) {
    const std::string& command = w[0];
    auto need = [&](size_t count) { return w.size() >= count; };
    if (command == "ping") {
        return "ok";
    }
    if (command == "windows") {
        return ListWindows(w);
    }
    if (command == "children_with_id" && need(3)) {
        return ChildrenWithId(w);
    }
    if (command == "find" && need(2)) {
        const std::wstring title = Wide(w[1]);
        const std::wstring cls = w.size() > 2 ? Wide(w[2]) : L"";
        return "ok " + HwndText(FindWindowW(cls.empty() ? nullptr : cls.c_str(),
                                            w[1] == "*" ? nullptr : title.c_str()));
    }
    if (command == "describe" && need(2)) {
        return IsWindow(ToHwnd(w[1])) ? "ok " + Describe(ToHwnd(w[1])) : "ok gone";
    }
    if (command == "menu_mode" && need(2)) {
        // Whether the thread of this window runs a menu's modal loop, which has then taken the
        // mouse: a click anywhere reaches the menu from this moment on.
        const DWORD thread = GetWindowThreadProcessId(ToHwnd(w[1]), nullptr);
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (thread == 0 || !GetGUIThreadInfo(thread, &info)) {
            return "err no-thread";
        }
        return "ok " + Num(static_cast<long long>(info.flags)) + " " +
               Num(reinterpret_cast<INT_PTR>(info.hwndMenuOwner)) + " " +
               Num(reinterpret_cast<INT_PTR>(info.hwndCapture));
    }
    if (command == "client_rect" && need(2)) {
        RECT client{};
        GetClientRect(ToHwnd(w[1]), &client);
        POINT origin{0, 0};
        ClientToScreen(ToHwnd(w[1]), &origin);
        return "ok " + RectText(client) + " " + Num(origin.x) + "," + Num(origin.y);
    }
    if (command == "post" && need(5)) {
        return Message(w, false);
    }
    if (command == "post_many") {
        return PostMany(w);
    }
    if (command == "send" && need(5)) {
        return Message(w, true);
    }
    if (command == "set_text" && need(3)) {
        return SetText(w);
    }
    if (command == "foreground") {
        return "ok " + HwndText(GetForegroundWindow());
    }
    if (command == "spawn" && need(2)) {
        return Spawn(w);
    }
    if (command == "wait" && need(3)) {
        return Wait(w);
    }
    if (command == "terminate" && need(2)) {
        HANDLE process = ProcessHandle(static_cast<DWORD>(ToNum(w[1])));
        return process != nullptr && TerminateProcess(process, 1) ? "ok" : "err";
    }
    if (command == "resources" && need(2)) {
        return Resources(w);
    }
    if (command == "gdi_handles" && need(2)) {
        return GdiHandles(w);
    }
    if (command == "kernel_handles" && need(2)) {
        return KernelHandles(w);
    }
    if (command == "window_count" && need(2)) {
        return WindowCountOf(w);
    }
    if (command == "noise" && need(7)) {
        return Noise(w);
    }
    if (command == "post_drag" && need(8)) {
        return PostDrag(w);
    }
    if (command == "quit_counter" && need(3)) {
        return StartQuitCounter(w);
    }
    if (command == "quit_requests" && need(2)) {
        return QuitRequests(w);
    }
    if (command == "processes") {
        return ListProcesses();
    }
    if (command == "x_window" && need(2)) {
        return XWindowOf(w);
    }
    if (command == "reg_get" && need(4)) {
        return RegGet(w);
    }
    if (command == "unprotect" && need(2)) {
        return Unprotect(w);
    }
    if (command == "reg_set" && need(6)) {
        return RegSet(w);
    }
    if (command == "reg_list" && need(3)) {
        return RegList(w);
    }
    if (command == "reg_delete_value" && need(4)) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(Root(w[1]), Wide(w[2]).c_str(), 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, Wide(w[3]).c_str());
            RegCloseKey(key);
        }
        return "ok";
    }
    if (command == "reg_key_exists" && need(3)) {
        HKEY key = nullptr;
        const LSTATUS status = RegOpenKeyExW(Root(w[1]), Wide(w[2]).c_str(), 0, KEY_READ, &key);
        if (status == ERROR_SUCCESS) {
            RegCloseKey(key);
        }
        return status == ERROR_SUCCESS ? "ok 1" : "ok 0";
    }
    if (command == "reg_delete_tree" && need(3)) {
        RegDeleteTreeW(Root(w[1]), Wide(w[2]).c_str());
        RegDeleteKeyW(Root(w[1]), Wide(w[2]).c_str());
        return "ok";
    }
    if (command == "monitors") {
        return Monitors();
    }
    if (command == "workarea") {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return "ok " + RectText(area);
    }
    if (command == "move_window" && need(6)) {
        return SetWindowPos(ToHwnd(w[1]), nullptr, static_cast<int>(ToNum(w[2])),
                            static_cast<int>(ToNum(w[3])), static_cast<int>(ToNum(w[4])),
                            static_cast<int>(ToNum(w[5])), SWP_NOZORDER | SWP_NOACTIVATE)
                   ? "ok"
                   : "err move-failed";
    }
    if (command == "window_dpi" && need(2)) {
        return WindowDpi(w);
    }
    if (command == "screen_size") {
        return "ok " + Num(GetSystemMetrics(SM_CXSCREEN)) + " " +
               Num(GetSystemMetrics(SM_CYSCREEN));
    }
    if (command == "screenshot" && need(2)) {
        return WriteBmp(Wide(w[1]), CaptureScreen()) ? "ok" : "err write-failed";
    }
    if (command == "pixels" && need(2)) {
        const Pixels screen = CaptureScreen();
        std::string reply = "ok";
        for (size_t i = 1; i < w.size(); ++i) {
            const size_t comma = w[i].find(',');
            const long long x = ToNum(w[i].substr(0, comma));
            const long long y = ToNum(w[i].substr(comma + 1));
            char color[16];
            if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) {
                snprintf(color, sizeof(color), "none");
            } else {
                snprintf(
                    color, sizeof(color), "%06x",
                    static_cast<unsigned>(screen.data[static_cast<size_t>(y * screen.width + x)]));
            }
            reply += std::string(" ") + color;
        }
        return reply;
    }
    if (command == "marker" && need(6)) {
        return Marker(w);
    }
    if (command == "text_marker" && need(6)) {
        return TextMarker(w);
    }
    if (command == "region_hash" && need(5)) {
        // A fingerprint of a screen rectangle, to tell whether it changed.
        const Pixels screen = CaptureScreen();
        const long long x0 = ToNum(w[1]), y0 = ToNum(w[2]), x1 = x0 + ToNum(w[3]),
                        y1 = y0 + ToNum(w[4]);
        unsigned long long hash = 1469598103934665603ULL;
        for (long long y = y0; y < y1 && y < screen.height; ++y) {
            for (long long x = x0; x < x1 && x < screen.width; ++x) {
                hash = (hash ^ screen.data[static_cast<size_t>(y * screen.width + x)]) *
                       1099511628211ULL;
            }
        }
        return "ok " + Num(static_cast<long long>(hash & 0x7FFFFFFFFFFFFFFFULL));
    }
    if (command == "clipboard_bitmap" && need(2)) {
        if (!IsClipboardFormatAvailable(CF_BITMAP)) {
            return "ok none";
        }
        if (!OpenClipboardWhenFree()) {
            return "err cannot-open";
        }
        Pixels pixels;
        const bool read = ReadClipboardBitmap(pixels);
        CloseClipboard();
        if (!read) {
            return "ok none";
        }
        return WriteBmp(Wide(w[1]), pixels) ? "ok " + Num(pixels.width) + " " + Num(pixels.height)
                                            : "err write-failed";
    }
    if (command == "clipboard_data" && need(3)) {
        return ReadClipboardData(w[1], Wide(w[2]));
    }
    if (command == "clipboard_formats") {
        return ClipboardFormats();
    }
    if (command == "clipboard_owner") {
        return "ok " + HwndText(GetClipboardOwner());
    }
    if (command == "clipboard_clear") {
        if (!OpenClipboardWhenFree()) {
            return "err cannot-open";
        }
        const bool emptied = EmptyClipboard() != FALSE;
        CloseClipboard();
        return emptied ? "ok" : "err cannot-empty";
    }
    if (command == "resource_menu" && need(3)) {
        // The items of a menu resource of a program file: what its pop-up menus will show; with
        // a position, the items of the submenu there.
        HMODULE module = LoadLibraryExW(Wide(w[1]).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (module == nullptr) {
            return "err cannot-load";
        }
        HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(ToNum(w[2])));
        std::string reply = menu != nullptr ? "ok" : "err no-menu";
        if (menu != nullptr) {
            HMENU popup = GetSubMenu(menu, 0);
            if (popup != nullptr && w.size() > 3) {
                popup = GetSubMenu(popup, static_cast<int>(ToNum(w[3])));
            }
            wchar_t title[256] = {};
            GetMenuStringW(menu, 0, title, 256, MF_BYPOSITION);
            reply += " " + Encode(Utf8(title));
            for (int i = 0; popup != nullptr && i < GetMenuItemCount(popup); ++i) {
                wchar_t text[256] = {};
                GetMenuStringW(popup, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                reply += " " + Encode(Num(static_cast<int>(GetMenuItemID(popup, i)))) + "|" +
                         Encode(Utf8(text));
            }
            DestroyMenu(menu);
        }
        FreeLibrary(module);
        return reply;
    }
    if (command == "cursor_pos") {
        POINT point{};
        GetCursorPos(&point);
        return "ok " + Num(point.x) + " " + Num(point.y);
    }
    if (command == "env" && need(2)) {
        wchar_t value[32768] = {};
        GetEnvironmentVariableW(Wide(w[1]).c_str(), value, 32768);
        return "ok " + Encode(Utf8(value));
    }
    if (command == "set_env" && need(2)) {
        // Programs the agent starts from now on inherit it; without a value it is removed.
        const std::wstring name = Wide(w[1]);
        const std::wstring value = w.size() > 2 ? Wide(w[2]) : L"";
        const BOOL done =
            SetEnvironmentVariableW(name.c_str(), w.size() > 2 ? value.c_str() : nullptr);
        return done || w.size() == 2 ? "ok" : "err set_env-failed " + Num(GetLastError());
    }
    if (command == "temp_dir") {
        wchar_t value[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, value);
        return "ok " + Encode(Utf8(value));
    }
    if (command == "root_cert" && need(3)) {
        return RootCert(w);
    }
    if (command == "stub_instance") {
        return StubInstance();
    }
    if (command == "tray_delete" && need(3)) {
        return TrayDelete(w);
    }
    if (command == "hold_hot_key" && need(4)) {
        return HoldHotKey(w);
    }
    if (command == "release_hot_key" && need(2)) {
        return UnregisterHotKey(nullptr, static_cast<int>(ToNum(w[1]))) ? "ok" : "err not-held";
    }
    if (command == "balloon_texts") {
        return BalloonTexts();
    }
    if (command == "tool_tips") {
        return ToolTips();
    }
    if (command == "register_message" && need(2)) {
        return "ok " + Num(RegisterWindowMessageW(Wide(w[1]).c_str()));
    }
    if (command == "resource_bitmap" && need(4)) {
        return ResourceBitmap(w);
    }
    return "err unknown-command";
}

void Serve(SOCKET listener) {
    for (;;) {
        SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            return;
        }
        std::string buffer;
        char chunk[4096];
        bool quit = false;
        for (;;) {
            const int received = recv(client, chunk, sizeof(chunk), 0);
            if (received <= 0) {
                break;
            }
            buffer.append(chunk, static_cast<size_t>(received));
            size_t newline;
            while ((newline = buffer.find('\n')) != std::string::npos) {
                std::string line = buffer.substr(0, newline);
                buffer.erase(0, newline + 1);
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                const Words words = Split(line);
                std::string reply;
                if (words.empty()) {
                    reply = "err empty";
                } else if (words[0] == "quit") {
                    reply = "ok";
                    quit = true;
                } else {
                    reply = Handle(words);
                }
                reply += "\n";
                send(client, reply.data(), static_cast<int>(reply.size()), 0);
            }
            if (quit) {
                break;
            }
        }
        closesocket(client);
        if (quit) {
            return;
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: e2e_agent PORT\n");
        return 2;
    }
    if (wcscmp(argv[1], L"--stub-instance") == 0) {
        return RunStubInstance();
    }
    // Coordinates, sizes and pixels as they are on the screen, whatever the desktop's scale: an
    // unaware caller would be handed the rectangles of aware windows scaled to 96 DPI.
    using SetAwarenessFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (const auto setAwareness = reinterpret_cast<SetAwarenessFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")))) {
        setAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(_wtoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 4) != 0) {
        fprintf(stderr, "e2e_agent: cannot listen on port %ls\n", argv[1]);
        return 3;
    }
    AddOwnTrayIcon();
    Serve(listener);
    Shell_NotifyIconW(NIM_DELETE, &g_icon);
    closesocket(listener);
    for (auto& [pid, handle] : g_processes) {
        CloseHandle(handle);
    }
    WSACleanup();
    return 0;
}
