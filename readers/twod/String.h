#pragma once

#include "readers/twod/Counted.h"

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

private:
    std::string text_;
};

} // namespace zxing
