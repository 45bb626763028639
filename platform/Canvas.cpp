/*
 * Rasterises shapes, strokes, images and box text into an RGBA image, with a yes-or-no decision
 * per pixel centre. A drawing call moves its geometry into pixel space with the current transform,
 * marks the covered pixels of the clip in a bitmap, and blends the marked ones. Blend mode, alpha
 * and clip come from the current state, which save and restore keep on a stack. The image holds
 * plain colour while blending works on premultiplied values, so a pixel is converted on the way in
 * and again on the way out.
 */
#include "platform/Canvas.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>

namespace korvane::platform {

namespace {

// Colour channels already multiplied by the alpha: half-transparent red is {0.5, 0, 0, 0.5}.
struct Premultiplied {
    double r, g, b, a;
};

double luminance(double r, double g, double b) {
    return 0.3 * r + 0.59 * g + 0.11 * b;
}

// The backdrop's hue and saturation with the source's luminance, brought back into
// the colour cube along the grey axis.
void setLuminosity(double& r, double& g, double& b, double lum) {
    // The three weights add up to 1, so adding the same shift to all channels changes the
    // luminance by exactly that shift.
    const double shift = lum - luminance(r, g, b);
    r += shift, g += shift, b += shift;
    const double l = luminance(r, g, b);
    const double lo = std::min({r, g, b}), hi = std::max({r, g, b});
    // Scaling the distances from the luminance keeps it unchanged and brings the lowest channel to
    // 0. Pure blue taken to luminance 0.05 becomes (-0.06, -0.06, 0.94) and then about (0, 0,
    // 0.45). The channels start within 0 to 1 and so span at most 1, which means that no colour
    // needs both this correction and the next.
    if (lo < 0) {
        r = l + (r - l) * l / (l - lo), g = l + (g - l) * l / (l - lo), b = l + (b - l) * l / (l - lo);
    }
    if (hi > 1) {
        r = l + (r - l) * (1 - l) / (hi - l), g = l + (g - l) * (1 - l) / (hi - l), b = l + (b - l) * (1 - l) / (hi - l);
    }
}

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // The nearest point on the line, as a fraction of the way from a to b. Clamping it to the ends
    // gives strokes their round caps and joins; a segment of no length measures the distance to
    // its one point.
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

std::unique_ptr<Canvas> Canvas::create(std::shared_ptr<Image> target) {
    if (!target)
        return nullptr;
    return std::unique_ptr<Canvas>(new Canvas(std::move(target)));
}

Canvas::Canvas(std::shared_ptr<Image> target) : target_(std::move(target)) {
    state_.clipX0 = 0;
    state_.clipY0 = 0;
    state_.clipX1 = static_cast<int>(target_->width());
    state_.clipY1 = static_cast<int>(target_->height());
}

void Canvas::save() {
    saved_.push_back(state_);
}

void Canvas::restore() {
    // A restore without a matching save changes nothing.
    if (saved_.empty())
        return;
    state_ = saved_.back();
    saved_.pop_back();
}

void Canvas::concatTransform(const AffineTransform& transform) {
    state_.transform = transform.then(state_.transform);
}

void Canvas::clipToRect(const Rect& rect) {
    const Point corners[] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()},
                             {rect.minX(), rect.maxY()}};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Point corner : corners) {
        const Point p = state_.transform.apply(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Pixels whose centres lie inside.
    auto first = [](double edge) { return static_cast<int>(std::ceil(std::clamp(edge - 0.5, -1e9, 1e9))); };
    // Edges at 1.2 and 3.7 give start 1 and exclusive end 4, which are the pixels with centres
    // 1.5, 2.5 and 3.5. Taking the larger start and the smaller end means a clip can shrink but
    // not grow until it is restored.
    state_.clipX0 = std::max(state_.clipX0, first(minX));
    state_.clipY0 = std::max(state_.clipY0, first(minY));
    // The end never falls below the start, so a rectangle outside the clip leaves an empty clip
    // and not a negative width.
    state_.clipX1 = std::max(state_.clipX0, std::min(state_.clipX1, first(maxX)));
    state_.clipY1 = std::max(state_.clipY0, std::min(state_.clipY1, first(maxY)));
}

void Canvas::blendPixel(uint32_t x, uint32_t y, const Color& source) {
    uint8_t* pixel = target_->pixel(x, y);
    const double da = pixel[3] / 255.0;
    const Premultiplied d{pixel[0] / 255.0 * da, pixel[1] / 255.0 * da, pixel[2] / 255.0 * da, da};
    // The colour's own alpha and the canvas alpha multiply, so 0.5 with 0.5 blends at 0.25.
    const double sa = std::clamp(source.alpha * state_.alpha, 0.0, 1.0);
    const Premultiplied s{source.red * sa, source.green * sa, source.blue * sa, sa};
    Premultiplied out{};
    switch (state_.blend) {
    case BlendMode::normal:
        out = {s.r + d.r * (1 - sa), s.g + d.g * (1 - sa), s.b + d.b * (1 - sa), sa + da * (1 - sa)};
        break;
    case BlendMode::copy:
        out = s;
        break;
    case BlendMode::clear:
        break;
    case BlendMode::sourceIn:
        out = {s.r * da, s.g * da, s.b * da, sa * da};
        break;
    // The backdrop is kept in proportion to the source's alpha. Only covered pixels come here, so
    // the backdrop outside the shape stays as it was.
    case BlendMode::destinationIn:
        out = {d.r * sa, d.g * sa, d.b * sa, da * sa};
        break;
    case BlendMode::destinationOut:
        out = {d.r * (1 - sa), d.g * (1 - sa), d.b * (1 - sa), da * (1 - sa)};
        break;
    case BlendMode::multiply:
        // Over a transparent backdrop the source shows unchanged, and the product of the two
        // colours counts where both are present.
        out = {s.r * (1 - da) + d.r * (1 - sa) + s.r * d.r, s.g * (1 - da) + d.g * (1 - sa) + s.g * d.g,
               s.b * (1 - da) + d.b * (1 - sa) + s.b * d.b, sa + da * (1 - sa)};
        break;
    case BlendMode::luminosity: {
        // The backdrop's colour with the source's luminance where both are present.
        double r = da > 0 ? d.r / da : 0, g = da > 0 ? d.g / da : 0, b = da > 0 ? d.b / da : 0;
        setLuminosity(r, g, b, luminance(source.red, source.green, source.blue));
        const double both = sa * da;
        out = {s.r * (1 - da) + d.r * (1 - sa) + both * r, s.g * (1 - da) + d.g * (1 - sa) + both * g,
               s.b * (1 - da) + d.b * (1 - sa) + both * b, sa + da * (1 - sa)};
        break;
    }
    }
    // Back to plain colour by dividing by the alpha. A fully transparent result is stored as
    // zeros, which avoids dividing by zero.
    const double a = std::clamp(out.a, 0.0, 1.0);
    pixel[0] = a > 0 ? colorByte(out.r / a) : 0;
    pixel[1] = a > 0 ? colorByte(out.g / a) : 0;
    pixel[2] = a > 0 ? colorByte(out.b / a) : 0;
    pixel[3] = colorByte(a);
}

void Canvas::paint(const std::vector<bool>& coverage, const Color& color) {
    // The coverage must have been made under the clip that is current now, since its indexes are
    // turned back into pixels by this width. An empty clip gives an empty coverage, so the
    // divisions by the width are not reached.
    const int width = state_.clipX1 - state_.clipX0;
    for (size_t i = 0; i < coverage.size(); ++i)
        if (coverage[i])
            blendPixel(static_cast<uint32_t>(state_.clipX0 + static_cast<int>(i % width)),
                       static_cast<uint32_t>(state_.clipY0 + static_cast<int>(i / width)), color);
}

// Works row by row: finds where the outline's edges cross the line through the pixel centres,
// sorts those crossings by x, and marks the pixels in the gaps that the rule calls inside.
std::vector<bool> Canvas::fillCoverage(const std::vector<Path::Polyline>& lines, FillRule rule) const {
    const int width = state_.clipX1 - state_.clipX0, height = state_.clipY1 - state_.clipY0;
    std::vector<bool> coverage(size_t(std::max(width, 0)) * std::max(height, 0));
    struct Crossing {
        double x;
        int winding;
    };
    std::vector<Crossing> crossings;
    for (int row = 0; row < height; ++row) {
        const double y = state_.clipY0 + row + 0.5;
        crossings.clear();
        for (const Path::Polyline& line : lines) {
            // Every subpath is filled as if closed.
            const size_t n = line.points.size();
            for (size_t i = 0; i < n; ++i) {
                const Point a = line.points[i], b = line.points[(i + 1) % n];
                // Counting an end that lies exactly on the row as above it makes an outline that
                // passes through a corner cross once, not twice. Horizontal edges are skipped too,
                // so the division below has a non-zero divisor.
                if ((a.y <= y) == (b.y <= y))
                    continue;
                crossings.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1});
            }
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].winding;
            // Even-odd takes every other gap, while non-zero sums the edge directions. For two
            // nested squares drawn the same way round the sums are 1, 2, 1, so the middle is
            // filled; even-odd leaves it as a hole.
            const bool inside = rule == FillRule::evenOdd ? (i % 2 == 0) : winding != 0;
            if (!inside)
                continue;
            // Pixels whose centres lie between the two crossings.
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i].x - 0.5)) - state_.clipX0);
            // Both ends are rounded alike and the end is exclusive, so shapes that share an edge
            // neither overlap nor leave a gap: an edge at 2.5 gives pixel 2 to the shape on its
            // right.
            const int to = std::min(width, static_cast<int>(std::ceil(crossings[i + 1].x - 0.5)) - state_.clipX0);
            for (int x = from; x < to; ++x)
                coverage[size_t(row) * width + x] = true;
        }
    }
    return coverage;
}

