// Pictures to encode, and a JPEG read back the way a careful reader would: its markers walked
// byte by byte, its pixels decoded by libjpeg-turbo's decoder, its quantisation tables compared
// with the example tables of the JPEG standard (its Annex K) scaled by the IJG rule to find the
// quality.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace canvas_test {

// A picture laid out as the composition is: 32-bit rows of blue, green, red and an unused byte,
// top row first, `stride` bytes apart.
struct Picture {
    Picture(int w, int h, size_t padding = 0)
        : width(w),
          height(h),
          stride(static_cast<size_t>(w) * 4 + padding),
          bytes(stride * static_cast<size_t>(h), 0xA5) {}
    uint8_t* Pixel(int x, int y) { return &bytes[static_cast<size_t>(y) * stride + x * 4u]; }
    const uint8_t* Row(int y) const { return &bytes[static_cast<size_t>(y) * stride]; }

    int width;
    int height;
    size_t stride;
    std::vector<uint8_t> bytes;
};

// Red rises from left to right and blue from top to bottom, so swapped channels or rows in the
// wrong order show at once. A checkerboard of 16-pixel squares, where JPEG's blocks are, makes
// the picture brighter by the same amount in all three channels: sharp steps of brightness with
// smooth colour, which JPEG keeps well. The unused byte and the padding after each row hold
// junk.
inline Picture Gradient(int width, int height, size_t padding = 0, uint8_t junk = 0xA5) {
    Picture picture(width, height, padding);
    std::fill(picture.bytes.begin(), picture.bytes.end(), junk);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int step = (x / 16 + y / 16) % 2 == 0 ? 0 : 40;
            uint8_t* p = picture.Pixel(x, y);
            p[0] = static_cast<uint8_t>(20 + 150 * y / std::max(height - 1, 1) + step);
            p[1] = static_cast<uint8_t>(60 + 60 * (x + y) / (width + height) + step);
            p[2] = static_cast<uint8_t>(20 + 150 * x / std::max(width - 1, 1) + step);
            p[3] = static_cast<uint8_t>(junk + x + y);
        }
    }
    return picture;
}

// --- Reading the file back ---

struct Segment {
    uint8_t marker;
    std::vector<uint8_t> body;  // after the length
};

// The segments up to and including the start of scan, checked on the way: the file starts with
// SOI, every segment is whole, and the entropy-coded data after the one scan holds no marker
// (only stuffed FF 00) until the EOI that ends the file.
inline std::vector<Segment> Segments(const std::vector<uint8_t>& jpeg) {
    std::vector<Segment> segments;
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
        ADD_FAILURE() << "no SOI at the start";
        return segments;
    }
    size_t at = 2;
    while (true) {
        if (at + 4 > jpeg.size() || jpeg[at] != 0xFF) {
            ADD_FAILURE() << "no marker at " << at;
            return segments;
        }
        const uint8_t marker = jpeg[at + 1];
        const size_t length = jpeg[at + 2] * 256u + jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size()) {
            ADD_FAILURE() << "segment " << int{marker} << " runs past the end";
            return segments;
        }
        segments.push_back(
            {marker, std::vector<uint8_t>(jpeg.begin() + at + 4, jpeg.begin() + at + 2 + length)});
        at += 2 + length;
        if (marker == 0xDA) {
            break;
        }
    }
    for (; at + 2 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] != 0x00) {
            ADD_FAILURE() << "marker " << int{jpeg[at + 1]} << " inside the scan at " << at;
            return segments;
        }
    }
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9) << "no EOI at the end";
    return segments;
}

inline std::vector<uint8_t> Markers(const std::vector<Segment>& segments) {
    std::vector<uint8_t> markers;
    for (const Segment& segment : segments) {
        markers.push_back(segment.marker);
    }
    return markers;
}

struct Decoder {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
};

[[noreturn]] inline void DecoderError(j_common_ptr cinfo) {
    std::longjmp(static_cast<Decoder*>(cinfo->client_data)->jump, 1);
}

