/*
 * Keeps a tree of layers and paints it depth first. A parent owns its sublayers through shared
 * pointers and a child points back weakly, so the links form no ownership cycle. Insertion goes
 * through removal first, which keeps a layer under one parent at a time. Rendering brackets each
 * layer in save and restore, so its transform and alpha reach its sublayers but not its siblings.
 */
#include "platform/Layer.h"

#include <algorithm>

namespace korvane::platform {

std::shared_ptr<Layer> Layer::create() {
    // The constructor is protected, so make_shared cannot call it. Shared ownership is required,
    // because insertSublayer relies on weak_from_this.
    return std::shared_ptr<Layer>(new Layer());
}

bool Layer::isAncestorOrSelf(const Layer& layer) const {
    for (const Layer* at = this; at; ) {
        if (at == &layer)
            return true;
        const auto parent = at->superlayer_.lock();
        at = parent.get();
    }
    return false;
}

bool Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    return insertSublayer(layer, sublayers_.size());
}

bool Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    // Refusing the layer itself and its ancestors keeps the tree free of loops, which render would
    // follow without end.
    if (!layer || isAncestorOrSelf(*layer))
        return false;
    // The argument may refer to an element of the old parent's list, which the removal below
    // erases; this copy keeps the layer alive and reachable.
    const auto keep = layer;
    // Moving within this layer: the index counts the layers without it.
    const auto old = std::find(sublayers_.begin(), sublayers_.end(), keep);
    // Moving A in [A, B, C] to index 2 becomes index 1 once A is out, giving [B, A, C].
    if (old != sublayers_.end() && static_cast<size_t>(old - sublayers_.begin()) < index)
        --index;
    layer->removeFromSuperlayer();
    // An index past the end appends.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = weak_from_this();
    return true;
}

void Layer::removeFromSuperlayer() {
    const auto parent = superlayer_.lock();
    superlayer_.reset();
    if (!parent)
        return;
    auto& siblings = parent->sublayers_;
    // This may drop the last reference to the layer, so none of its members are touched
    // afterwards.
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const std::shared_ptr<Layer>& sibling) { return sibling.get() == this; }),
                   siblings.end());
}

void Layer::render(Canvas& canvas) const {
    if (hidden_ || opacity_ <= 0)
        return;
    canvas.save();
    const double halfWidth = frame_.size.width / 2, halfHeight = frame_.size.height / 2;
    // Moves the origin to the centre, applies the transform there and steps back, so drawing uses
    // coordinates that start at the layer's corner. A 40 by 20 frame at (10, 20) turns about (30,
    // 30).
    canvas.translate(frame_.origin.x + halfWidth, frame_.origin.y + halfHeight);
    canvas.concatTransform(transform_);
    canvas.translate(-halfWidth, -halfHeight);
    canvas.setAlpha(canvas.alpha() * opacity_);
    // Opacity multiplies down the tree; no group is formed, so overlapping sublayers
    // of a translucent layer show through each other.
    canvas.save();
    canvas.setBlendMode(BlendMode::normal);
    const Rect box = bounds();
    if (background_) {
        canvas.setFillColor(*background_);
        canvas.fillPath(Path::roundedRect(box, cornerRadius_));
    }
    renderOwnContent(canvas);
    if (contents_)
        canvas.drawImage(*contents_, box);
    if (drawer_)
        drawer_(canvas, box);
    // Drops whatever canvas state the own content or the drawer left behind before the sublayers
    // are drawn.
    canvas.restore();
    for (const auto& sublayer : sublayers_)
        sublayer->render(canvas);
    if (borderWidth_ > 0) {
        // Inside the bounds, as the platform draws borders.
        const double inset = borderWidth_ / 2;
        canvas.setStrokeColor(borderColor_);
        canvas.setLineWidth(borderWidth_);
        canvas.setBlendMode(BlendMode::normal);
        // A stroke straddles its path, so the path lies half a width inside: a border of 4 on a
        // box 100 wide runs along a rectangle at 2, 96 wide, and covers 0 to 4.
        canvas.strokePath(Path::roundedRect(
            makeRect(inset, inset, box.size.width - borderWidth_, box.size.height - borderWidth_),
            std::max(0.0, cornerRadius_ - inset)));
    }
    canvas.restore();
}

} // namespace korvane::platform
