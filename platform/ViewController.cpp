/*
 * Loads a controller's view on first use and passes touches, appearance changes and layout guide
 * sizes on. The controller owns its view, and setView() keeps the weak link back by which the view
 * finds it for touches and layout. Appearance changes come as a pair: beginAppearanceTransition()
 * records the direction that endAppearanceTransition() then makes final.
 */
#include "platform/ViewController.h"

#include <algorithm>

namespace korvane::platform {

std::shared_ptr<View> ViewController::view() {
    // A viewDidLoad that asks for the view gets the one being loaded.
    if (!view_ && !loading_) {
        // While this is set, a nested view() call from loadView() returns view_ as it stands,
        // possibly null, instead of loading again.
        loading_ = true;
        loadView();
        if (!view_)
            setView(View::create(makeRect(0, 0, Application::screenBounds().width, Application::screenBounds().height)));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Otherwise the replaced view would go on sending touches and layout calls here.
    if (view_)
        view_->controller_.reset();
    view_ = std::move(view);
    if (view_)
        view_->controller_ = weak_from_this();
}

void ViewController::loadView() {
    setView(View::create(makeRect(0, 0, Application::screenBounds().width, Application::screenBounds().height)));
}

void ViewController::touchesBegan(const std::vector<Touch>& touches) {
    // Goes to the superview, since the view itself forwards touches here and would send them round
    // again.
    if (const auto parent = view_ ? view_->superview() : nullptr)
        parent->touchesBegan(touches);
}

void ViewController::touchesEnded(const std::vector<Touch>& touches) {
    if (const auto parent = view_ ? view_->superview() : nullptr)
        parent->touchesEnded(touches);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    appearing_ = appearing;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // Loops over a copy, so a callback may add or remove children.
    for (const auto& child : std::vector(children_))
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // Set before the callbacks, so they see the final state.
    visible_ = appearing_;
    if (appearing_)
        viewDidAppear(false);
    else
        viewDidDisappear(false);
    for (const auto& child : std::vector(children_))
        child->endAppearanceTransition();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this)
        return;
    if (child->parentViewController().get() == this)
        return;
    // Leaving the old parent first keeps a child in one children_ list at a time.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(shared_from_this());
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    const auto parent = parent_.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference; this one lasts through the callback below.
    const auto keep = shared_from_this();
    parent_.reset();
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    didMoveToParentViewController(nullptr);
}

void ViewController::setLayoutGuideLengths(double top, double bottom) {
    topGuide_->length_ = top;
    bottomGuide_->length_ = bottom;
    if (view_)
        view_->setNeedsLayout();
}

void ViewController::placeLayoutGuides() {
    const Rect bounds = view_ ? view_->bounds() : Rect{};
    topGuide_->setFrame(makeRect(0, 0, bounds.size.width, topGuide_->length_));
    // In a view 568 high, a bottom length of 44 puts the guide at y = 524.
    bottomGuide_->setFrame(
        makeRect(0, bounds.size.height - bottomGuide_->length_, bounds.size.width, bottomGuide_->length_));
}

} // namespace korvane::platform
