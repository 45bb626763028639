#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/String.h"

#include <string>

namespace zxing {

// What a decoder makes of a sampled symbol.
class DecoderResult : public Counted {
public:
    // Sequence fields -1 (not set).
    DecoderResult(ArrayRef<char> rawBytes, Ref<String> text, ArrayRef<ArrayRef<char>> byteSegments,
                  std::string ecLevel)
        : rawBytes_(std::move(rawBytes)), text_(std::move(text)), byteSegments_(std::move(byteSegments)),
          ecLevel_(std::move(ecLevel)), structuredAppendSequence_(-1), structuredAppendParity_(-1) {}
    // No byte segments (an empty array, not null), no level, sequence fields 0.
    DecoderResult(ArrayRef<char> rawBytes, Ref<String> text)
        : rawBytes_(std::move(rawBytes)), text_(std::move(text)), byteSegments_(new Array<ArrayRef<char>>()) {}

    ArrayRef<char> getRawBytes() const { return rawBytes_; }
    Ref<String> getText() const { return text_; }
    ArrayRef<ArrayRef<char>> getByteSegments() const { return byteSegments_; }
    const std::string& getECLevel() const { return ecLevel_; }

    int getStructuredAppendSequence() const { return structuredAppendSequence_; }
    int getStructuredAppendParity() const { return structuredAppendParity_; }
    void setStructuredAppend(int sequence, int parity) {
        structuredAppendSequence_ = sequence;
        structuredAppendParity_ = parity;
    }

    // Extra metadata of a decoder; null unless the decoder sets it.
    Ref<Counted> getOther() const { return other_; }
    void setOther(Ref<Counted> other) { other_ = std::move(other); }

private:
    ArrayRef<char> rawBytes_;
    Ref<String> text_;
    ArrayRef<ArrayRef<char>> byteSegments_;
    std::string ecLevel_;
    int structuredAppendSequence_ = 0;
    int structuredAppendParity_ = 0;
    Ref<Counted> other_;
};

} // namespace zxing
