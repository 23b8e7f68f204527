// The captured picture the canvas annotates. The platform owns the pixels.
#pragma once

class ICanvasPicture {
public:
    virtual ~ICanvasPicture() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The platform's handle of the pixels (an HBITMAP on Windows), still owned by the picture.
    virtual void* NativeHandle() const = 0;
};
