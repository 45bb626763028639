/*
 * Keeps a button's look per state and turns touches into actions. The enabled, highlighted and
 * selected flags reduce to one state, which picks the image and title for both drawing and sizing.
 * Changing a flag, image or title asks for a redraw. A touch sets the highlight and sends
 * touchDown; its end clears the highlight and, inside the bounds, sends touchUpInside.
 */
#include "platform/Button.h"

#include "platform/Utf8.h"

namespace korvane::platform {

namespace {

constexpr double titleFontSize = 15;

} // namespace

std::shared_ptr<Button> Button::create(const Rect& frame) {
    auto button = make<Button>();
    button->setFrame(frame);
    return button;
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
}

void Button::setSelected(bool selected) {
    selected_ = selected;
    setNeedsDisplay();
}

void Button::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

ControlState Button::state() const {
    if (!enabled_)
        return ControlState::disabled;
    if (highlighted_)
        return ControlState::highlighted;
    return selected_ ? ControlState::selected : ControlState::normal;
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    images_[state] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    const auto found = images_.find(state);
    // A null image stored for a state counts as missing and gives way to the normal one.
    if (found != images_.end() && found->second)
        return found->second;
    const auto normal = images_.find(ControlState::normal);
    return normal == images_.end() ? nullptr : normal->second;
}

void Button::setTitle(std::string title, ControlState state) {
    titles_[state] = std::move(title);
    setNeedsDisplay();
}

std::string Button::titleForState(ControlState state) const {
    const auto found = titles_.find(state);
    // Unlike a null image, an empty title stored for a state is used as it is and hides the normal
    // title.
    if (found != titles_.end())
        return found->second;
    const auto normal = titles_.find(ControlState::normal);
    return normal == titles_.end() ? std::string() : normal->second;
}

void Button::addTarget(ControlEvent event, Action action) {
    if (action)
        actions_.emplace_back(event, std::move(action));
}

void Button::sendActions(ControlEvent event) {
    // A copy: an action may add or remove targets.
    const auto actions = actions_;
    // Actions run in the order they were added, and one removed by an earlier action still runs
    // this time.
    for (const auto& [on, action] : actions)
        if (on == event)
            action();
}

Size Button::intrinsicContentSize() const {
    if (const auto image = currentImage())
        return {double(image->width()), double(image->height())};
    const std::string title = currentTitle();
    if (title.empty())
        return {-1, -1};
    // The same advance as drawTextBoxes uses, so the text just fits: five characters need 5 * 15 *
    // 0.6 = 45 by 18.
    return {utf8CharacterCount(title) * titleFontSize * 0.6, titleFontSize * 1.2};
}

void Button::draw(Canvas& canvas, const Rect& bounds) {
    if (const auto image = currentImage())
        canvas.drawImage(*image, bounds);
    const std::string title = currentTitle();
    if (!title.empty()) {
        canvas.setFillColor(Color::white());
        canvas.drawTextBoxes(title, bounds, titleFontSize);
    }
}

void Button::touchesBegan(const std::vector<Touch>&) {
    if (!enabled_)
        return;
    setHighlighted(true);
    sendActions(ControlEvent::touchDown);
}

void Button::touchesEnded(const std::vector<Touch>& touches) {
    if (!enabled_)
        return;
    // Cleared before the actions are sent, so they see the button without its highlight.
    setHighlighted(false);
    if (!touches.empty() && bounds().contains(touches.front().locationInView(*this)))
        sendActions(ControlEvent::touchUpInside);
}

} // namespace korvane::platform
