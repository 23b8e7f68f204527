/*
 * Pulls the picture through strip by strip: each composed strip goes to the JPEG writer before the
 * next is asked for, and the first failure ends the export.
 */
#include "canvas/picture_export.h"

#include <algorithm>

ExportResult WriteExportJpeg(const Rect& output, IExportStrips& strips, IJpegSink& sink) {
    if (output.IsEmpty()) {
        return ExportResult::Empty;
    }
    const int width = output.Width();
    const int height = output.Height();
    // At least one row, or the loop below would never advance.
    const int rows = std::max(1, strips.MaxStripRows(width, height));
    JpegWriter writer(sink);
    if (!writer.Begin(width, height)) {
        return ExportResult::EncodeFailed;
    }
    for (int top = output.top; top < output.bottom; top += rows) {
        // The last strip stops at the bottom edge: 250 rows in steps of 100 give 100, 100 and 50.
        const Rect strip{output.left, top, output.right, std::min(output.bottom, top + rows)};
        size_t stride = 0;
        const uint8_t* pixels = strips.ComposeStrip(strip, stride);
        if (pixels == nullptr) {
            return ExportResult::ComposeFailed;
        }
        if (!writer.WriteRows(pixels, stride, strip.Height())) {
            return ExportResult::EncodeFailed;
        }
    }
    return writer.Finish() ? ExportResult::Written : ExportResult::EncodeFailed;
}
