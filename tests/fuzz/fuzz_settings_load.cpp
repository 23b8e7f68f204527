// Any content of the settings store: loading gives a usable record, and saving it then loading
// again gives the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/support/memory_store.h"
#include "settings/app_settings.h"

namespace {

// Doles out the fuzzer's bytes front to back; once they run out, Byte() gives 0, so an operation
// begun near the end still completes.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
    // The top byte is widened before its shift because a byte of 0x80 or more shifted by 24 does
    // not fit a signed int.
    uint32_t Number() { return Byte() | (Byte() << 8) | (Byte() << 16) | (uint32_t(Byte()) << 24); }
    std::wstring Text() {
        std::wstring text;
        // At most 23 characters, fewer when the input ends first.
        for (size_t length = Byte() % 24; length > 0 && !Empty(); --length) {
            const uint8_t c = Byte();
            // Bytes 0 to 7 index a table of separators and other special characters, so they turn
            // up often: 2 gives a colon, 7 an embedded NUL that push_back keeps.
            text.push_back(c < 8 ? L"\\/:.hp\u00e9\0"[c] : static_cast<wchar_t>(c));
        }
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

const wchar_t* const kNames[] = {kValueServerIndex, kValueSecurityKey, kValueEnableNotifications,
                                 kValueDefaultServer};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    MemoryStore store;
    while (!input.Empty()) {
        const uint8_t op = input.Byte();
        const bool servers = op & 1;
        const std::wstring section = servers ? kSectionServers : kSectionCommon;
        const std::wstring name =
            servers ? ServerValueName(input.Byte() % 12) : kNames[(op >> 1) % 4];
        // The kind of value is chosen apart from its name: op 12 picks the common section,
        // kNames[2] and WriteString, so the notifications switch is stored as text.
        switch ((op >> 3) % 3) {
            case 0:
                store.WriteInt(section, name, input.Number());
                break;
            case 1:
                store.WriteString(section, name, input.Text());
                break;
            default:
                store.WriteSecret(section, name, input.Text());
                break;
        }
    }

    const SettingsDefaults defaults{L"cr.example.test", L"key"};
    AppSettings settings(defaults);
    settings.Load(store, L"C:\\x\\Snapwick.exe");
    // The emptiness test must come first, as it guards the access to element 0.
    if (settings.m_servers.empty() || !settings.m_servers[0].isDefault) {
        abort();
    }
    (void)settings.GetServerUrl();
    (void)settings.GetPostingUrl();

    // Saving goes into the store that still holds the fuzzed entries, so leftovers that change the
    // result show up in the reload.
    settings.Save(store);
    AppSettings reloaded(defaults);
    reloaded.Load(store, L"C:\\x\\Snapwick.exe");
    if (reloaded.m_servers != settings.m_servers ||
        reloaded.m_serverIndex != settings.m_serverIndex ||
        reloaded.m_securityKey != settings.m_securityKey ||
        reloaded.m_enableNotifications != settings.m_enableNotifications) {
        abort();
    }
    return 0;
}
