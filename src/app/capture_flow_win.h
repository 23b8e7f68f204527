// When and what Snapwick captures, and the capture handed to the editor. The notification icon,
// its menu and the system-wide key all ask here.
#pragma once

class EditorWindow;

class CaptureFlow {
public:
    // The editor must outlive the flow.
    explicit CaptureFlow(EditorWindow& editor) : m_editor(editor) {}

    // The primary screen, captured while the editor is hidden, shown in the editor. An editor
    // that is open already is only brought back: no new capture replaces its picture. A capture
    // that fails is said in an "Error" box and leaves the editor as it was.
    void CaptureNow();

private:
    EditorWindow& m_editor;
};
