// The part chooser: one topmost window over the whole virtual desktop that shows the frozen
// desktop at physical pixels, dimmed outside the selection (or the outlined window under the
// pointer), with a magnifier beside the pointer. The mouse and the keys go to PartSelection;
// when it chooses a rectangle, or Esc cancels, the window goes and the caller is told, with the
// frozen picture handed back to cut the part from (or to drop).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

#include "capture/desktop_capture_win.h"
#include "capture/part_selection.h"
#include "win32/handles_win.h"
#include "win32/window_win.h"

class PartChooser final : public win::Window {
public:
    // The chosen rectangle in virtual-desktop pixels (none when cancelled), and the picture.
    using Finished = std::function<void(std::optional<Rect> chosen, DesktopPicture desktop)>;

    PartChooser();
    ~PartChooser() override;

    // Shows the picture of the desktop over every monitor of the layout, with the pointer where it
    // is. False when the window could not be made; `finished` is then never called. Called once
    // the window is gone otherwise.
    bool Show(MonitorLayout layout, DesktopPicture desktop, Point pointer, Finished finished);

    // Ends it as Esc does.
    void Cancel();

    // What the window shows now (for its tests).
    const PartSelection* Selection() const { return m_selection ? &*m_selection : nullptr; }
    std::optional<Rect> Hovered() const { return m_hovered; }

private:
    void Paint();
    // Over the dimmed picture already in `target`: the chosen or hovered part undimmed and
    // outlined, and the magnifier. area: client pixels.
    void PaintMarks(HDC target, const Rect& area);
    void Pointer(POINT client);
    void Press(POINT client);
    void Release(POINT client);
    void Key(UINT key);
    void Finish(std::optional<Rect> chosen);
    void UpdateHover();
    // Repaints what changed: the places the selection, the outline and the magnifier had and
    // have now.
    void Refresh();
    std::vector<Rect> Marks() const;  // client pixels
    Point ToDesktop(POINT client) const;
    Rect ToClient(const Rect& desktopRect) const;

    MonitorLayout m_layout;
    DesktopPicture m_desktop;
    win::UniqueMemoryDC m_brightDC;
    HGDIOBJ m_brightOld = nullptr;
    win::UniqueFont m_font;
    std::optional<PartSelection> m_selection;
    std::optional<Rect> m_hovered;
    std::vector<Rect> m_painted;       // Marks() as last painted
    std::vector<Point> m_keyedPlaces;  // where the arrow keys put the pointer since the mouse moved
    Finished m_finished;
    int m_scale = 100;  // percent, of the pointer's monitor when shown: the magnifier's size
};
