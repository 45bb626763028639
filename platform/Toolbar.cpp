/*
 * Estimates how wide each title is, lays titled items and flexible gaps out in a row, draws the
 * titles and turns touches into presses. Drawing and touch handling both take their rectangles
 * from itemFrames(), which works them out afresh from the current items and bounds, so what is
 * shown and what can be tapped agree. Frames and items run in parallel, one frame per item in the
 * same order.
 */
#include "platform/Toolbar.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace korvane::platform {

namespace {

constexpr double spacing = 8;
constexpr double itemFontSize = 17;

// Counts 0.6 of the font size per character: a title of four takes 4 * 17 * 0.6 = 40.8 points.
double titleWidth(const std::string& title) {
    return utf8CharacterCount(title) * itemFontSize * 0.6;
}

} // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style, Action action) {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->title_ = std::move(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->flexible_ = true;
    return item;
}

void BarButtonItem::press() {
    if (action_ && !flexible_)
        action_(*this);
}

std::shared_ptr<Toolbar> Toolbar::create(const Rect& frame) {
    auto toolbar = make<Toolbar>();
    toolbar->setFrame(frame);
    toolbar->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
    return toolbar;
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    // Nulls go here because the loops over items_ dereference each item unchecked.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    items_ = std::move(items);
    setNeedsDisplay();
}

std::vector<Rect> Toolbar::itemFrames() const {
    const Rect box = bounds();
    double fixed = spacing;
    size_t flexible = 0;
    for (const auto& item : items_) {
        if (item->isFlexibleSpace())
            ++flexible;
        else
            fixed += titleWidth(item->title()) + spacing;
    }
    // In a bar 320 wide, one title of 40.8 makes fixed 56.8, so two flexible spaces get 131.6
    // each. Titles too wide for the bar leave a share of 0.
    const double share = flexible ? std::max(0.0, box.size.width - fixed) / flexible : 0;
    std::vector<Rect> frames;
    double x = spacing;
    for (const auto& item : items_) {
        const double width = item->isFlexibleSpace() ? share : titleWidth(item->title());
        frames.push_back(makeRect(x, 0, width, box.size.height));
        // A flexible space adds no gap after itself, as in the sum above.
        x += width + (item->isFlexibleSpace() ? 0 : spacing);
    }
    return frames;
}

void Toolbar::draw(Canvas& canvas, const Rect&) {
    const auto frames = itemFrames();
    canvas.setFillColor(Color{0, 0.48, 1, 1});
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i]->isFlexibleSpace())
            canvas.drawTextBoxes(items_[i]->title(),
                                 makeRect(frames[i].origin.x, (frames[i].size.height - itemFontSize) / 2,
                                          frames[i].size.width, itemFontSize),
                                 itemFontSize);
}

void Toolbar::touchesEnded(const std::vector<Touch>& touches) {
    if (touches.empty())
        return;
    const Point at = touches.front().locationInView(*this);
    const auto frames = itemFrames();
    // A copy: the press may change the items.
    const auto items = items_;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]->isFlexibleSpace() && frames[i].contains(at)) {
            items[i]->press();
            return;
        }
}

} // namespace korvane::platform
