#include "win32/application_win.h"

#include <delayimp.h>

#include <vector>

#include "build_config.h"

// The runtime's delay-load helper and this image's delay-import descriptors.
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC* entry);
extern "C" IMAGE_DOS_HEADER __ImageBase;
#define SNAPWICK_DECLARE_DESCRIPTOR(index, symbol) \
    extern "C" const ImgDelayDescr kDelayDescriptor##index __asm__(symbol);
SNAPWICK_DELAY_DESCRIPTORS(SNAPWICK_DECLARE_DESCRIPTOR)
#undef SNAPWICK_DECLARE_DESCRIPTOR

namespace {

#define SNAPWICK_DESCRIPTOR_ADDRESS(index, symbol) &kDelayDescriptor##index,
constexpr const ImgDelayDescr* kDelayDescriptors[] = {
    SNAPWICK_DELAY_DESCRIPTORS(SNAPWICK_DESCRIPTOR_ADDRESS)};
#undef SNAPWICK_DESCRIPTOR_ADDRESS

}  // namespace

namespace win {

int Application::Run(HINSTANCE instance, const wchar_t* commandLine) {
    m_instance = instance;
    m_commandLine = commandLine != nullptr ? commandLine : L"";
    if (InitInstance()) {
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return ExitInstance();
}

std::wstring Application::ProgramPath() const {
    // The settings model takes at most MAX_PATH units of the path, as the system reports it.
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), MAX_PATH);
    return std::wstring(buffer.data(), length);
}

void HardenDllSearch() noexcept {
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetDllDirectoryW(L"");
    // Every delay-loaded function is bound now, from the system folder, rather than at its first
    // call: the x64 thunk binutils makes for a first call keeps the integer argument registers
    // but not XMM0-XMM3, so a first call taking a float (GDI+ takes many) would get garbage.
    // The linker leaves the image's delay-import directory empty, so the descriptors are named
    // here and each entry goes through the runtime's helper, as a first call would.
    for (const ImgDelayDescr* descriptor : kDelayDescriptors) {
        const auto base = reinterpret_cast<ULONG_PTR>(&__ImageBase);
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + descriptor->rvaINT);
        auto* entries = reinterpret_cast<FARPROC*>(base + descriptor->rvaIAT);
        for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
            ::__delayLoadHelper2(descriptor, &entries[i]);
        }
    }
}

}  // namespace win
