// An in-memory settings store for tests: sections of typed values, with a switch that makes a
// value read back as the wrong kind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "settings/settings_store.h"

// Each value remembers the kind it was written as, and a read finds it only when asking for that
// same kind. Tests can fill or inspect the sections directly, and the counters show how often
// secrets were read and sections deleted.
class MemoryStore : public ISettingsStore {
public:
    struct Secret {
        std::wstring text;
        bool locked = false;  // protected where it cannot be decrypted
        // A variant can be compared only if all its alternatives can, so this lets tests compare
        // values and whole sections.
        bool operator==(const Secret&) const = default;
    };
    using Value = std::variant<uint32_t, std::wstring, Secret>;
    using Section = std::map<std::wstring, Value>;

    std::optional<uint32_t> ReadInt(std::wstring_view section, std::wstring_view name) override {
        return Read<uint32_t>(section, name);
    }
    std::optional<std::wstring> ReadString(std::wstring_view section,
                                           std::wstring_view name) override {
        return Read<std::wstring>(section, name);
    }
    StoredSecret ReadSecret(std::wstring_view section, std::wstring_view name) override {
        // Counts every call, including those that find nothing.
        ++secretReads;
        if (auto secret = Read<Secret>(section, name)) {
            // A locked secret gives no text, only the flag, so a caller can tell it from one that
            // is missing.
            return secret->locked ? StoredSecret{std::nullopt, true}
                                  : StoredSecret{secret->text, false};
        }
        // A plain text left by an older version is accepted, as the registry store does.
        return {Read<std::wstring>(section, name), false};
    }
    void WriteInt(std::wstring_view section, std::wstring_view name, uint32_t value) override {
        // Creates the section when needed and replaces an older value of any kind.
        sections[std::wstring(section)][std::wstring(name)] = value;
    }
    void WriteString(std::wstring_view section, std::wstring_view name,
                     std::wstring_view value) override {
        sections[std::wstring(section)][std::wstring(name)] = std::wstring(value);
    }
    void WriteSecret(std::wstring_view section, std::wstring_view name,
                     std::wstring_view value) override {
        // The new secret is unlocked, even when it replaces a locked one.
        sections[std::wstring(section)][std::wstring(name)] = Secret{std::wstring(value)};
    }
    void DeleteSection(std::wstring_view section) override {
        sections.erase(std::wstring(section));
        // Counts calls, so deleting a section that does not exist is counted too.
        ++deletedSections;
    }

    std::map<std::wstring, Section> sections;
    int deletedSections = 0;
    int secretReads = 0;

private:
    template <class T>
    std::optional<T> Read(std::wstring_view section, std::wstring_view name) const {
        const auto s = sections.find(std::wstring(section));
        if (s == sections.end()) {
            return std::nullopt;
        }
        const auto v = s->second.find(std::wstring(name));
        // A value of another kind reads as absent, just like a missing name; without this check
        // std::get would throw.
        if (v == s->second.end() || !std::holds_alternative<T>(v->second)) {
            return std::nullopt;
        }
        return std::get<T>(v->second);
    }
};
