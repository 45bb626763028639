#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/Path.h"

#include <memory>
#include <vector>

namespace korvane::platform {

enum class BlendMode { normal, copy, clear, multiply, luminosity, sourceIn, destinationIn, destinationOut };
enum class FillRule { nonZero, evenOdd };

// Draws into an RGBA image. A pixel belongs to a shape when its centre does: no
// anti-aliasing, so tests can name the exact pixels a drawing touches. Strokes have
// round joins and caps. Coordinates pass through the current transform; save() and
// restore() keep and bring back the transform, colours, line width, blend mode,
// alpha and clip.
class Canvas {
public:
    // Null when the target is null.
    static std::unique_ptr<Canvas> create(std::shared_ptr<Image> target);

    const std::shared_ptr<Image>& target() const { return target_; }

    void save();
    void restore();

    void concatTransform(const AffineTransform& transform);
    void translate(double x, double y) { concatTransform(AffineTransform::translation(x, y)); }
    void scale(double sx, double sy) { concatTransform(AffineTransform::scale(sx, sy)); }
    const AffineTransform& transform() const { return state_.transform; }

    void setFillColor(const Color& color) { state_.fill = color; }
    void setStrokeColor(const Color& color) { state_.stroke = color; }
    void setLineWidth(double width) { state_.lineWidth = width; }
    void setBlendMode(BlendMode mode) { state_.blend = mode; }
    // Multiplies the alpha of everything drawn.
    void setAlpha(double alpha) { state_.alpha = alpha; }
    double alpha() const { return state_.alpha; }
    // Narrows the clip to a rectangle (in current coordinates, its bounding box after
    // the transform).
    void clipToRect(const Rect& rect);

    void fillRect(const Rect& rect);
    void fillPath(const Path& path, FillRule rule = FillRule::nonZero);
    // At the canvas's line width (not the path's own).
    void strokePath(const Path& path);
    // The image scaled into the rectangle (nearest pixel).
    void drawImage(const Image& image, const Rect& rect);
    // Filled boxes standing for the characters of a text, one per character that is
    // not a space, at the given size, from the rectangle's top left.
    void drawTextBoxes(const std::string& text, const Rect& rect, double fontSize);

private:
    struct State {
        AffineTransform transform;
        Color fill = Color::black();
        Color stroke = Color::black();
        double lineWidth = 1;
        BlendMode blend = BlendMode::normal;
        double alpha = 1;
        // Pixel bounds, inclusive start, exclusive end.
        int clipX0, clipY0, clipX1, clipY1;
    };

    explicit Canvas(std::shared_ptr<Image> target);
    // Blends the colour into every pixel the coverage marks (coverage is the clip's
    // size, row-major, from the clip's top left).
    void paint(const std::vector<bool>& coverage, const Color& color);
    void blendPixel(uint32_t x, uint32_t y, const Color& source);
    std::vector<bool> fillCoverage(const std::vector<Path::Polyline>& lines, FillRule rule) const;

    std::shared_ptr<Image> target_;
    State state_;
    std::vector<State> saved_;
};

} // namespace korvane::platform
