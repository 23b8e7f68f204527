// The JPEG encoder, judged by what it wrote: the markers walked here byte by byte, the pixels
// read back by libjpeg-turbo's decoder, the quantisation tables compared with the standard
// tables of the JPEG standard (its Annex K) scaled to quality 90 by the IJG rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "canvas/jpeg_writer.h"

namespace canvas_test {
namespace {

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
Picture Gradient(int width, int height, size_t padding = 0, uint8_t junk = 0xA5) {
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

Picture Noise(int width, int height, unsigned seed) {
    Picture picture(width, height);
    std::mt19937 random(seed);
    for (uint8_t& byte : picture.bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return picture;
}

class MemorySink : public IJpegSink {
public:
    bool Write(const uint8_t* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Encode(const Picture& picture) {
    MemorySink sink;
    EXPECT_TRUE(
        WriteJpeg(sink, picture.bytes.data(), picture.stride, picture.width, picture.height));
    return sink.bytes;
}

// --- Reading the file back ---

struct Segment {
    uint8_t marker;
    std::vector<uint8_t> body;  // after the length
};

// The segments up to and including the start of scan, checked on the way: the file starts with
// SOI, every segment is whole, and the entropy-coded data after the one scan holds no marker
// (only stuffed FF 00) until the EOI that ends the file.
std::vector<Segment> Segments(const std::vector<uint8_t>& jpeg) {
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

std::vector<uint8_t> Markers(const std::vector<Segment>& segments) {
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

[[noreturn]] void DecoderError(j_common_ptr cinfo) {
    std::longjmp(static_cast<Decoder*>(cinfo->client_data)->jump, 1);
}

// libjpeg-turbo's decoder, asked for the same byte order the picture has; false when it cannot
// read the file. `out` lives outside this frame, which libjpeg's error may jump back into.
bool Decode(const std::vector<uint8_t>& jpeg, Picture& out) {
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

// --- Markers and sizes ---

TEST(JpegWriter, WritesBaselineJfifWithChromaHalvedBothWays) {
    // Sizes that fill the 16 x 16 blocks of 4:2:0 and sizes that do not.
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {16, 16}, {17, 9}, {333, 77}, {64, 1}, {1, 50}, {640, 480}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const std::vector<uint8_t> jpeg = Encode(Gradient(size.width, size.height));
        const std::vector<Segment> segments = Segments(jpeg);
        // SOI, JFIF, the two quantisation tables, the baseline frame, four Huffman tables, the
        // one scan; nothing progressive or extended.
        EXPECT_EQ(Markers(segments),
                  (std::vector<uint8_t>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
        if (segments.size() != 9) {
            continue;
        }
        const std::vector<uint8_t>& jfif = segments[0].body;
        ASSERT_GE(jfif.size(), 7u);
        EXPECT_EQ(std::string(jfif.begin(), jfif.begin() + 5), std::string("JFIF\0", 5));
        EXPECT_EQ(jfif[5], 1);  // version 1.01
        EXPECT_EQ(jfif[6], 1);

        const std::vector<uint8_t>& frame = segments[3].body;
        // Precision 8, height, width, three components: luma sampled 2 x 2 with table 0, the
        // two chroma components 1 x 1 with table 1.
        EXPECT_EQ(frame, (std::vector<uint8_t>{8, static_cast<uint8_t>(size.height >> 8),
                                               static_cast<uint8_t>(size.height & 0xFF),
                                               static_cast<uint8_t>(size.width >> 8),
                                               static_cast<uint8_t>(size.width & 0xFF), 3, 1, 0x22,
                                               0, 2, 0x11, 1, 3, 0x11, 1}));

        Picture decoded(0, 0);
        ASSERT_TRUE(Decode(jpeg, decoded));
        EXPECT_EQ(decoded.width, size.width);
        EXPECT_EQ(decoded.height, size.height);
    }
}

// --- Pixels ---

TEST(JpegWriter, PixelsComeBackWithinJpegsError) {
    // Row padding and junk in the unused byte, as a composition may have.
    const Picture picture = Gradient(333, 201, 12);
    Picture decoded(0, 0);
    ASSERT_TRUE(Decode(Encode(picture), decoded));
    ASSERT_EQ(decoded.width, picture.width);
    ASSERT_EQ(decoded.height, picture.height);
    const char* names[] = {"blue", "green", "red"};
    for (int channel = 0; channel < 3; ++channel) {
        long total = 0;
        int worst = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const int error =
                    std::abs(picture.Row(y)[x * 4 + channel] - decoded.Row(y)[x * 4 + channel]);
                total += error;
                worst = std::max(worst, error);
            }
        }
        const double mean = static_cast<double>(total) / (picture.width * picture.height);
        // Quality 90 on smooth colour and block-aligned steps: measured 0.6 levels on average
        // and 3 at worst. Swapped channels, reversed rows or a wrong stride cost tens.
        EXPECT_LE(mean, 1.0) << names[channel];
        EXPECT_LE(worst, 6) << names[channel];
    }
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
std::vector<int> Scaled(const int (&standard)[64], int quality) {
    const int percent = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<int> table;
    for (int value : standard) {
        table.push_back(std::clamp((value * percent + 50) / 100, 1, 255));
    }
    return table;
}

// The quality whose scaled standard table is exactly `table`, or 0.
int QualityOf(const std::vector<int>& table, const int (&standard)[64]) {
    for (int quality = 1; quality <= 100; ++quality) {
        if (Scaled(standard, quality) == table) {
            return quality;
        }
    }
    return 0;
}

TEST(JpegWriter, QuantisationTablesAreTheStandardOnesAtQuality90) {
    const std::vector<uint8_t> jpeg = Encode(Noise(48, 32, 7));
    std::vector<int> tables[2];
    for (const Segment& segment : Segments(jpeg)) {
        if (segment.marker != 0xDB) {
            continue;
        }
        // Each table: precision and id in one byte (8-bit values: precision 0), 64 values.
        for (size_t at = 0; at + 65 <= segment.body.size(); at += 65) {
            const uint8_t precisionAndId = segment.body[at];
            ASSERT_EQ(precisionAndId >> 4, 0) << "a 16-bit table is not baseline";
            ASSERT_LT(precisionAndId & 0x0F, 2);
            std::vector<int>& table = tables[precisionAndId & 0x0F];
            table.assign(64, 0);
            for (int i = 0; i < 64; ++i) {
                table[kZigZag[i]] = segment.body[at + 1 + i];
            }
        }
    }
    EXPECT_EQ(QualityOf(tables[0], kStandardLuma), 90);
    EXPECT_EQ(QualityOf(tables[1], kStandardChroma), 90);
    EXPECT_EQ(JpegWriter::kQuality, 90);
}

// --- Strips ---

TEST(JpegWriter, StripsGiveTheBytesOfTheWholePicture) {
    // Noise over a gradient, odd in both directions.
    Picture picture = Gradient(301, 203);
    std::mt19937 random(3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.Pixel(x, y)[1] = static_cast<uint8_t>(random());
        }
    }
    const std::vector<uint8_t> whole = Encode(picture);
    ASSERT_FALSE(whole.empty());
    for (int strip : {1, 5, 15, 16, 17, 64, 202}) {
        SCOPED_TRACE("strips of " + std::to_string(strip) + " rows");
        MemorySink sink;
        JpegWriter writer(sink);
        ASSERT_TRUE(writer.Begin(picture.width, picture.height));
        for (int y = 0; y < picture.height; y += strip) {
            // Each strip in a buffer of its own that is gone after the call, as a composition
            // strip is reused: the encoder must not keep pointers into it (AddressSanitizer
            // watches the library's reads in the native build).
            const int rows = std::min(strip, picture.height - y);
            std::vector<uint8_t> buffer(picture.Row(y), picture.Row(y) + rows * picture.stride);
            ASSERT_TRUE(writer.WriteRows(buffer.data(), picture.stride, rows));
        }
        ASSERT_TRUE(writer.Finish()) << writer.Error();
        EXPECT_TRUE(sink.bytes == whole);
    }
}

TEST(JpegWriter, UnusedByteAndRowPaddingAreNotRead) {
    // The same pixels with other junk beside them, and the row layout of a 4-byte-wide stride.
    const std::vector<uint8_t> plain = Encode(Gradient(37, 23, 0, 0x00));
    EXPECT_TRUE(Encode(Gradient(37, 23, 0, 0xFF)) == plain);
    EXPECT_TRUE(Encode(Gradient(37, 23, 20, 0x5A)) == plain);
}

// --- Failures ---

// Takes `allowed` bytes, then fails (or throws) and counts any call that comes after that.
class FailingSink : public IJpegSink {
public:
    FailingSink(size_t allowedBytes, bool throws) : allowed(allowedBytes), throwing(throws) {}
    bool Write(const uint8_t*, size_t size) override {
        if (failed) {
            ++callsAfterFailure;
        }
        if (taken + size > allowed) {
            failed = true;
            if (throwing) {
                throw std::runtime_error("the stream is gone");
            }
            return false;
        }
        taken += size;
        return true;
    }
    size_t allowed;
    bool throwing;
    size_t taken = 0;
    bool failed = false;
    int callsAfterFailure = 0;
};

TEST(JpegWriter, FailuresEndTheEncodingAndAreReported) {
    const Picture small = Gradient(40, 30);
    const Picture noise = Noise(1024, 512, 11);  // well over the 64 KiB buffer as JPEG
    const auto all = [](JpegWriter& writer, const Picture& picture) {
        return writer.Begin(picture.width, picture.height) &&
               writer.WriteRows(picture.bytes.data(), picture.stride, picture.height) &&
               writer.Finish();
    };
    const struct {
        const char* name;
        size_t sinkTakes;
        bool sinkThrows;
        std::function<bool(JpegWriter&)> run;
    } cases[] = {
        // The sink fails: at the end (a small picture fits the buffer), in the middle of the
        // rows, or by throwing.
        {"disk full at the end", 100, false, [&](JpegWriter& w) { return all(w, small); }},
        {"disk full among the rows", 200000, false, [&](JpegWriter& w) { return all(w, noise); }},
        {"sink throws", 0, true, [&](JpegWriter& w) { return all(w, noise); }},
        // libjpeg's own errors, through its error_exit.
        {"wider than JPEG allows", ~size_t{0}, false,
         [&](JpegWriter& w) { return w.Begin(70000, 1); }},
        {"finished before the last row", ~size_t{0}, false,
         [&](JpegWriter& w) {
             return w.Begin(small.width, small.height) &&
                    w.WriteRows(small.bytes.data(), small.stride, small.height - 1) && w.Finish();
         }},
        // Wrong use.
        {"empty picture", ~size_t{0}, false, [&](JpegWriter& w) { return w.Begin(10, 0); }},
        {"more rows than the picture has", ~size_t{0}, false,
         [&](JpegWriter& w) {
             return w.Begin(small.width, small.height - 1) &&
                    w.WriteRows(small.bytes.data(), small.stride, small.height);
         }},
        {"stride shorter than a row", ~size_t{0}, false,
         [&](JpegWriter& w) {
             return w.Begin(small.width, small.height) &&
                    w.WriteRows(small.bytes.data(), small.stride - 4, small.height);
         }},
        {"rows before the picture", ~size_t{0}, false,
         [&](JpegWriter& w) { return w.WriteRows(small.bytes.data(), small.stride, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FailingSink sink(c.sinkTakes, c.sinkThrows);
        JpegWriter writer(sink);
        EXPECT_FALSE(c.run(writer));
        EXPECT_TRUE(writer.Failed());
        EXPECT_STRNE(writer.Error(), "");
        // Once failed, always failed, and the sink hears nothing more.
        EXPECT_FALSE(writer.WriteRows(small.bytes.data(), small.stride, 1));
        EXPECT_FALSE(writer.Finish());
        EXPECT_EQ(sink.callsAfterFailure, 0);
    }
}

// --- Files ---

TEST(JpegFileSink, WritesTheJpegIntoAFile) {
    const Picture picture = Gradient(120, 80);
    const std::vector<uint8_t> expected = Encode(picture);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "snapwick-jpeg-writer-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A name beyond the ANSI code page: the file is opened by its wide name on Windows.
    const std::filesystem::path path = folder / std::filesystem::path(u8"bild-\u00e4\u4e2d.jpg");
    {
        JpegFileSink sink(path);
        ASSERT_TRUE(sink.IsOpen());
        ASSERT_TRUE(
            WriteJpeg(sink, picture.bytes.data(), picture.stride, picture.width, picture.height));
        ASSERT_TRUE(sink.Close());
    }
    // Listed by its own name (a name through the ANSI code page would have lost characters).
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::filesystem::path>{path.filename()});
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == expected);
    file.close();
    std::filesystem::remove_all(folder);
}

TEST(JpegFileSink, AFileThatCannotBeWrittenFails) {
    const Picture picture = Noise(256, 256, 5);
    std::vector<std::filesystem::path> paths = {std::filesystem::temp_directory_path() /
                                                "snapwick-no-such-folder" / "picture.jpg"};
#ifndef _WIN32
    // A device that is always full, as a disk can be.
    paths.push_back("/dev/full");
#endif
    for (const std::filesystem::path& path : paths) {
        SCOPED_TRACE(path.string());
        JpegFileSink sink(path);
        const bool written =
            WriteJpeg(sink, picture.bytes.data(), picture.stride, picture.width, picture.height);
        EXPECT_FALSE(written && sink.Close());
    }
}

}  // namespace
}  // namespace canvas_test
