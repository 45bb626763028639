#pragma once

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvane::platform {

// A rectangle of the screen's picture in a tree: background, picture, custom
// drawing, sublayers and border, in that order, the sublayers in the order they were
// added (the last on top). Its transform turns it about its centre. Layers belong
// to the main thread.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    using Drawer = std::function<void(Canvas& canvas, const Rect& bounds)>;

    static std::shared_ptr<Layer> create();
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // In the superlayer's coordinates; bounds are the same size at the origin.
    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame) { frame_ = frame; }
    Rect bounds() const { return {{0, 0}, frame_.size}; }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) { transform_ = transform; }

    const std::optional<Color>& backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> color) { background_ = color; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color) { borderColor_ = color; }
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // Stretched over the bounds.
    const std::shared_ptr<Image>& contents() const { return contents_; }
    void setContents(std::shared_ptr<Image> image) { contents_ = std::move(image); }
    // Draws the layer's own content (a view's drawing) over its picture.
    void setDrawer(Drawer drawer) { drawer_ = std::move(drawer); }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    // Takes the layer from its old superlayer first; a layer cannot hold itself or an
    // ancestor (false).
    bool addSublayer(const std::shared_ptr<Layer>& layer);
    bool insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();

    // Draws the layer and its sublayers onto a canvas whose current coordinates are
    // those of the layer's superlayer.
    void render(Canvas& canvas) const;

protected:
    Layer() = default;
    // What a kind of layer shows of its own, between background and drawer.
    virtual void renderOwnContent(Canvas&) const {}

private:
    bool isAncestorOrSelf(const Layer& layer) const;

    Rect frame_;
    AffineTransform transform_;
    std::optional<Color> background_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    double opacity_ = 1;
    bool hidden_ = false;
    std::shared_ptr<Image> contents_;
    Drawer drawer_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
};

} // namespace korvane::platform
