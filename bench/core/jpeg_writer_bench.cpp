// The JPEG writer on a 3840 x 2160 capture of noise at quality 90, the hardest picture for JPEG
// (every block busy), into memory: the whole picture in one call, and in strips of 256 rows as a
// composition that is made strip by strip hands it over. `bytes` is the JPEG's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "canvas/jpeg_writer.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr size_t kStride = kWidth * 4;

const std::vector<uint8_t>& NoisePicture() {
    static const std::vector<uint8_t> picture = [] {
        std::vector<uint8_t> bytes(kStride * kHeight);
        std::mt19937 random(21);
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(random());
        }
        return bytes;
    }();
    return picture;
}

// A memory stream that keeps its buffer from one picture to the next.
class MemorySink final : public IJpegSink {
public:
    bool Write(const uint8_t* bytes, size_t size) override {
        if (used + size > buffer.size()) {
            buffer.resize(std::max(buffer.size() * 2, used + size));
        }
        std::memcpy(buffer.data() + used, bytes, size);
        used += size;
        return true;
    }
    std::vector<uint8_t> buffer;
    size_t used = 0;
};

void JpegWriterNoise(benchmark::State& state) {
    const std::vector<uint8_t>& picture = NoisePicture();
    const int strip = static_cast<int>(state.range(0));
    MemorySink sink;
    for (auto _ : state) {
        sink.used = 0;
        JpegWriter writer(sink);
        bool written = writer.Begin(kWidth, kHeight);
        for (int y = 0; written && y < kHeight; y += strip) {
            written = writer.WriteRows(picture.data() + y * kStride, kStride,
                                       std::min(strip, kHeight - y));
        }
        if (!(written && writer.Finish())) {
            state.SkipWithError(writer.Error());
            return;
        }
        benchmark::DoNotOptimize(sink.buffer.data());
    }
    state.counters["bytes"] = static_cast<double>(sink.used);
}
BENCHMARK(JpegWriterNoise)->Arg(kHeight)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
