#pragma once

#include "parser/StringRef.h"

#include <vector>

namespace korvane {

// The text of a machine-readable zone, cleaned up and split into lines. The lines
// point into the object's own copy of the text, so it is not copyable.
class MrzText {
public:
    MrzText() = default;
    MrzText(const MrzText&) = delete;
    MrzText& operator=(const MrzText&) = delete;
    MrzText(MrzText&&) = default;
    MrzText& operator=(MrzText&&) = default;

    // Keeps ASCII letters and digits, '<' and line feeds, upper-cased, and splits
    // at the line feeds; a line feed at the very end starts no further line.
    void assign(StringRef input);

    const std::vector<char>& text() const { return text_; }
    const std::vector<StringRef>& lines() const { return lines_; }

private:
    std::vector<char> text_;
    std::vector<StringRef> lines_;
};

}  // namespace korvane
