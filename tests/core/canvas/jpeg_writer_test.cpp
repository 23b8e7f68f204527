// The JPEG encoder, judged by what it wrote, read back as jpeg_reading.h reads it.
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
#include "core/canvas/jpeg_reading.h"

namespace canvas_test {
namespace {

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
        const ChannelError error = Difference(picture, decoded, channel);
        // Quality 90 on smooth colour and block-aligned steps: measured 0.6 levels on average
        // and 3 at worst. Swapped channels, reversed rows or a wrong stride cost tens.
        EXPECT_LE(error.mean, 1.0) << names[channel];
        EXPECT_LE(error.worst, 6) << names[channel];
    }
}

// --- Quality ---

TEST(JpegWriter, QuantisationTablesAreTheStandardOnesAtQuality90) {
    const std::vector<uint8_t> jpeg = Encode(Noise(48, 32, 7));
    EXPECT_EQ(JpegQualities(jpeg), (std::array<int, 2>{90, 90}));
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
