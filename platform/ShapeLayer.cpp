/*
 * Draws a path that running animations may replace for a while. Nothing ticks: an animation is
 * stored with its start time, and each drawing or query works out the current shape from the main
 * run loop's clock. The elapsed fraction goes through timingProgress() and then interpolate(), and
 * the layer's own path shows when no animation supplies a value.
 */
#include "platform/ShapeLayer.h"

#include "platform/MainRunLoop.h"

#include <algorithm>
#include <array>

namespace korvane::platform {

namespace {

// The control points of each timing curve from (0, 0) to (1, 1), by TimingFunction.
struct TimingCurve {
    double x1, y1, x2, y2;
};
// Indexed by the enumerator's number, so the rows have to keep the order of TimingFunction. The
// linear row is there to hold its place.
constexpr std::array<TimingCurve, 4> timingCurves{{
    {0, 0, 1, 1},          // linear (answered directly)
    {0.42, 0, 1, 1},       // easeIn
    {0, 0, 0.58, 1},       // easeOut
    {0.42, 0, 0.58, 1},    // easeInEaseOut
}};

// One coordinate of a cubic whose ends are fixed at 0 and 1, so the first end's term drops out and
// the last is just t cubed.
double bezier(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

Point lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

bool sameShape(const Path& a, const Path& b) {
    // Paths of different lengths also compare unequal, so interpolate() can index both lists with
    // one counter.
    return std::ranges::equal(a.elements(), b.elements(),
                              [](const Path::Element& x, const Path::Element& y) { return x.verb == y.verb; });
}

Path interpolate(const Path& from, const Path& to, double t) {
    // Shapes that do not match element by element cannot be blended, so the target shows from the
    // start.
    if (!sameShape(from, to))
        return to;
    Path path;
    path.setLineWidth(to.lineWidth());
    for (size_t i = 0; i < to.elements().size(); ++i) {
        const Path::Element& a = from.elements()[i];
        const Path::Element& b = to.elements()[i];
        switch (b.verb) {
        case Path::Verb::move:
            path.moveTo(lerp(a.points[0], b.points[0], t));
            break;
        case Path::Verb::line:
            path.lineTo(lerp(a.points[0], b.points[0], t));
            break;
        case Path::Verb::curve:
            path.curveTo(lerp(a.points[0], b.points[0], t), lerp(a.points[1], b.points[1], t),
                         lerp(a.points[2], b.points[2], t));
            break;
        case Path::Verb::close:
            path.close();
            break;
        }
    }
    return path;
}

} // namespace

double timingProgress(TimingFunction function, double fraction) {
    const TimingCurve& curve = timingCurves[static_cast<size_t>(function)];
    const double x = std::clamp(fraction, 0.0, 1.0);
    if (function == TimingFunction::linear)
        return x;
    // The curve's x grows with t, so halving finds the t of the fraction.
    double low = 0, high = 1;
    // Fifty halvings narrow t to about 1e-15. For easeIn, t = 0.5 gives x = 0.6575 and y = 0.5, so
    // half the progress is reached after about 66% of the time.
    for (int step = 0; step < 50; ++step) {
        const double mid = (low + high) / 2;
        (bezier(mid, curve.x1, curve.x2) < x ? low : high) = mid;
    }
    return bezier((low + high) / 2, curve.y1, curve.y2);
}

std::shared_ptr<ShapeLayer> ShapeLayer::create() {
    return std::shared_ptr<ShapeLayer>(new ShapeLayer());
}

void ShapeLayer::addAnimation(PathAnimation animation, const std::string& key) {
    // An animation added under a key already in use replaces the old one and goes to the end of
    // the list, where it takes precedence.
    std::erase_if(animations_, [&key](const Running& running) { return running.key == key; });
    animations_.push_back({key, std::move(animation), MainRunLoop::clock().nanoseconds()});
}

const PathAnimation* ShapeLayer::animationForKey(const std::string& key) const {
    const long long now = MainRunLoop::clock().nanoseconds();
    for (const Running& running : animations_) {
        if (running.key != key)
            continue;
        const bool ended = now >= running.beginNanoseconds + static_cast<long long>(running.animation.duration * 1e9);
        // An ended animation is reported as absent but not erased here. The pointer refers into
        // the layer's own list, so it must not be kept across an addAnimation() call.
        return ended && running.animation.removedOnCompletion ? nullptr : &running.animation;
    }
    return nullptr;
}

std::optional<Path> ShapeLayer::valueNow(const Running& running, long long now) const {
    const PathAnimation& animation = running.animation;
    const double elapsed = (now - running.beginNanoseconds) / 1e9;
    if (elapsed >= animation.duration) {
        const bool holds = !animation.removedOnCompletion &&
                           (animation.fillMode == FillMode::forwards || animation.fillMode == FillMode::both);
        // No value means the animation no longer affects the picture, and presentationPath() goes
        // on to the next one.
        return holds ? std::optional<Path>(animation.toValue) : std::nullopt;
    }
    const double fraction = animation.duration > 0 ? elapsed / animation.duration : 1;
    return interpolate(animation.fromValue, animation.toValue, timingProgress(animation.timingFunction, fraction));
}

Path ShapeLayer::presentationPath() const {
    const long long now = MainRunLoop::clock().nanoseconds();
    // Newest first: the latest animation that still has a value wins outright, without being
    // blended with earlier ones. All are measured against the same reading of the clock.
    for (auto it = animations_.rbegin(); it != animations_.rend(); ++it)
        if (auto value = valueNow(*it, now))
            return *value;
    return path_;
}

void ShapeLayer::renderOwnContent(Canvas& canvas) const {
    const Path shown = presentationPath();
    if (shown.isEmpty())
        return;
    if (fillColor_) {
        canvas.setFillColor(*fillColor_);
        canvas.fillPath(shown);
    }
    // The stroke goes over the fill, so its inner half stays visible. Its width is the layer's,
    // not the one stored in the path.
    if (strokeColor_ && lineWidth_ > 0) {
        canvas.setStrokeColor(*strokeColor_);
        canvas.setLineWidth(lineWidth_);
        canvas.strokePath(shown);
    }
}

} // namespace korvane::platform
