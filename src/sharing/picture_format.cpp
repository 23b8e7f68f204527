/*
 * Settles a file's format from its path first and the dialog's type second: the extension is cut
 * out, lowered and compared with the known names.
 */
#include "sharing/picture_format.h"

#include <cwctype>

namespace {

std::wstring LowerExtension(const std::wstring& path) {
    // The extension of the last name only: a dot in a folder's name is no extension.
    const size_t name = path.find_last_of(L"\\/:");
    // In C:\my.pics\shot the last dot (index 5) lies before the last separator (index 10), so the
    // extension is empty.
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name)) {
        return {};
    }
    std::wstring extension = path.substr(dot + 1);
    for (wchar_t& c : extension) {
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return extension;
}

}  // namespace

PictureFormat SaveFormatFor(const std::wstring& path, int typeIndex) {
    const std::wstring extension = LowerExtension(path);
    if (extension == L"png") {
        return PictureFormat::Png;
    }
    if (extension == L"jpg" || extension == L"jpeg" || extension == L"jpe" ||
        extension == L"jfif") {
        return PictureFormat::Jpeg;
    }
    // "shot" and "shot.v2" both end up here; an index other than kSaveTypePng gives JPEG.
    return typeIndex == kSaveTypePng ? PictureFormat::Png : PictureFormat::Jpeg;
}
