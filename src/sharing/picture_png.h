// The composed picture as PNG: lossless, 24-bit, through the system's PNG encoder. The picture
// is encoded into memory first (a PNG of a screenshot is a fraction of its pixels), so a file or
// the clipboard receives it in one piece.
#pragma once

#include <cstdint>
#include <vector>

class CanvasExport;

// Encodes 32-bit rows (blue, green, red, unused; top row first, `stride` bytes apart) as a 24-bit
// PNG. The rows are read in place, never copied. False when the encoder is missing or fails.
bool EncodePng(const uint8_t* rows, int stride, int width, int height, std::vector<uint8_t>& png);

// The composed picture (opaque black where a crop reaches beyond the picture) as PNG; false
// without a picture, for an empty crop or when composing or encoding fails.
bool EncodePicturePng(CanvasExport& picture, std::vector<uint8_t>& png);
