#pragma once

#include "readers/twod/Array.h"

namespace zxing {

// Reads bit fields, most significant bit first, from a byte array.
class BitSource : public Counted {
public:
    explicit BitSource(ArrayRef<unsigned char> bytes) : bytes_(bytes) {}

    // False, nothing read, when n is outside 0..32 or fewer than n bits remain.
    bool readBits(int n, int& out);
    int available() const { return 8 * (bytes_.size() - byteOffset_) - bitOffset_; }
    // Steps back n bits, never before the first.
    void rewind(int n);

    int getByteOffset() const { return byteOffset_; }
    int getBitOffset() const { return bitOffset_; }

private:
    ArrayRef<unsigned char> bytes_;
    int byteOffset_ = 0;
    int bitOffset_ = 0;
};

} // namespace zxing
