// What the canvas reads from the editor on every mouse event.
#pragma once

#include <cstdint>

class CanvasItemFactory;

class ICanvasHost {
public:
    // The factory of the tool the user picked, or null. Not owned by the caller.
    virtual CanvasItemFactory* GetCurrentFactory() = 0;
    // The drawing color of the color panel, a COLORREF.
    virtual uint32_t GetCurrentColor() = 0;

protected:
    ~ICanvasHost() = default;
};
