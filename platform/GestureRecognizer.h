#pragma once

#include <functional>
#include <memory>

namespace korvane::platform {

class View;

// Recognizes a gesture on the view it is added to and calls its action at each
// step. Tests (and the window) drive the gesture.
class GestureRecognizer {
public:
    enum class State { possible, began, changed, ended, cancelled };

    virtual ~GestureRecognizer() = default;
    std::shared_ptr<View> view() const { return view_.lock(); }
    State state() const { return state_; }

protected:
    State state_ = State::possible;

private:
    friend class View;
    std::weak_ptr<View> view_;
};

// Two fingers moving apart or together: the scale since the gesture began (or since
// the action last set it back).
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using Action = std::function<void(PinchGestureRecognizer&)>;

    explicit PinchGestureRecognizer(Action action) : action_(std::move(action)) {}

    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    // One step of a pinch: the fingers are now scale apart (relative to the last
    // reset); calls the action when the recognizer is on a view.
    void pinch(double scale, State state) {
        scale_ = scale;
        state_ = state;
        if (action_ && view())
            action_(*this);
    }

private:
    Action action_;
    double scale_ = 1;
};

} // namespace korvane::platform
