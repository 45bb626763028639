/*
 * Builds decoded text together with a list of byte ranges naming each piece's character set. Every
 * builder append ends in appendBytes, which keeps the ranges contiguous, and encodingSegmentsOf
 * reads them back from a plain String reference.
 */
#include "readers/twod/qrcode/EncodedText.h"

#include "readers/twod/qrcode/CharacterSetNames.h"

#include <algorithm>

namespace zxing {

const std::vector<EncodingSegment>& encodingSegmentsOf(const String& text) {
    // Allocated once and never destroyed, so the returned reference stays valid even during
    // program exit.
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
    // Recorded before the text grows: 3 bytes appended to a 2-byte text give the range 2 to 5, end
    // excluded.
    segments_.push_back({charsetName, text_.size(), text_.size() + count});
    text_.append(bytes, count);
}

void EncodedTextBuilder::appendChar(char c) {
    appendBytes(&c, 1, charset::kAscii);
}

Ref<String> textWithCharsetChanges(const std::string& bytes, const std::vector<CharsetChange>& changes,
                                   const std::string& initialCharset) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (changes.empty() && ascii)
        return Ref<String>(new String(bytes));
    EncodedTextBuilder builder(bytes.size());
    size_t begin = 0;
    std::string charset = initialCharset;
    // Changes must be ordered by start and lie within the bytes, or the unsigned subtractions
    // wrap. When two share a start, the later one wins.
    for (const auto& change : changes) {
        if (change.start > begin)
            builder.appendBytes(bytes.data() + begin, change.start - begin, charset);
        begin = change.start;
        charset = change.charset;
    }
    builder.appendBytes(bytes.data() + begin, bytes.size() - begin, charset);
    return builder.build();
}

} // namespace zxing
