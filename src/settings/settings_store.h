// The per-user key/value store the settings live in: sections of named values that are either
// 32-bit numbers or texts. On Windows it is the registry; tests use an in-memory store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A protected text as the store found it, read and decrypted once.
struct StoredSecret {
    // The clear text; nullopt when nothing is stored or what is stored cannot be read here.
    std::optional<std::wstring> text;
    // Something is stored that cannot be read here: protected for another account or machine
    // (a moved profile, a reset password), or a value of a kind the store never writes. It is
    // the user's all the same, and must not be overwritten.
    bool locked = false;
};

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    // Missing, unreadable or wrongly typed values read as nullopt.
    virtual std::optional<uint32_t> ReadInt(std::wstring_view section, std::wstring_view name) = 0;
    virtual std::optional<std::wstring> ReadString(std::wstring_view section,
                                                   std::wstring_view name) = 0;
    // A text that must not be stored in clear; the store protects it at rest. One read answers
    // both what the text is and whether it is locked: a second decryption could answer
    // otherwise than the first.
    virtual StoredSecret ReadSecret(std::wstring_view section, std::wstring_view name) = 0;

    // Write failures are silent: the settings model has no one to report them to.
    virtual void WriteInt(std::wstring_view section, std::wstring_view name, uint32_t value) = 0;
    virtual void WriteString(std::wstring_view section, std::wstring_view name,
                             std::wstring_view value) = 0;
    virtual void WriteSecret(std::wstring_view section, std::wstring_view name,
                             std::wstring_view value) = 0;

    // Removes a section with everything below it.
    virtual void DeleteSection(std::wstring_view section) = 0;
};
