#include "app/tray_win.h"

#include "app/about_box_win.h"
#include "app/capture_flow_win.h"
#include "app/tray_action_win.h"
#include "editor/editor_window_win.h"
#include "resources/resource.h"
#include "ui/messages_win.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"

namespace {

// The system-wide shortcuts, as the tray menu's hints promise. Print Screen with Ctrl is what
// screenshot tools share: plain Print Screen belongs to the system's own capture tool, and letter
// combinations belong to the programs the user works in. A key held down does not repeat.
struct SystemKey {
    int id;
    UINT modifiers;
    UINT key;
    UINT takenNotice;  // string resource: what the balloon says when another program holds it
};

constexpr int kScreenshotHotKeyId = 1;
constexpr int kPartHotKeyId = 2;
constexpr SystemKey kSystemKeys[] = {
    {kScreenshotHotKeyId, MOD_CONTROL | MOD_NOREPEAT, VK_SNAPSHOT, IDS_SCREENSHOT_KEY_TAKEN},
    {kPartHotKeyId, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, VK_SNAPSHOT, IDS_PART_KEY_TAKEN},
};

}  // namespace

Tray::Tray(EditorWindow& editor, CaptureFlow& capture)
    // The notification area shows the small icon of the monitor's scale, drawn for that size.
    : m_editor(editor),
      m_capture(capture),
      m_icon(editor, editor.SmallIcon()),
      m_delayed(editor, capture, m_icon) {
    editor.Route(UM_TRAY_NOTIFY,
                 CrackTrayNotify([this](UINT mouseMessage) { Notify(mouseMessage); }));
    editor.Route(WM_HOTKEY, win::crack::HotKey([this](int id, UINT, UINT) {
                     if (id == kScreenshotHotKeyId) {
                         // The key asks for the picture now: a count that goes on ends.
                         m_delayed.Cancel();
                         Notify(WM_LBUTTONDOWN);
                     } else if (id == kPartHotKeyId) {
                         m_delayed.Cancel();
                         m_capture.CapturePart();
                     }
                 }));
    editor.RouteCommand(ID_TRAY_ABOUT, [this] { RunAboutBox(); });
    // A capture asked for now ends a count that goes on: the picture it was waiting for is
    // taken, or the part the user chooses instead.
    editor.RouteCommand(ID_TRAY_SCREENSHOT, [this] {
        m_delayed.Cancel();
        m_capture.CaptureNow();
    });
    editor.RouteCommand(ID_TRAY_ALL_SCREENS, [this] {
        m_delayed.Cancel();
        m_capture.CaptureAllScreens();
    });
    editor.RouteCommand(ID_TRAY_CAPTURE_PART, [this] {
        m_delayed.Cancel();
        m_capture.CapturePart();
    });
    editor.RouteCommand(ID_TRAY_DELAY_3, [this] { m_delayed.Start(3); });
    editor.RouteCommand(ID_TRAY_DELAY_5, [this] { m_delayed.Start(5); });
    editor.RouteCommand(ID_TRAY_DELAY_10, [this] { m_delayed.Start(10); });
    editor.RouteCommand(ID_TRAY_EXIT, [] { ::PostQuitMessage(0); });
    editor.SetSmallIconListener([this](HICON icon) { m_icon.SetIcon(icon); });
    // When another program holds a key, Snapwick runs without it and says so once; the icon
    // and its menu still do what the key would. With both held each has its balloon: the shell
    // shows a balloon that comes while another is up after it.
    for (const SystemKey& key : kSystemKeys) {
        if (!::RegisterHotKey(editor.Hwnd(), key.id, key.modifiers, key.key)) {
            m_icon.ShowBalloon(win::LoadResString(IDS_SCREENSHOT_KEY_TAKEN_TITLE),
                               win::LoadResString(key.takenNotice));
        }
    }
}

Tray::~Tray() {
    for (const SystemKey& key : kSystemKeys) {
        ::UnregisterHotKey(m_editor.Hwnd(), key.id);
    }
    m_editor.SetSmallIconListener(nullptr);
}

void Tray::Notify(UINT mouseMessage) {
    switch (TrayActionFor(TrayMouseEventOf(mouseMessage))) {
        case TrayAction::TakeScreenshot:
            // A click during a count calls it off and takes nothing.
            if (m_delayed.Cancel()) {
                break;
            }
            if (m_capture.Choosing()) {
                // The chooser keeps the keyboard: its Esc and Enter must still reach it.
                break;
            }
            ::SetForegroundWindow(m_editor.Hwnd());
            m_capture.CaptureNow();
            break;
        case TrayAction::ShowEditor:
            m_editor.Show();
            break;
        case TrayAction::ShowMenu:
            ShowMenu();
            break;
        case TrayAction::None:
            break;
    }
}

void Tray::ShowMenu() {
    const win::UniqueMenu menu(
        ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU)));
    if (!menu) {
        return;
    }
    HWND owner = m_editor.Hwnd();
    HMENU popup = ::GetSubMenu(menu.get(), 0);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::SetForegroundWindow(owner);
    if (popup != nullptr) {
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y,
                         0, owner, nullptr);
        // Lets the menu close properly when the user clicks elsewhere.
        ::PostMessageW(owner, WM_NULL, 0, 0);
    }
}

void Tray::RunAboutBox() {
    AboutBox about;
    about.DoModal(m_editor.Hwnd());
}
