// When and what Snapwick captures, and the capture handed to the editor. The notification icon,
// its menu and the system-wide keys all ask here.
#pragma once

#include <optional>

#include "capture/desktop_capture_win.h"
#include "capture/monitor_layout.h"
#include "capture/part_chooser_win.h"

class EditorWindow;

class CaptureFlow {
public:
    // The editor must outlive the flow.
    explicit CaptureFlow(EditorWindow& editor) : m_editor(editor) {}

    // The monitor holding the pointer, captured while the editor is hidden at its full physical
    // resolution, shown in the editor over that monitor's work area. An editor
    // that is open already is only brought back: no new capture replaces its picture. A capture
    // that fails is said in an "Error" box and leaves the editor as it was.
    void CaptureNow();
    // Every monitor in one picture of the whole desktop, each at its place, what no monitor
    // covers one neutral colour; the editor opens as for CaptureNow.
    void CaptureAllScreens();
    // Every monitor frozen at once, and the part chooser over them: the part the user chooses
    // (a region, a window, a monitor) opens in the editor as exactly those pixels, on the monitor
    // that held the pointer when the part was asked for; Esc leaves nothing. An open editor is
    // only brought back, as for CaptureNow.
    void CapturePart();

    // The part chooser is up. The screen shows it then: a capture asked for meanwhile (the other
    // key, a second press of this one) would only take the dimmed frozen picture, so none is
    // taken.
    bool Choosing() const { return m_chooser.IsWindow(); }

private:
    // What a capture starts from: the monitors, the one holding the pointer and the pointer.
    struct Asked {
        MonitorLayout layout;
        Monitor monitor;
        Point pointer;
    };

    // Where a capture asked for now starts from; none when no capture is taken (the chooser is
    // up, or the open editor is brought back instead) or none can be (said in the box).
    std::optional<Asked> Ask();
    // Captures the monitor holding the pointer, or the whole desktop, and shows it in the editor
    // on that monitor.
    void Capture(bool wholeDesktop);
    // A picture of the desktop (all of it, or a part) in the editor on the monitor where it was
    // asked for; an empty one is said in the box.
    void ShowInEditor(DesktopPicture capture, const Monitor& monitor);
    void SayCaptureFailed();

    EditorWindow& m_editor;
    // Kept for the flow's life and used again for each part capture: its own window's messages
    // tell it that the user is done, so it cannot be destroyed from there.
    PartChooser m_chooser;
};
