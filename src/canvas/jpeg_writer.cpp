#include "canvas/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports its errors by calling error_exit, which must not return; ours jumps back to
// the setjmp of the JpegWriter call that is running. That jump leaves libjpeg's C frames and
// the callbacks below, so none of those frames may hold an object with a destructor at the
// point where the jump can happen, and no C++ exception may ever enter libjpeg's frames: the
// callbacks catch everything and turn it into the same jump.

namespace {

// The output buffer between libjpeg and the sink.
constexpr size_t kBufferSize = 64 * 1024;

enum class Phase { Idle, Started, Finished, Failed };

}  // namespace

struct JpegWriter::State {
    explicit State(IJpegSink& target) : sink(target), buffer(kBufferSize) {}

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf jump{};
    IJpegSink& sink;
    std::vector<uint8_t> buffer;
    Phase phase = Phase::Idle;
    bool created = false;  // cinfo holds libjpeg's memory
    int width = 0;
    char error[JMSG_LENGTH_MAX] = {};
};

namespace {

JpegWriter::State& StateOf(j_common_ptr cinfo) {
    return *static_cast<JpegWriter::State*>(cinfo->client_data);
}

[[noreturn]] void ExitWithError(j_common_ptr cinfo) noexcept {
    JpegWriter::State& state = StateOf(cinfo);
    (*cinfo->err->format_message)(cinfo, state.error);
    std::longjmp(state.jump, 1);
}

// A GUI program has no console: libjpeg's warnings and trace messages go nowhere.
void DropMessage(j_common_ptr) noexcept {}

// Hands `size` bytes of the buffer to the sink; a sink that fails or throws ends the encoding
// the way libjpeg's own file destination does, with a write error.
void HandToSink(j_compress_ptr cinfo, size_t size) noexcept {
    if (size == 0) {
        return;
    }
    JpegWriter::State& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
    bool written = false;
    try {
        written = state.sink.Write(state.buffer.data(), size);
    } catch (...) {
        written = false;
    }
    if (!written) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

void InitDestination(j_compress_ptr cinfo) noexcept {
    JpegWriter::State& state = StateOf(reinterpret_cast<j_common_ptr>(cinfo));
    cinfo->dest->next_output_byte = state.buffer.data();
    cinfo->dest->free_in_buffer = state.buffer.size();
}

// Called when the buffer is full, whatever free_in_buffer says.
boolean EmptyBuffer(j_compress_ptr cinfo) noexcept {
    HandToSink(cinfo, StateOf(reinterpret_cast<j_common_ptr>(cinfo)).buffer.size());
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) noexcept {
    const size_t filled =
        StateOf(reinterpret_cast<j_common_ptr>(cinfo)).buffer.size() - cinfo->dest->free_in_buffer;
    HandToSink(cinfo, filled);
}

}  // namespace

JpegWriter::JpegWriter(IJpegSink& sink) : m_state(std::make_unique<State>(sink)) {
    State& state = *m_state;
    state.cinfo.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = ExitWithError;
    state.errors.output_message = DropMessage;
    state.cinfo.client_data = &state;
    state.destination.init_destination = InitDestination;
    state.destination.empty_output_buffer = EmptyBuffer;
    state.destination.term_destination = TermDestination;
}

JpegWriter::~JpegWriter() {
    if (m_state->created) {
        jpeg_destroy_compress(&m_state->cinfo);
    }
}

bool JpegWriter::Failed() const {
    return m_state->phase == Phase::Failed;
}

const char* JpegWriter::Error() const {
    return m_state->error;
}

namespace {

// Ends the encoding after a failure; libjpeg's memory goes at once.
bool Fail(JpegWriter::State& state, const char* why) {
    if (why != nullptr) {
        std::snprintf(state.error, sizeof state.error, "%s", why);
    }
    if (state.created) {
        jpeg_destroy_compress(&state.cinfo);
        state.created = false;
    }
    state.phase = Phase::Failed;
    return false;
}

}  // namespace

bool JpegWriter::Begin(int width, int height) {
    State& state = *m_state;
    if (state.phase != Phase::Idle) {
        return state.phase == Phase::Failed ? false : Fail(state, "the picture was begun already");
    }
    if (width <= 0 || height <= 0) {
        return Fail(state, "the picture is empty");
    }
    if (setjmp(state.jump) != 0) {
        return Fail(state, nullptr);
    }
    jpeg_create_compress(&state.cinfo);
    state.created = true;
    state.cinfo.dest = &state.destination;
    state.cinfo.image_width = static_cast<JDIMENSION>(width);
    state.cinfo.image_height = static_cast<JDIMENSION>(height);
    state.cinfo.input_components = 4;
    state.cinfo.in_color_space = JCS_EXT_BGRX;
    // YCbCr with a JFIF header, the standard Huffman tables and the accurate integer DCT.
    jpeg_set_defaults(&state.cinfo);
    // Baseline: quantisation values that fit in 8 bits, one sequential scan.
    jpeg_set_quality(&state.cinfo, kQuality, TRUE);
    // 4:2:0: full-size luma, chroma halved in both directions.
    state.cinfo.comp_info[0].h_samp_factor = 2;
    state.cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        state.cinfo.comp_info[c].h_samp_factor = 1;
        state.cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Huffman tables fitted to the picture would need all of its coefficients in memory.
    state.cinfo.optimize_coding = FALSE;
    jpeg_start_compress(&state.cinfo, TRUE);
    state.width = width;
    state.phase = Phase::Started;
    return true;
}

bool JpegWriter::WriteRows(const uint8_t* rows, size_t stride, int count) {
    State& state = *m_state;
    if (state.phase != Phase::Started) {
        return state.phase == Phase::Failed ? false : Fail(state, "rows outside a picture");
    }
    const auto left = static_cast<int>(state.cinfo.image_height - state.cinfo.next_scanline);
    if (count < 0 || count > left) {
        return Fail(state, "more rows than the picture has");
    }
    if (count > 0 && (rows == nullptr || stride < static_cast<size_t>(state.width) * 4)) {
        return Fail(state, "rows shorter than the picture is wide");
    }
    if (setjmp(state.jump) != 0) {
        return Fail(state, nullptr);
    }
    // libjpeg converts the rows it is given at once, so they may go after the call.
    constexpr int kBatch = 16;
    JSAMPROW batch[kBatch];
    for (int done = 0; done < count;) {
        const int n = count - done < kBatch ? count - done : kBatch;
        for (int i = 0; i < n; ++i) {
            // libjpeg's row type is not const; it only reads them.
            batch[i] = const_cast<JSAMPROW>(rows + static_cast<size_t>(done + i) * stride);
        }
        const auto taken =
            static_cast<int>(jpeg_write_scanlines(&state.cinfo, batch, static_cast<JDIMENSION>(n)));
        // Only a suspending destination takes fewer, and this one never suspends.
        if (taken != n) {
            return Fail(state, "the encoder took fewer rows than it was given");
        }
        done += n;
    }
    return true;
}

bool JpegWriter::Finish() {
    State& state = *m_state;
    if (state.phase != Phase::Started) {
        return state.phase == Phase::Failed ? false : Fail(state, "no picture to finish");
    }
    if (setjmp(state.jump) != 0) {
        return Fail(state, nullptr);
    }
    // Missing rows are libjpeg's error too (too little data).
    jpeg_finish_compress(&state.cinfo);
    jpeg_destroy_compress(&state.cinfo);
    state.created = false;
    state.phase = Phase::Finished;
    return true;
}

bool WriteJpeg(IJpegSink& sink, const uint8_t* pixels, size_t stride, int width, int height) {
    JpegWriter writer(sink);
    return writer.Begin(width, height) && writer.WriteRows(pixels, stride, height) &&
           writer.Finish();
}

JpegFileSink::JpegFileSink(const std::filesystem::path& path)
    : m_file(path, std::ios::binary | std::ios::trunc) {}

bool JpegFileSink::Write(const uint8_t* bytes, size_t size) {
    m_file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return m_file.good();
}

bool JpegFileSink::Close() {
    if (!m_file.is_open()) {
        return false;
    }
    m_file.close();
    return !m_file.fail();
}
