#pragma once

#include "readers/twod/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zxing {

// One appended piece of decoded text and the character set it is in; offsets are bytes of the text.
struct EncodingSegment {
    std::string charset;
    uint64_t begin;
    uint64_t end;
    bool operator==(const EncodingSegment&) const = default;
};

// Decoded text as the symbol carried it, with the character set of every piece. Decoders hand it on
// as a zxing::String, so every reader of text keeps working; the segments travel with it.
class EncodedString : public String {
public:
    EncodedString(std::string text, std::vector<EncodingSegment> segments)
        : String(std::move(text)), segments_(std::move(segments)) {}

    const std::vector<EncodingSegment>& getSegments() const { return segments_; }

private:
    std::vector<EncodingSegment> segments_;
};

// The segments of a decoded text; empty for text without them.
const std::vector<EncodingSegment>& encodingSegmentsOf(const String& text);

// Collects decoded text piece by piece. Nothing is converted: every append records a segment, in text
// order, even when it names the set of the piece before or is empty.
class EncodedTextBuilder {
public:
    explicit EncodedTextBuilder(size_t capacity) { text_.reserve(capacity); }

    void append(const std::string& piece);
    void appendWithEncoding(const std::string& piece, const std::string& charsetName);
    void appendBytes(const char* bytes, size_t count, const std::string& charsetName);
    void appendChar(char c);

    const std::string& text() const { return text_; }
    const std::vector<EncodingSegment>& segments() const { return segments_; }
    Ref<String> build() const { return Ref<String>(new EncodedString(text_, segments_)); }

private:
    std::string text_;
    std::vector<EncodingSegment> segments_;
};

// Where an ECI designator switched the character set of the bytes that follow.
struct CharsetChange {
    size_t start;
    std::string charset;
};

// The bytes as plain text when they are ASCII and the symbol switched no character set; otherwise
// one piece per change, the bytes before the first one in `initialCharset`, the symbology's default.
Ref<String> textWithCharsetChanges(const std::string& bytes, const std::vector<CharsetChange>& changes,
                                   const std::string& initialCharset);

} // namespace zxing
