#pragma once

#include "readers/twod/Counted.h"

#include <ostream>
#include <string>

namespace zxing {

// Decoded text as bytes.
class String : public Counted {
public:
    explicit String(std::string text) : text_(std::move(text)) {}
    // Empty, with capacity bytes reserved.
    explicit String(int capacity) { text_.reserve(size_t(capacity > 0 ? capacity : 0)); }

    const std::string& getText() const { return text_; }
    int size() const { return int(text_.size()); }
    int length() const { return int(text_.size()); }

    // The byte at i as a signed character; std::out_of_range beyond the text.
    int charAt(int i) const { return static_cast<signed char>(text_.at(size_t(i))); }
    // Bytes [start, end), without the pieces' character sets; std::out_of_range for a
    // start beyond the text, and the text's end for an end beyond it.
    Ref<String> substring(int start, int end) const {
        return Ref<String>(new String(text_.substr(size_t(start), size_t(end > start ? end - start : 0))));
    }
    Ref<String> substringFrom(int start) const { return Ref<String>(new String(text_.substr(size_t(start)))); }

private:
    std::string text_;
};

inline std::ostream& operator<<(std::ostream& out, const String& text) { return out << text.getText(); }

} // namespace zxing
