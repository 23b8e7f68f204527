// The composed picture as JPEG, strip by strip: the platform composes one strip of the output
// at a time, the JPEG writer encodes its rows at once, and the next strip reuses the memory. A
// big picture thus never needs its whole composition beside the encoder's rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "canvas/geometry.h"
#include "canvas/jpeg_writer.h"

// The platform's composition of the output's strips.
class IExportStrips {
public:
    // The most rows one strip of an output this size may hold (at least 1).
    virtual int MaxStripRows(int width, int height) const = 0;
    // Composes the rectangle `strip` of the output (picture coordinates, the output's full width)
    // and gives its rows: 32-bit pixels in the JPEG writer's byte order, top row first, `stride`
    // bytes apart, valid until the next call. Null when the strip cannot be composed.
    virtual const uint8_t* ComposeStrip(const Rect& strip, size_t& stride) = 0;

protected:
    ~IExportStrips() = default;
};

enum class ExportResult {
    Written,        // the whole JPEG went to the sink
    Empty,          // nothing to write: the output rectangle is empty; the sink heard nothing
    ComposeFailed,  // a strip could not be composed; the sink may hold the JPEG's start
    EncodeFailed,   // the encoder or the sink failed; the sink may hold the JPEG's start
};

// Writes the output rectangle `output` (picture coordinates) as JPEG into the sink, composed
// strip by strip, top to bottom.
ExportResult WriteExportJpeg(const Rect& output, IExportStrips& strips, IJpegSink& sink);
