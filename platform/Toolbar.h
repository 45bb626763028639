#pragma once

#include "platform/View.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane::platform {

// An item of a toolbar: a titled button, or a flexible space that takes an equal
// share of the room left.
class BarButtonItem {
public:
    enum class Style { plain, done };
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style, Action action);
    static std::shared_ptr<BarButtonItem> flexibleSpace();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    Style style() const { return style_; }
    bool isFlexibleSpace() const { return flexible_; }
    // What a tap on the item does.
    void press();

private:
    BarButtonItem() = default;

    std::string title_;
    Style style_ = Style::plain;
    bool flexible_ = false;
    Action action_;
};

// A bar of items laid out from the left, 8 points apart and from the edges; a tap
// on a titled item presses it.
class Toolbar : public View {
public:
    static constexpr double defaultHeight = 44;
    static std::shared_ptr<Toolbar> create(const Rect& frame = {});

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated);
    // Where each item lies in the toolbar now (flexible spaces included).
    std::vector<Rect> itemFrames() const;

    Size intrinsicContentSize() const override { return {-1, defaultHeight}; }
    void draw(Canvas& canvas, const Rect& bounds) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

protected:
    friend class View;
    Toolbar() = default;

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
};

} // namespace korvane::platform
