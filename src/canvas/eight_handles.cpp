#include "canvas/eight_handles.h"

#include "canvas/canvas_item.h"

Point EightHandlePoint(const Rect& b, int nHandle) {
    const int midX = b.left + (b.right - b.left) / 2;
    const int midY = b.top + (b.bottom - b.top) / 2;
    switch (nHandle) {
        case 1:
            return {b.left, b.top};
        case 2:
            return {midX, b.top};
        case 3:
            return {b.right, b.top};
        case 4:
            return {b.right, midY};
        case 5:
            return {b.right, b.bottom};
        case 6:
            return {midX, b.bottom};
        case 7:
            return {b.left, b.bottom};
        case 8:
            return {b.left, midY};
        default:
            return {b.left, b.top};
    }
}

CanvasCursor EightHandleCursor(int nHandle) {
    switch (nHandle) {
        case 1:
        case 5:
            return CanvasCursor::SizeNWSE;
        case 2:
        case 6:
            return CanvasCursor::SizeNS;
        case 3:
        case 7:
            return CanvasCursor::SizeNESW;
        case 4:
        case 8:
            return CanvasCursor::SizeWE;
        default:
            return CanvasCursor::None;
    }
}

void EightHandleMove(CCanvasItem& item, int x, int y, int xWnd, int yWnd, int nHandle) {
    switch (nHandle) {
        case 1:
            item.m_ptStart = {x, y};
            item.m_ptStartWnd = {xWnd, yWnd};
            break;
        case 2:
            item.m_ptStart.y = y;
            item.m_ptStartWnd.y = yWnd;
            break;
        case 3:
            item.m_ptEnd.x = x;
            item.m_ptStart.y = y;
            item.m_ptEndWnd.x = xWnd;
            item.m_ptStartWnd.y = yWnd;
            break;
        case 4:
            item.m_ptEnd.x = x;
            item.m_ptEndWnd.x = xWnd;
            break;
        case 5:
            item.m_ptEnd = {x, y};
            item.m_ptEndWnd = {xWnd, yWnd};
            break;
        case 6:
            item.m_ptEnd.y = y;
            item.m_ptEndWnd.y = yWnd;
            break;
        case 7:
            item.m_ptStart.x = x;
            item.m_ptEnd.y = y;
            item.m_ptStartWnd.x = xWnd;
            item.m_ptEndWnd.y = yWnd;
            break;
        case 8:
            item.m_ptStart.x = x;
            item.m_ptStartWnd.x = xWnd;
            break;
        default:
            break;
    }
}

bool IsInBorderBand(const Rect& bounds, Point p, int band) {
    return PtInRect(bounds, p) && !PtInRect(InflateRect(bounds, -band), p);
}
