#pragma once

#include "platform/Color.h"
#include "platform/Layer.h"
#include "platform/Path.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane::platform {

enum class LineJoin { miter, round, bevel };
// The pace of an animation: the cubic timing curves of the platform.
enum class TimingFunction { linear, easeIn, easeOut, easeInEaseOut };
// What an animation shows outside its duration: removed shows the layer's own value;
// forwards keeps the end value afterwards (backwards only matters before a start in the
// future, which animations here never have).
enum class FillMode { removed, forwards, backwards, both };

// A shape layer's path changing from one outline to another over time. Outlines of the
// same elements move point by point; others jump to the end at once.
struct PathAnimation {
    Path fromValue;
    Path toValue;
    double duration = 0.25;
    TimingFunction timingFunction = TimingFunction::linear;
    FillMode fillMode = FillMode::removed;
    bool removedOnCompletion = true;
};

// The fraction of the change a timing curve has made at a fraction of the duration.
double timingProgress(TimingFunction function, double fraction);

// A layer that fills and then strokes a path of its own coordinates. Animations start
// when added, on the main run loop's clock, and are shown by presentationPath() and when
// the layer renders. Main thread.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> create();

    const Path& path() const { return path_; }
    void setPath(Path path) { path_ = std::move(path); }
    // Opaque black until set; nothing: no fill.
    const std::optional<Color>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> color) { fillColor_ = color; }
    // Nothing until set: no stroke.
    const std::optional<Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> color) { strokeColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    // Kept for the layer's users; the canvas always joins strokes round.
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join) { lineJoin_ = join; }

    // Replaces an animation under the same key.
    void addAnimation(PathAnimation animation, const std::string& key);
    // Null when there is none (also once a removed-on-completion animation has ended).
    const PathAnimation* animationForKey(const std::string& key) const;
    void removeAllAnimations() { animations_.clear(); }

    // The path as shown now: the latest animation's, else the layer's own.
    Path presentationPath() const;

protected:
    ShapeLayer() = default;
    void renderOwnContent(Canvas& canvas) const override;

private:
    struct Running {
        std::string key;
        PathAnimation animation;
        long long beginNanoseconds;
    };
    // The animation's value now, or nothing when it shows none.
    std::optional<Path> valueNow(const Running& running, long long now) const;

    Path path_;
    std::optional<Color> fillColor_ = Color::black();
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
    LineJoin lineJoin_ = LineJoin::miter;
    std::vector<Running> animations_;
};

} // namespace korvane::platform