void Canvas::fillRect(const Rect& rect) {
    fillPath(Path::rect(rect));
}

void Canvas::fillPath(const Path& path, FillRule rule) {
    Path placed = path;
    placed.transform(state_.transform);
    paint(fillCoverage(placed.flatten(), rule), state_.fill);
}

void Canvas::strokePath(const Path& path) {
    Path placed = path;
    placed.transform(state_.transform);
    // The width grows with the transform's scale (the mean of its two axes).
    const double scale = std::sqrt(std::abs(state_.transform.a * state_.transform.d - state_.transform.b * state_.transform.c));
    // A scale of 2 by 8 has the mean sqrt(16) = 4, so a line width of 3 paints 12 pixels wide and
    // half is 6.
    const double half = state_.lineWidth * scale / 2;
    const int width = state_.clipX1 - state_.clipX0, height = state_.clipY1 - state_.clipY0;
    // Coverage is gathered for all segments before painting, so a pixel where two of them meet is
    // blended once. Painting them one at a time would darken the joints of a translucent stroke.
    std::vector<bool> coverage(size_t(std::max(width, 0)) * std::max(height, 0));
    for (const Path::Polyline& line : placed.flatten()) {
        for (size_t i = 0; i < line.points.size(); ++i) {
            // The last point is paired with itself, so a line of one point still paints a dot. No
            // segment back to the first point is added here, unlike in filling.
            const Point a = line.points[i], b = line.points[std::min(i + 1, line.points.size() - 1)];
            // Only the segment's box, widened by half the line width and cut to the clip, is
            // tested.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - half)) - state_.clipX0);
            const int x1 = std::min(width, static_cast<int>(std::ceil(std::max(a.x, b.x) + half)) + 1 - state_.clipX0);
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - half)) - state_.clipY0);
            const int y1 = std::min(height, static_cast<int>(std::ceil(std::max(a.y, b.y) + half)) + 1 - state_.clipY0);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (distanceToSegment({state_.clipX0 + x + 0.5, state_.clipY0 + y + 0.5}, a, b) <= half)
                        coverage[size_t(y) * width + x] = true;
        }
    }
    paint(coverage, state_.stroke);
}

