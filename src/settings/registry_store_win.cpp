/*
 * Keeps settings in the registry, each section being a subkey of the profile path below a given
 * root key. A read opens the section, fetches the raw bytes with their type and converts them if
 * the type fits; an absent or unfitting number or text becomes no value, so the caller can apply
 * its default. The secret passes through Windows data protection and can also come back as locked.
 * Failed writes are not reported, and the section's key is opened anew for each read or write.
 */
#include "settings/registry_store_win.h"

#include <wincrypt.h>

#include <vector>

#include "win32/handles_win.h"

namespace {

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Missing parent keys are created along the way, so a nested section needs no preparation. Failure
// gives an empty handle, which callers test before use.
win::UniqueKey OpenSection(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return {};
    }
    return win::UniqueKey(key);
}

std::optional<RawValue> QueryValue(HKEY key, const std::wstring& name) {
    RawValue value;
    // The value may change between the size query and the read; retry a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        LONG status = ::RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size);
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        value.bytes.resize(size);
        // A zero-length value has no buffer to fill, so null is passed and the call just reports
        // the size again.
        status = ::RegQueryValueExW(key, name.c_str(), nullptr, &value.type,
                                    value.bytes.empty() ? nullptr : value.bytes.data(), &size);
        // The value grew after the size query; the next round asks for the new size.
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // The value may also have shrunk, so the buffer is cut to the bytes actually delivered.
        value.bytes.resize(size);
        return value;
    }
    return std::nullopt;
}

// The value of the section's key, which reading creates, as the profile functions always have.
std::optional<RawValue> ReadValue(HKEY root, const std::wstring& section, std::wstring_view name) {
    const win::UniqueKey key = OpenSection(root, section);
    if (!key) {
        return std::nullopt;
    }
    return QueryValue(key.get(), std::wstring(name));
}

// A registry text need not be terminated, and may carry more than one terminator.
std::wstring TextOf(const std::vector<BYTE>& bytes) {
    // Integer division drops an odd trailing byte: 7 bytes make 3 characters.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) {
        memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    }
    const size_t end = text.find(L'\0');
    if (end != std::wstring::npos) {
        text.resize(end);
    }
    return text;
}

void SetValue(HKEY key, const std::wstring& name, DWORD type, const void* data, size_t size) {
    // The registry call takes a DWORD size; a larger one would be truncated by the cast, so
    // nothing is written.
    if (size > MAXDWORD) {
        return;
    }
    ::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                     static_cast<DWORD>(size));
}

}  // namespace

RegistryStore::RegistryStore(std::wstring profilePath, HKEY root)
    : m_profilePath(std::move(profilePath)), m_root(root) {}

std::wstring RegistryStore::SectionPath(std::wstring_view section) const {
    return m_profilePath + L"\\" + std::wstring(section);
}

std::optional<uint32_t> RegistryStore::ReadInt(std::wstring_view section, std::wstring_view name) {
    const auto value = ReadValue(m_root, SectionPath(section), name);
    // Type and size are both checked, so the copy below reads exactly four bytes. A stored 0 is
    // returned as 0, distinct from no value.
    if (!value || value->type != REG_DWORD || value->bytes.size() != sizeof(DWORD)) {
        return std::nullopt;
    }
    DWORD number = 0;
    memcpy(&number, value->bytes.data(), sizeof(number));
    return number;
}

std::optional<std::wstring> RegistryStore::ReadString(std::wstring_view section,
                                                      std::wstring_view name) {
    const auto value = ReadValue(m_root, SectionPath(section), name);
    // Other text types, such as REG_EXPAND_SZ, count as absent. A stored empty text is still
    // returned as a value.
    if (!value || value->type != REG_SZ) {
        return std::nullopt;
    }
    return TextOf(value->bytes);
}

// A locked result carries no text: AppSettings::Load then takes the default key, and
// AppSettings::Save leaves the stored value alone.
StoredSecret RegistryStore::ReadSecret(std::wstring_view section, std::wstring_view name) {
    const auto value = ReadValue(m_root, SectionPath(section), name);
    if (!value) {
        return {};
    }
    // Plain text is returned unlocked, so the next AppSettings::Save replaces it with a protected
    // value.
    if (value->type == REG_SZ) {
        return {TextOf(value->bytes), false};
    }
    // Anything but a protected value or an older plain text was not written by this program:
    // whoever put it there meant something by it, and it stays.
    if (value->type != REG_BINARY || value->bytes.size() > MAXDWORD) {
        return {std::nullopt, true};
    }
    DATA_BLOB in{static_cast<DWORD>(value->bytes.size()), const_cast<BYTE*>(value->bytes.data())};
    DATA_BLOB out{};
    // With UI forbidden, the call fails instead of prompting; a failure marks the value as locked.
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                              &out)) {
        return {std::nullopt, true};
    }
    // The system allocates the output with LocalAlloc, so it is the caller's to free.
    const win::UniqueLocalMemory clear(out.pbData);
    std::vector<BYTE> plain(out.pbData, out.pbData + out.cbData);
    ::SecureZeroMemory(out.pbData, out.cbData);
    // The text must be taken before the buffer is wiped. WriteSecret stores no terminator, which
    // TextOf accepts.
    std::wstring text = TextOf(plain);
    ::SecureZeroMemory(plain.data(), plain.size());
    return {std::move(text), false};
}

void RegistryStore::WriteInt(std::wstring_view section, std::wstring_view name, uint32_t value) {
    const win::UniqueKey key = OpenSection(m_root, SectionPath(section));
    if (key) {
        const DWORD number = value;
        SetValue(key.get(), std::wstring(name), REG_DWORD, &number, sizeof(number));
    }
}

void RegistryStore::WriteString(std::wstring_view section, std::wstring_view name,
                                std::wstring_view value) {
    const win::UniqueKey key = OpenSection(m_root, SectionPath(section));
    if (key) {
        // A view need not be terminated; the copy supplies the terminator that REG_SZ data should
        // include, so "ab" is stored as 6 bytes.
        const std::wstring text(value);
        SetValue(key.get(), std::wstring(name), REG_SZ, text.c_str(),
                 (text.size() + 1) * sizeof(wchar_t));
    }
}

void RegistryStore::WriteSecret(std::wstring_view section, std::wstring_view name,
                                std::wstring_view value) {
    const win::UniqueKey key = OpenSection(m_root, SectionPath(section));
    if (!key || value.size() * sizeof(wchar_t) > MAXDWORD) {
        return;
    }
    // The blob's pointer is not const, though the input is only read. The length excludes a
    // terminator: "abc" gives 6 bytes.
    DATA_BLOB in{static_cast<DWORD>(value.size() * sizeof(wchar_t)),
                 reinterpret_cast<BYTE*>(const_cast<wchar_t*>(value.data()))};
    DATA_BLOB out{};
    // Without protection the key is not written at all: a clear copy would be worse than the
    // old value staying in place.
    if (!::CryptProtectData(&in, L"Snapwick security key", nullptr, nullptr, nullptr,
                            CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return;
    }
    const win::UniqueLocalMemory protectedBytes(out.pbData);
    SetValue(key.get(), std::wstring(name), REG_BINARY, out.pbData, out.cbData);
}

// AppSettings::Save calls this before writing the servers: after shrinking from three to one, a
// leftover ServerURL_2 would be loaded again. Results are ignored, so an absent section is fine,
// and the next write recreates the key.
void RegistryStore::DeleteSection(std::wstring_view section) {
    ::RegDeleteTreeW(m_root, SectionPath(section).c_str());
    ::RegDeleteKeyW(m_root, SectionPath(section).c_str());
}
