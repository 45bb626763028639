/*
 * Keeps a tree of views in step with the tree of their layers, and carries layout, coordinates and
 * touches through it. A superview owns its subviews and they point back weakly, so joining or
 * leaving a tree changes the list, the back pointer and the layers together. Frames are stored in
 * the layer; a new size marks layout as needed and stretches flexible subviews. Layout runs from a
 * view down to its subviews, while unhandled touches climb towards the root.
 */
#include "platform/View.h"

#include "platform/GestureRecognizer.h"
#include "platform/ViewController.h"

#include <algorithm>

namespace korvane::platform {

namespace {

// The view's origin in the coordinates of its topmost ancestor.
Point rootOrigin(const View* view) {
    Point origin;
    // The topmost view's own frame origin is added too. A null view skips the loop, which is how
    // null stands for window coordinates in the conversions.
    for (std::shared_ptr<const View> at = view ? view->shared_from_this() : nullptr; at; at = at->superview()) {
        origin.x += at->frame().origin.x;
        origin.y += at->frame().origin.y;
    }
    return origin;
}

} // namespace

Point Touch::locationInView(const View& view) const {
    return view.convertPointFromView(windowLocation, nullptr);
}

std::shared_ptr<View> View::create(const Rect& frame) {
    auto view = make<View>();
    view->setFrame(frame);
    return view;
}

View::View() : layer_(Layer::create()) {}

void View::attachLayer() {
    // The view owns the layer and the layer keeps this closure, so a strong capture would keep
    // both alive for good. weak_from_this() is empty until a shared_ptr owns the view, so the
    // constructor cannot do this.
    layer_->setDrawer([weak = weak_from_this()](Canvas& canvas, const Rect& bounds) {
        if (const auto view = weak.lock())
            view->draw(canvas, bounds);
    });
}

void View::setFrame(const Rect& frame) {
    // Read before the layer takes the new frame, since the old size is stored nowhere else.
    const Size old = layer_->frame().size;
    layer_->setFrame(frame);
    if (frame.size == old)
        return;
    needsLayout_ = true;
    // Growing from 100 to 120 wide makes a flexibleWidth subview of 60 into one of 80; its origin
    // stays. The setFrame() call below passes the change on to deeper levels.
    const double grownWidth = frame.size.width - old.width, grownHeight = frame.size.height - old.height;
    for (const auto& subview : subviews_) {
        if (!subview->autoresizing_ || subview->autoresizingMask_ == autoresizingNone)
            continue;
        Rect resized = subview->frame();
        if (subview->autoresizingMask_ & flexibleWidth)
            resized.size.width += grownWidth;
        if (subview->autoresizingMask_ & flexibleHeight)
            resized.size.height += grownHeight;
        subview->setFrame(resized);
    }
}

bool View::isDescendantOf(const View& view) const {
    // Starts at the view itself, so a view counts as its own descendant; insertSubview() relies on
    // this to refuse adding a view to itself.
    for (std::shared_ptr<const View> at = shared_from_this(); at; at = at->superview())
        if (at.get() == &view)
            return true;
    return false;
}

bool View::addSubview(const std::shared_ptr<View>& view) {
    return insertSubview(view, subviews_.size());
}

bool View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    if (!view || isDescendantOf(*view))
        return false;
    // The argument may refer to an element of subviews_, which the removal below changes; the copy
    // also keeps the view alive meanwhile.
    const auto keep = view;
    // Moving within this view: the index counts the subviews without it.
    const auto old = std::find(subviews_.begin(), subviews_.end(), keep);
    // With A, B, C, moving A to index 2 becomes index 1 once A is out, giving B, A, C.
    if (old != subviews_.end() && static_cast<size_t>(old - subviews_.begin()) < index)
        --index;
    // Must precede the clamp and the layer search, which need both lists without this view.
    keep->removeFromSuperview();
    index = std::min(index, subviews_.size());
    // The layer goes below the layer of the subview it is put below, so that layers
    // added by hand (a camera preview) keep their places.
    const auto& sublayers = layer_->sublayers();
    size_t layerIndex = sublayers.size();
    if (index < subviews_.size())
        layerIndex = static_cast<size_t>(
            std::find(sublayers.begin(), sublayers.end(), subviews_[index]->layer()) - sublayers.begin());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superview_ = weak_from_this();
    layer_->insertSublayer(keep->layer(), layerIndex);
    needsLayout_ = true;
    return true;
}

void View::removeFromSuperview() {
    const auto parent = superview_.lock();
    superview_.reset();
    if (!parent)
        return;
    layer_->removeFromSuperlayer();
    // Erasing may release the last reference to this view, so it comes last and no member is used
    // after it.
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const std::shared_ptr<View>& sibling) { return sibling.get() == this; }),
                   siblings.end());
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this)
        insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this)
        insertSubview(view, 0);
}

void View::addConstraint(std::shared_ptr<LayoutConstraint> constraint) {
    if (!constraint)
        return;
    constraints_.push_back(std::move(constraint));
    needsLayout_ = true;
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    // Removes each occurrence, so a constraint added twice goes in one call.
    constraints_.erase(std::remove(constraints_.begin(), constraints_.end(), constraint), constraints_.end());
    needsLayout_ = true;
}

void View::layoutIfNeeded() {
    const auto controller = controller_.lock();
    // Guides come first, so that they match the current bounds when constraints are resolved.
    if (controller)
        controller->placeLayoutGuides();
    resolveConstraints(*this);
    layoutSubviews();
    // Cleared before the subviews and viewDidLayoutSubviews() run, so a request they make for this
    // view stays set.
    needsLayout_ = false;
    // A copy: layout may add or remove subviews.
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        subview->layoutIfNeeded();
    if (controller)
        controller->viewDidLayoutSubviews();
}

Point View::convertPointToView(Point point, const View* view) const {
    const Point from = rootOrigin(this);
    const Point to = rootOrigin(view);
    // With origins (30, 40) for this view and (10, 10) for the other, (5, 5) becomes (25, 35).
    return {point.x + from.x - to.x, point.y + from.y - to.y};
}

Point View::convertPointFromView(Point point, const View* view) const {
    const Point from = rootOrigin(view);
    const Point to = rootOrigin(this);
    return {point.x + from.x - to.x, point.y + from.y - to.y};
}

std::shared_ptr<View> View::hitTest(Point point) {
    // Bounds are checked before subviews, so the part of a subview that sticks out cannot be hit.
    if (isHidden() || !interactive_ || alpha() <= 0.01 || !bounds().contains(point))
        return nullptr;
    // Goes backwards because the last subview is on top.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const Point inside{point.x - (*it)->frame().origin.x, point.y - (*it)->frame().origin.y};
        if (auto hit = (*it)->hitTest(inside))
            return hit;
    }
    return shared_from_this();
}

void View::touchesBegan(const std::vector<Touch>& touches) {
    if (const auto controller = controller_.lock())
        controller->touchesBegan(touches);
    else if (const auto parent = superview())
        parent->touchesBegan(touches);
}

void View::touchesEnded(const std::vector<Touch>& touches) {
    if (const auto controller = controller_.lock())
        controller->touchesEnded(touches);
    else if (const auto parent = superview())
        parent->touchesEnded(touches);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer)
        return;
    recognizer->view_ = weak_from_this();
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // A recognizer not in this list is left alone, since its view_ may point to another view.
    const auto found = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (found == recognizers_.end())
        return;
    (*found)->view_.reset();
    recognizers_.erase(found);
}

} // namespace korvane::platform
