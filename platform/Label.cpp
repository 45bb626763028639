/*
 * Measures and paints text on a fixed grid, where a character advances by 0.6 and a line by 1.2 of
 * the font size whatever the glyph. The setters store a value and mark the view for redrawing, for
 * layout, or both. The intrinsic size breaks lines at the preferred width while drawing breaks
 * them at the actual bounds, so the two line counts can differ when those widths do.
 */
#include "platform/Label.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>

namespace korvane::platform {

std::shared_ptr<Label> Label::create(const Rect& frame) {
    auto label = make<Label>();
    label->setFrame(frame);
    return label;
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
    setNeedsLayout();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setFontSize(double size) {
    fontSize_ = size;
    setNeedsDisplay();
    setNeedsLayout();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // A negative count is stored as 0, the value for no limit.
    lines_ = std::max(0, lines);
    setNeedsLayout();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    preferredWidth_ = width;
    setNeedsLayout();
}

size_t Label::characterCount() const {
    return utf8CharacterCount(text_);
}

Size Label::intrinsicContentSize() const {
    const double full = characterCount() * advance();
    if (full == 0)
        return {0, 0};
    // A preferred width of 0 means none is set, so the text is measured as one line.
    if (lines_ == 1 || preferredWidth_ <= 0)
        return {full, lineHeight()};
    // At font size 10 the advance is 6, so a preferred width of 50 holds 8 characters; 20
    // characters then need 3 lines and the size is 48 by 36. A width below one advance still takes
    // one character per line.
    const double perLine = std::max(1.0, std::floor(preferredWidth_ / advance()));
    double lines = std::ceil(characterCount() / perLine);
    if (lines_ > 0)
        lines = std::min<double>(lines, lines_);
    return {std::min(full, perLine * advance()), lines * lineHeight()};
}

void Label::draw(Canvas& canvas, const Rect& bounds) {
    const size_t count = characterCount();
    if (count == 0)
        return;
    // Whole characters per line, lines as many as allowed and as fit.
    const size_t perLine = lines_ == 1 ? count : std::max<size_t>(1, size_t(bounds.size.width / advance()));
    // Rounds up: 20 characters at 8 a line give (20 + 7) / 8 = 3 lines.
    size_t lines = (count + perLine - 1) / perLine;
    if (lines_ > 0)
        lines = std::min<size_t>(lines, size_t(lines_));
    const double textHeight = lines * lineHeight();
    canvas.setFillColor(textColor_);
    size_t start = 0;
    for (size_t line = 0; line < lines; ++line) {
        // The line's bytes: perLine code points from start.
        size_t end = start, taken = 0;
        // Takes a lead byte and then its continuation bytes, so a multi-byte character is not
        // split between lines.
        while (end < text_.size() && taken < perLine) {
            ++end;
            while (end < text_.size() && isUtf8Continuation(text_[end]))
                ++end;
            ++taken;
        }
        const double width = taken * advance();
        double x = 0;
        if (alignment_ == TextAlignment::center)
            x = (bounds.size.width - width) / 2;
        else if (alignment_ == TextAlignment::right)
            x = bounds.size.width - width;
        // The block of lines is centred as a whole: two lines of 12 in a height of 40 start at 8
        // and 20.
        const double y = (bounds.size.height - textHeight) / 2 + line * lineHeight();
        canvas.drawTextBoxes(text_.substr(start, end - start), makeRect(x, y, width, lineHeight()), fontSize_);
        start = end;
    }
}

} // namespace korvane::platform
