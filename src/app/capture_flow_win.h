// When and what Snapwick captures, and the capture handed to the editor. The notification icon,
// its menu and the system-wide key all ask here.
#pragma once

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

private:
    // Captures the monitor holding the pointer, or the whole desktop, and shows it in the editor
    // on that monitor.
    void Capture(bool wholeDesktop);

    EditorWindow& m_editor;
};
