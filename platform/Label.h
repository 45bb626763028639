#pragma once

#include "platform/View.h"

#include <string>

namespace korvane::platform {

enum class TextAlignment { left, center, right };

// Text in one font size; drawn as one box per character (see Canvas::drawTextBoxes),
// so tests read the text through the label rather than its pixels. Lines break at the
// width when the label may have more than one line.
class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many as the text needs.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    double preferredMaxLayoutWidth() const { return preferredWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    // Characters of the text, counted as UTF-8 code points.
    size_t characterCount() const;
    Size intrinsicContentSize() const override;
    void draw(Canvas& canvas, const Rect& bounds) override;

protected:
    friend class View;
    Label() = default;

private:
    double advance() const { return fontSize_ * 0.6; }
    double lineHeight() const { return fontSize_ * 1.2; }

    std::string text_;
    Color textColor_ = Color::black();
    double fontSize_ = 17;
    TextAlignment alignment_ = TextAlignment::left;
    int lines_ = 1;
    double preferredWidth_ = 0;
};

} // namespace korvane::platform
