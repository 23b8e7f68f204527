// A picture to upload whose bytes are known to the test and differ from one offset to the next,
// so that a lost, repeated or shifted block shows in the body the server received. It can claim
// more or fewer bytes than it holds, as a broken stream would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "sharing/upload_worker.h"

namespace sharing_test {

class KnownBytesPicture : public IUploadPicture {
public:
    explicit KnownBytesPicture(size_t size, uint64_t claimedLength = ~uint64_t{0}) {
        for (size_t i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
        }
        length = claimedLength == ~uint64_t{0} ? size : claimedLength;
    }
    // Exactly these bytes, claiming `claimedLength`.
    KnownBytesPicture(std::string given, uint64_t claimedLength)
        : bytes(std::move(given)), length(claimedLength) {}
    uint64_t Length() const override { return length; }
    size_t Read(uint8_t* buffer, size_t size) override {
        const size_t n = std::min(size, bytes.size() - position);
        std::copy_n(bytes.data() + position, n, buffer);
        position += n;
        return n;
    }

    std::string bytes;
    uint64_t length = 0;
    size_t position = 0;
};

}  // namespace sharing_test
