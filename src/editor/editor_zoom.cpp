/*
 * Computes where the picture area goes and how far the capture is scaled in each zoom mode.
 * EditorZoom keeps only the mode and returns a ZoomChange for its caller to apply. The mode flips
 * only once a fit is known to exist, so a failed try changes nothing.
 */
#include "editor/editor_zoom.h"

#include <cstdint>

std::optional<FittedPicture> FitPictureToWindow(const ZoomFrame& frame, IntSize screen) {
    const int availableWidth = frame.vScroll.right - frame.pictureArea.left;
    const int availableHeight = frame.hScroll.bottom - frame.pictureArea.top;
    if (availableWidth <= 0 || availableHeight <= 0 || screen.cx <= 0 || screen.cy <= 0) {
        return std::nullopt;
    }
    const auto aw = static_cast<uint32_t>(availableWidth);
    const auto ah = static_cast<uint32_t>(availableHeight);
    const auto sw = static_cast<uint32_t>(screen.cx);
    const auto sh = static_cast<uint32_t>(screen.cy);

    uint32_t w = aw;
    // Full width is tried first. An area of 1000 x 500 and a screen of 1600 x 1200 give a height
    // of 750, too tall, so the width becomes 500 * 1600 / 1200 = 666 and x is (1000 - 666) / 2 =
    // 167.
    uint32_t h = aw * sh / sw;
    int x = frame.pictureArea.left;
    int y = 0;
    if (h <= ah) {
        y = static_cast<int>((ah - h) / 2);
    } else {
        w = ah * sw / sh;
        h = ah;
        x = static_cast<int>((aw - w) / 2);
    }
    if (w == 0 || h == 0) {
        return std::nullopt;
    }
    const IntSize size{static_cast<int>(w), static_cast<int>(h)};
    return FittedPicture{Rect::FromPosSize(x, y, size),
                         {static_cast<float>(w) / static_cast<float>(sw),
                          static_cast<float>(h) / static_cast<float>(sh)}};
}

Rect ActualSizePicture(const ZoomFrame& frame) {
    return {0, 0, frame.vScroll.left, frame.hScroll.top};
}

std::optional<ZoomChange> EditorZoom::FitToWindow(const ZoomFrame& frame, IntSize screen) {
    if (m_fitToWindow) {
        return std::nullopt;
    }
    const std::optional<FittedPicture> fitted = FitPictureToWindow(frame, screen);
    if (!fitted) {
        return std::nullopt;
    }
    m_fitToWindow = true;
    return ZoomChange{false, fitted->area, fitted->zoom};
}

std::optional<ZoomChange> EditorZoom::ActualSize(const ZoomFrame& frame) {
    if (!m_fitToWindow) {
        return std::nullopt;
    }
    m_fitToWindow = false;
    return ZoomChange{true, ActualSizePicture(frame), ZoomFactors{}};
}
