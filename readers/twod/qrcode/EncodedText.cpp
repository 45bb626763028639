#include "readers/twod/qrcode/EncodedText.h"

#include "readers/twod/qrcode/CharacterSetNames.h"

namespace zxing {

const std::vector<EncodingSegment>& encodingSegmentsOf(const String& text) {
    static const std::vector<EncodingSegment>& kNone = *new std::vector<EncodingSegment>;
    const auto* encoded = dynamic_cast<const EncodedString*>(&text);
    return encoded ? encoded->getSegments() : kNone;
}

void EncodedTextBuilder::append(const std::string& piece) {
    appendBytes(piece.data(), piece.size(), charset::kAscii);
}

void EncodedTextBuilder::appendWithEncoding(const std::string& piece, const std::string& charsetName) {
    appendBytes(piece.data(), piece.size(), charsetName);
}

void EncodedTextBuilder::appendBytes(const char* bytes, size_t count, const std::string& charsetName) {
    segments_.push_back({charsetName, text_.size(), text_.size() + count});
    text_.append(bytes, count);
}

void EncodedTextBuilder::appendChar(char c) {
    appendBytes(&c, 1, charset::kAscii);
}

} // namespace zxing
