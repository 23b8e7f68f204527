// A picture to upload whose bytes are known to the test and differ from one offset to the next,
// so that a lost, repeated or shifted block shows in the body the server received.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "sharing/upload_worker.h"

namespace sharing_win_test {

class MemoryPicture : public IUploadPicture {
public:
    explicit MemoryPicture(size_t size) {
        for (size_t i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
        }
    }
    uint64_t Length() const override { return bytes.size(); }
    size_t Read(uint8_t* buffer, size_t size) override {
        const size_t n = std::min(size, bytes.size() - position);
        std::copy_n(bytes.data() + position, n, buffer);
        position += n;
        return n;
    }

    std::string bytes;
    size_t position = 0;
};

}  // namespace sharing_win_test
