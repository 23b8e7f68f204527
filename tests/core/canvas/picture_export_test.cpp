// The composed picture written as JPEG strip by strip: which strips are asked for, and the JPEG
// that comes out, read back for its size, its pixels and its quality.
#include "canvas/picture_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas/jpeg_reading.h"

namespace canvas_test {
namespace {

// Composes strips by copying them out of a known picture into a buffer that is overwritten by
// the next strip, as the platform's compose buffer is; can be told to fail at one strip.
class FakeStrips final : public IExportStrips {
public:
    FakeStrips(const Picture& source, int rows) : m_source(source), m_rows(rows) {}

    int MaxStripRows(int /*width*/, int /*height*/) const override { return m_rows; }

    const uint8_t* ComposeStrip(const Rect& strip, size_t& stride) override {
        asked.push_back(strip);
        if (static_cast<int>(asked.size()) == failAt) {
            return nullptr;
        }
        stride = static_cast<size_t>(strip.Width()) * 4 + 8;  // rows padded, as a buffer may be
        m_buffer.assign(stride * static_cast<size_t>(strip.Height()), 0x5A);
        for (int y = strip.top; y < strip.bottom; ++y) {
            std::copy_n(m_source.Row(y) + static_cast<size_t>(strip.left) * 4,
                        static_cast<size_t>(strip.Width()) * 4,
                        m_buffer.data() + static_cast<size_t>(y - strip.top) * stride);
        }
        return m_buffer.data();
    }

    std::vector<Rect> asked;
    int failAt = 0;  // the strip (from 1) that cannot be composed; 0: none

private:
    const Picture& m_source;
    int m_rows;
    std::vector<uint8_t> m_buffer;
};

class MemorySink final : public IJpegSink {
public:
    bool Write(const uint8_t* data, size_t size) override {
        if (failAfter >= 0 && bytes.size() + size > static_cast<size_t>(failAfter)) {
            return false;
        }
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
    std::vector<uint8_t> bytes;
    long failAfter = -1;  // fails once it would hold more than this; -1: never
};

// The part `area` of the picture, as a picture of its own.
Picture Part(const Picture& picture, const Rect& area) {
    Picture part(area.Width(), area.Height());
    for (int y = area.top; y < area.bottom; ++y) {
        std::copy_n(picture.Row(y) + static_cast<size_t>(area.left) * 4,
                    static_cast<size_t>(area.Width()) * 4,
                    part.bytes.data() + static_cast<size_t>(y - area.top) * part.stride);
    }
    return part;
}

std::string Describe(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

TEST(PictureExport, StripsCoverTheOutputOnceAndTheJpegIsItsPixelsAtQuality90) {
    const Picture picture = Gradient(320, 240);
    const Rect outputs[] = {{0, 0, 320, 240}, {37, 21, 291, 200}, {0, 239, 320, 240}};
    for (const Rect& output : outputs) {
        std::vector<uint8_t> first;
        for (int rows : {1, 15, 16, 64, 240, 100000}) {
            SCOPED_TRACE(Describe(output) + " in strips of " + std::to_string(rows));
            FakeStrips strips(picture, rows);
            MemorySink sink;
            ASSERT_EQ(WriteExportJpeg(output, strips, sink), ExportResult::Written);

            // Top to bottom, each strip the output's width and at most the rows allowed, each
            // row once.
            int next = output.top;
            for (const Rect& strip : strips.asked) {
                EXPECT_EQ(strip.left, output.left);
                EXPECT_EQ(strip.right, output.right);
                EXPECT_EQ(strip.top, next);
                EXPECT_GT(strip.Height(), 0);
                EXPECT_LE(strip.Height(), rows);
                next = strip.bottom;
            }
            EXPECT_EQ(next, output.bottom);

            // However it was cut, the same file.
            if (first.empty()) {
                first = sink.bytes;
            } else {
                EXPECT_TRUE(sink.bytes == first);
            }

            EXPECT_EQ(JpegQualities(sink.bytes), (std::array<int, 2>{90, 90}));
            Picture decoded(0, 0);
            ASSERT_TRUE(Decode(sink.bytes, decoded));
            ASSERT_EQ(decoded.width, output.Width());
            ASSERT_EQ(decoded.height, output.Height());
            const Picture expected = Part(picture, output);
            for (int channel = 0; channel < 3; ++channel) {
                const ChannelError error = Difference(expected, decoded, channel);
                // Measured: 0.6 on average, 3 at worst where the checkerboard's steps lie on the
                // JPEG blocks' edges, 16 where a crop moves them inside the blocks.
                EXPECT_LE(error.mean, 1.5) << "channel " << channel;
                EXPECT_LE(error.worst, 24) << "channel " << channel;
            }
        }
    }
}

TEST(PictureExport, NothingToWriteAndFailuresAreTold) {
    const Picture picture = Gradient(200, 150);
    const struct {
        const char* name;
        Rect output;
        int failAt;
        long sinkTakes;
        ExportResult result;
        size_t strips;  // asked for
    } cases[] = {
        {"empty crop", {50, 40, 150, 40}, 0, -1, ExportResult::Empty, 0},
        {"crop of no width", {50, 40, 50, 90}, 0, -1, ExportResult::Empty, 0},
        {"first strip fails", {0, 0, 200, 150}, 1, -1, ExportResult::ComposeFailed, 1},
        {"third strip fails", {0, 0, 200, 150}, 3, -1, ExportResult::ComposeFailed, 3},
        // The encoder hands its bytes on in blocks of 64 KiB, so a small picture's all come at
        // the end, after the last strip.
        {"the sink fails", {0, 0, 200, 150}, 0, 0, ExportResult::EncodeFailed, 5},
        {"wider than JPEG allows", {0, 0, 70000, 10}, 0, -1, ExportResult::EncodeFailed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStrips strips(picture, 32);
        strips.failAt = c.failAt;
        MemorySink sink;
        sink.failAfter = c.sinkTakes;
        EXPECT_EQ(WriteExportJpeg(c.output, strips, sink), c.result);
        // A failed strip ends the export: nothing below it is composed.
        EXPECT_EQ(strips.asked.size(), c.strips);
        if (c.result == ExportResult::Empty) {
            EXPECT_TRUE(sink.bytes.empty());
        }
    }
}

}  // namespace
}  // namespace canvas_test
