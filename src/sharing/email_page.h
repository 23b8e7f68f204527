// The e-mail flow without the platform: the names of the temporary picture and page, the page
// filled from its template with a file:/// link to the picture, and the shape of the Simple MAPI
// message and which mail library to load for the user's default mail client.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr wchar_t kEmailTemplateName[] = L"sendscreenshot.htm";
inline constexpr wchar_t kScreenshotPlaceholder[] = L"$$$SCREENSHOT_PATH$$$";
inline constexpr wchar_t kDefaultMailLibrary[] = L"MAPI32.DLL";
inline constexpr wchar_t kMailClientsKey[] = L"SOFTWARE\\Clients\\Mail";
inline constexpr wchar_t kThunderbirdClientKey[] = L"SOFTWARE\\Clients\\Mail\\Mozilla Thunderbird";
inline constexpr wchar_t kThunderbirdLibraryValue[] = L"DLLPath";
inline constexpr uint32_t kNoPositionInText = 0xFFFFFFFF;

// "glimmora_<unique>.jpg" and "sendscreenshot_<unique>.htm": the mail program sees the endings
// it expects, and the unique part (random, from the caller) keeps the names from being guessed.
std::wstring EmailPictureName(std::wstring_view unique);
std::wstring EmailPageName(std::wstring_view unique);

// tempFolder + name, with a backslash between them when the folder does not end in one.
std::wstring TempFilePath(std::wstring_view tempFolder, std::wstring_view name);

// "file:///" + the folder with every backslash turned into "/" + the picture's name. Nothing else
// is encoded: a blank in the folder stays a blank.
std::wstring EmailPictureUrl(std::wstring_view tempFolder, std::wstring_view pictureName);

// Every placeholder, exact and case-sensitive, left to right; the inserted text is not searched
// again.
std::wstring FillEmailTemplate(std::wstring_view templateText, std::wstring_view pictureUrl);

// The longest page the program builds, in characters. A real template is a few kilobytes; a
// template that would fill a bigger page (a huge file, or a great many placeholders each
// replaced by a long temporary path) is not mailed, rather than running the program out of
// memory.
inline constexpr size_t kMaxEmailPageLength = size_t{4} << 20;

// The filled page, or an empty page (as for a missing template) when the filled page would be
// longer than maxLength characters.
std::wstring BuildEmailPage(std::wstring_view templateText, std::wstring_view pictureUrl,
                            size_t maxLength = kMaxEmailPageLength);

// Default mail client names are matched case-sensitively, as they are registered.
bool IsThunderbirdClient(std::wstring_view mailClient);
bool IsOutlookClient(std::wstring_view mailClient);

struct MailLibraryChoice {
    std::wstring path;
    // The system's own library: load it from the system folder only.
    bool systemLibrary = true;

    bool operator==(const MailLibraryChoice&) const = default;
};

// A path that names one file wherever the program runs: a drive and a root ("C:\x", "C:/x") or a
// network share ("\\server\share\x", "\\?\C:\x"). "x.dll", "dir\x.dll", "\x.dll" (the
// current drive) and "C:x.dll" (the drive's current folder) depend on where the program stands.
bool IsFullPath(std::wstring_view path);

// MAPI32.DLL, or for Thunderbird the library its client key names ("DLLPath") when the value is
// there. Nothing when that value is not a full path: an empty one cannot be loaded, and a relative
// name would be looked for in the program's and the current folder, where anyone could have put a
// file of that name.
std::optional<MailLibraryChoice> ChooseMailLibrary(
    std::wstring_view mailClient, const std::optional<std::wstring>& thunderbirdLibrary);

struct MailAttachment {
    std::wstring pathName;
    std::wstring fileName;
    uint32_t position = kNoPositionInText;

    bool operator==(const MailAttachment&) const = default;
};

// What MapiMessage gets; every field not here is zero. No recipients: the user fills them in.
struct MailMessage {
    std::wstring subject;
    std::optional<std::wstring> noteText;  // null unless the page travels as the message text
    std::vector<MailAttachment> attachments;

    bool operator==(const MailMessage&) const = default;
};

// Reads a whole text file; nothing when it cannot be opened.
using ReadTextFile = std::function<std::optional<std::wstring>(std::wstring_view path)>;

// Thunderbird gets the page's text as the message text (empty when the file cannot be read) and
// no attachment; every other client gets the page attached under its full path. An empty path
// gives the subject only.
MailMessage BuildMailMessage(std::wstring_view subject, std::wstring_view filePath,
                             std::wstring_view mailClient, const ReadTextFile& readTextFile);