// libjpeg-turbo's decoder, asked for the same byte order the picture has; false when it cannot
// read the file. `out` lives outside this frame, which libjpeg's error may jump back into.
inline bool Decode(const std::vector<uint8_t>& jpeg, Picture& out) {
    auto decoder = std::make_unique<Decoder>();
    decoder->cinfo.err = jpeg_std_error(&decoder->errors);
    decoder->errors.error_exit = DecoderError;
    decoder->cinfo.client_data = decoder.get();
    if (setjmp(decoder->jump) != 0) {
        jpeg_destroy_decompress(&decoder->cinfo);
        return false;
    }
    jpeg_create_decompress(&decoder->cinfo);
    jpeg_mem_src(&decoder->cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&decoder->cinfo, TRUE);
    decoder->cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&decoder->cinfo);
    out.width = static_cast<int>(decoder->cinfo.output_width);
    out.height = static_cast<int>(decoder->cinfo.output_height);
    out.stride = static_cast<size_t>(out.width) * 4;
    out.bytes.assign(out.stride * static_cast<size_t>(out.height), 0);
    while (decoder->cinfo.output_scanline < decoder->cinfo.output_height) {
        JSAMPROW row = out.bytes.data() + decoder->cinfo.output_scanline * out.stride;
        jpeg_read_scanlines(&decoder->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&decoder->cinfo);
    jpeg_destroy_decompress(&decoder->cinfo);
    return true;
}

// --- Quality ---

// The example tables of the JPEG standard, row by row.
constexpr int kStandardLuma[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                   58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                   22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                   77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                   103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr int kStandardChroma[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Where the n-th value of a DQT segment (zig-zag order) lies in a row-by-row table.
constexpr int kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The IJG quality scale: below 50 the tables grow as 5000 / q, above as 200 - 2q percent,
// clamped to what a baseline table holds.
inline std::vector<int> Scaled(const int (&standard)[64], int quality) {
    const int percent = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<int> table;
    for (int value : standard) {
        table.push_back(std::clamp((value * percent + 50) / 100, 1, 255));
    }
    return table;
}

// The quality whose scaled standard table is exactly `table`, or 0.
inline int QualityOf(const std::vector<int>& table, const int (&standard)[64]) {
    for (int quality = 1; quality <= 100; ++quality) {
        if (Scaled(standard, quality) == table) {
            return quality;
        }
    }
    return 0;
}

// The qualities of the luma and the chroma table (0 where a table is missing or no quality of
// the standard tables gives it).
inline std::array<int, 2> JpegQualities(const std::vector<uint8_t>& jpeg) {
    std::vector<int> tables[2];
    for (const Segment& segment : Segments(jpeg)) {
        if (segment.marker != 0xDB) {
            continue;
        }
        // Each table: precision and id in one byte (8-bit values: precision 0), 64 values.
        for (size_t at = 0; at + 65 <= segment.body.size(); at += 65) {
            const uint8_t precisionAndId = segment.body[at];
            EXPECT_EQ(precisionAndId >> 4, 0) << "a 16-bit table is not baseline";
            if ((precisionAndId & 0x0F) >= 2) {
                ADD_FAILURE() << "a third table";
                continue;
            }
            std::vector<int>& table = tables[precisionAndId & 0x0F];
            table.assign(64, 0);
            for (int i = 0; i < 64; ++i) {
                table[kZigZag[i]] = segment.body[at + 1 + i];
            }
        }
    }
    return {QualityOf(tables[0], kStandardLuma), QualityOf(tables[1], kStandardChroma)};
}

// The mean and the worst difference of one channel (0 blue, 1 green, 2 red) between two
// pictures of the same size.
struct ChannelError {
    double mean = 0.0;
    int worst = 0;
};

inline ChannelError Difference(const Picture& a, const Picture& b, int channel) {
    long total = 0;
    ChannelError error;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const int d = std::abs(a.Row(y)[x * 4 + channel] - b.Row(y)[x * 4 + channel]);
            total += d;
            error.worst = std::max(error.worst, d);
        }
    }
    error.mean = static_cast<double>(total) / (static_cast<double>(a.width) * a.height);
    return error;
}

}  // namespace canvas_test