void Canvas::drawImage(const Image& image, const Rect& rect) {
    if (rect.isEmpty())
        return;
    // Each covered pixel looks up the source pixel under its centre.
    const AffineTransform toRect = state_.transform.inverted();
    Path outline = Path::rect(rect);
    outline.transform(state_.transform);
    const std::vector<bool> coverage = fillCoverage(outline.flatten(), FillRule::nonZero);
    const int width = state_.clipX1 - state_.clipX0;
    for (size_t i = 0; i < coverage.size(); ++i) {
        if (!coverage[i])
            continue;
        const int x = state_.clipX0 + static_cast<int>(i % width), y = state_.clipY0 + static_cast<int>(i / width);
        const Point p = toRect.apply({x + 0.5, y + 0.5});
        // The position inside the rectangle as fractions. With a 4-pixel image in a rectangle 8
        // wide at x 0 and no transform, pixel 5 has its centre at 5.5, so u is 0.6875 and source
        // column 2 is read.
        const double u = (p.x - rect.origin.x) / rect.size.width, v = (p.y - rect.origin.y) / rect.size.height;
        // Rounding at the rectangle's edges can push a fraction slightly out of range; the clamp
        // keeps the lookup inside the image.
        const auto sx = static_cast<uint32_t>(std::clamp(u * image.width(), 0.0, image.width() - 1.0));
        const auto sy = static_cast<uint32_t>(std::clamp(v * image.height(), 0.0, image.height() - 1.0));
        blendPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), image.colorAt(sx, sy));
    }
}

void Canvas::drawTextBoxes(const std::string& text, const Rect& rect, double fontSize) {
    // Boxes a little narrower than a character's advance, so neighbours stay apart.
    const double advance = fontSize * 0.6;
    // Counts characters, not bytes, and spaces too, so a space leaves a gap.
    size_t column = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes belong to the character before them.
        if (isUtf8Continuation(c))
            continue;
        const double x = rect.origin.x + column++ * advance;
        // The first character that does not fit whole ends the text. The small tolerance keeps
        // rounding from dropping the last one when the rectangle was sized to the text exactly.
        if (x + advance > rect.maxX() + 1e-9)
            break;
        if (c != ' ')
            fillRect(makeRect(x + advance * 0.1, rect.origin.y + fontSize * 0.2, advance * 0.8, fontSize * 0.7));
    }
}

} // namespace korvane::platform
