/*
 * Builds the names, page and message for mailing a picture, leaving file access to its callers.
 * TempFilePath also feeds EmailPictureUrl, and BuildEmailPage checks the final length before
 * FillEmailTemplate allocates the page. The client's name decides both the library in
 * ChooseMailLibrary and the shape of the message in BuildMailMessage, which reads the page through
 * a callback.
 */
#include "sharing/email_page.h"

namespace {

std::wstring UniqueName(std::wstring_view prefix, std::wstring_view unique,
                        std::wstring_view extension) {
    std::wstring name(prefix);
    name += unique;
    name += extension;
    return name;
}

bool Contains(std::wstring_view text, std::wstring_view part) {
    return text.find(part) != std::wstring_view::npos;
}

}  // namespace

std::wstring EmailPictureName(std::wstring_view unique) {
    return UniqueName(L"glimmora_", unique, L".jpg");
}

std::wstring EmailPageName(std::wstring_view unique) {
    return UniqueName(L"sendscreenshot_", unique, L".htm");
}

std::wstring TempFilePath(std::wstring_view tempFolder, std::wstring_view name) {
    std::wstring path(tempFolder);
    // An empty folder gets no backslash: the result is then the bare name, not a path from the
    // drive's root.
    if (!path.empty() && path.back() != L'\\') {
        path += L'\\';
    }
    path += name;
    return path;
}

std::wstring EmailPictureUrl(std::wstring_view tempFolder, std::wstring_view pictureName) {
    std::wstring url = L"file:///";
    for (wchar_t c : TempFilePath(tempFolder, pictureName)) {
        url += c == L'\\' ? L'/' : c;
    }
    return url;
}

std::wstring FillEmailTemplate(std::wstring_view templateText, std::wstring_view pictureUrl) {
    const std::wstring_view placeholder = kScreenshotPlaceholder;
    std::wstring page;
    page.reserve(templateText.size());
    size_t cursor = 0;
    while (true) {
        const size_t found = templateText.find(placeholder, cursor);
        if (found == std::wstring_view::npos) {
            break;
        }
        page += templateText.substr(cursor, found - cursor);
        page += pictureUrl;
        cursor = found + placeholder.size();
    }
    // The tail after the last placeholder; when none was found the cursor is still 0 and this
    // copies the whole template.
    page += templateText.substr(cursor);
    return page;
}

std::wstring BuildEmailPage(std::wstring_view templateText, std::wstring_view pictureUrl,
                            size_t maxLength) {
    const std::wstring_view placeholder = kScreenshotPlaceholder;
    size_t count = 0;
    // Steps over whole placeholders just as FillEmailTemplate does, so the count equals the
    // replacements it will make.
    for (size_t found = templateText.find(placeholder); found != std::wstring_view::npos;
         found = templateText.find(placeholder, found + placeholder.size())) {
        ++count;
    }
    // Length without the placeholders, then room for each picture URL, without overflow.
    const size_t rest = templateText.size() - count * placeholder.size();
    // Dividing the room avoids a product that could wrap. With maxLength 100, rest 40 and two
    // placeholders, a URL may have up to 30 characters. The order matters: the first test keeps
    // the subtraction from wrapping, and the count test prevents a division by zero.
    if (rest > maxLength || (count != 0 && pictureUrl.size() > (maxLength - rest) / count)) {
        return {};
    }
    return FillEmailTemplate(templateText, pictureUrl);
}

bool IsThunderbirdClient(std::wstring_view mailClient) {
    return Contains(mailClient, L"Thunderbird");
}

bool IsOutlookClient(std::wstring_view mailClient) {
    return Contains(mailClient, L"Outlook");
}

bool IsFullPath(std::wstring_view path) {
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // After two separators only the third character decides, so \\?\C:\x passes like a share,
    // while three separators in a row fail.
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1])) {
        return !isSeparator(path[2]);
    }
    const bool driveLetter = path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') ||
                                                  (path[0] >= L'a' && path[0] <= L'z'));
    return driveLetter && path[1] == L':' && isSeparator(path[2]);
}

std::optional<MailLibraryChoice> ChooseMailLibrary(
    std::wstring_view mailClient, const std::optional<std::wstring>& thunderbirdLibrary) {
    // Null and empty differ here: Thunderbird without the value falls back to the default library,
    // while an empty value goes on to the path check and yields nothing.
    if (!IsThunderbirdClient(mailClient) || !thunderbirdLibrary) {
        return MailLibraryChoice{kDefaultMailLibrary, true};
    }
    // An empty value is no library either: it cannot be loaded, so nothing is sent.
    if (!IsFullPath(*thunderbirdLibrary)) {
        return std::nullopt;
    }
    return MailLibraryChoice{*thunderbirdLibrary, false};
}

MailMessage BuildMailMessage(std::wstring_view subject, std::wstring_view filePath,
                             std::wstring_view mailClient, const ReadTextFile& readTextFile) {
    MailMessage message;
    message.subject = subject;
    if (filePath.empty()) {
        return message;
    }
    if (IsThunderbirdClient(mailClient)) {
        // Thunderbird shows an attached page as a file; as the message text it shows the page.
        message.noteText = readTextFile(filePath).value_or(std::wstring());
    } else {
        const std::wstring path(filePath);
        message.attachments.push_back({path, path, kNoPositionInText});
    }
    return message;
}
