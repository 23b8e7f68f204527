/*
 * Turns a canvas cursor kind into a shared Windows cursor. The system kinds only choose an
 * identifier in the switch and are loaded together at the end, while the pen comes from the
 * module's resources and returns early.
 */
#include "canvas/canvas_cursor_win.h"

#include "resources/resource.h"
#include "ui/display_scale.h"

HCURSOR LoadCanvasCursor(CanvasCursor cursor, HINSTANCE module, int scalePercent) {
    const wchar_t* system = nullptr;
    switch (cursor) {
        case CanvasCursor::None:
            return nullptr;
        case CanvasCursor::Pen:
            if (scalePercent != kFullScale) {
                // At the size it is drawn for: the system's cursor size is that of 100 %.
                if (auto pen = static_cast<HCURSOR>(::LoadImageW(
                        module, MAKEINTRESOURCEW(ScaledImageId(IDCUR_PEN, scalePercent)),
                        IMAGE_CURSOR, 0, 0, LR_SHARED))) {
                    return pen;
                }
            }
            // Reached at full scale, and also when the image for another scale fails to load, so
            // the pen still has its base resource to fall back on.
            return ::LoadCursorW(module, MAKEINTRESOURCEW(IDCUR_PEN));
        case CanvasCursor::Arrow:
            system = IDC_ARROW;
            break;
        case CanvasCursor::Cross:
            system = IDC_CROSS;
            break;
        case CanvasCursor::SizeAll:
            system = IDC_SIZEALL;
            break;
        case CanvasCursor::SizeNWSE:
            system = IDC_SIZENWSE;
            break;
        case CanvasCursor::SizeNESW:
            system = IDC_SIZENESW;
            break;
        case CanvasCursor::SizeWE:
            system = IDC_SIZEWE;
            break;
        case CanvasCursor::SizeNS:
            system = IDC_SIZENS;
            break;
    }
    // System cursors are loaded with a null module; a value that matches no case leaves the
    // identifier null and yields null.
    return system != nullptr ? ::LoadCursorW(nullptr, system) : nullptr;
}
