// The JPEG encoder of every picture that leaves the program: baseline JFIF, 4:2:0 chroma,
// quality 90 on every platform, written by libjpeg-turbo straight from the composition's own
// rows. Rows may come strip by strip as they are composed, so a big picture never has to be
// whole in memory beside a copy of the encoder's; the encoder keeps about 16 rows of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

// Where the JPEG's bytes go, in order.
class IJpegSink {
public:
    virtual ~IJpegSink() = default;
    // Takes the next `size` bytes (never 0). False when they could not be kept (a full disk, a
    // failing stream): the encoding then ends with failure and the sink is not called again.
    virtual bool Write(const uint8_t* bytes, size_t size) = 0;
};

// Encodes one picture. Its rows are 32-bit pixels in the byte order of a Windows 32-bit DIB
// (blue, green, red, unused), top row first; they are read in place and only during the call
// that hands them over. Any failure (wrong use, the library's own errors, a failing sink) ends
// the encoding: that call and every later one return false and Error() says why. Encoding
// throws nothing and never aborts.
class JpegWriter {
public:
    static constexpr int kQuality = 90;

    explicit JpegWriter(IJpegSink& sink);
    ~JpegWriter();
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    // Starts the picture and writes its headers; once per writer.
    bool Begin(int width, int height);
    // Encodes the next `count` rows, the first at `rows`, each `stride` bytes after the one
    // before (at least 4 x width). More rows than the picture has left is a failure.
    bool WriteRows(const uint8_t* rows, size_t stride, int count);
    // Writes the end of the picture after its last row and hands the sink its last bytes.
    bool Finish();

    bool Failed() const;
    // Why the encoding failed; empty before that.
    const char* Error() const;

    // The library's state, known to the encoder's own callbacks only.
    struct State;

private:
    std::unique_ptr<State> m_state;
};

// The whole picture in one call: Begin, all rows, Finish.
bool WriteJpeg(IJpegSink& sink, const uint8_t* pixels, size_t stride, int width, int height);

// A sink that writes a file, created or overwritten (a wide path on Windows).
class JpegFileSink final : public IJpegSink {
public:
    explicit JpegFileSink(const std::filesystem::path& path);
    // Whether the file could be created.
    bool IsOpen() const { return m_file.is_open(); }
    bool Write(const uint8_t* bytes, size_t size) override;
    // Hands the buffered bytes to the system and closes the file; false when any write failed.
    bool Close();

private:
    std::ofstream m_file;
};
