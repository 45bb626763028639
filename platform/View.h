#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Layer.h"
#include "platform/LayoutConstraint.h"

#include <memory>
#include <vector>

namespace korvane::platform {

class View;
class ViewController;
class GestureRecognizer;

// One finger on the screen, in window coordinates.
struct Touch {
    Point windowLocation;
    int tapCount = 1;

    Point locationInView(const View& view) const;
};

// How a view whose autoresizing mask is turned into constraints follows its
// superview's size: a flexible side grows and shrinks by as much as the superview's.
enum AutoresizingMask : unsigned { autoresizingNone = 0, flexibleWidth = 2, flexibleHeight = 16 };

struct EdgeInsets {
    double top = 8, left = 8, bottom = 8, right = 8;
};

// A rectangle of the interface in a tree, drawn by its layer. Created through
// create() (or a subclass's), since the layer draws through a weak reference to the
// view. Views belong to the main thread.
class View : public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> create(const Rect& frame = {});
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::shared_ptr<Layer>& layer() const { return layer_; }

    const Rect& frame() const { return layer_->frame(); }
    void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    Point center() const { return {frame().midX(), frame().midY()}; }
    const std::optional<Color>& backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(std::optional<Color> color) { layer_->setBackgroundColor(color); }
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    bool isUserInteractionEnabled() const { return interactive_; }
    void setUserInteractionEnabled(bool enabled) { interactive_ = enabled; }
    const EdgeInsets& layoutMargins() const { return margins_; }
    void setLayoutMargins(const EdgeInsets& margins) { margins_ = margins; }

    // Subviews, the last on top; their layers follow the same order.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    // Takes the view from its old superview first; a view cannot hold itself or an
    // ancestor (false).
    bool addSubview(const std::shared_ptr<View>& view);
    bool insertSubview(const std::shared_ptr<View>& view, size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOf(const View& view) const;

    // Constraints this view holds (see resolveConstraints).
    bool translatesAutoresizingMaskIntoConstraints() const { return autoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) { autoresizing_ = translates; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(std::shared_ptr<LayoutConstraint> constraint);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    // The size the content asks for; a negative side asks for nothing.
    virtual Size intrinsicContentSize() const { return {-1, -1}; }

    // Layout: resolves this view's constraints, lays out the view (layoutSubviews)
    // and then its subviews, and tells the owning controller. It always runs, since a
    // constraint's constant may change without the view hearing of it; needsLayout()
    // only says whether anything the view knows of changed since.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}

    // Drawing: the layer calls draw() with the view's bounds whenever it renders.
    void setNeedsDisplay() { ++displayRequests_; }
    int displayRequestCount() const { return displayRequests_; }
    virtual void draw(Canvas&, const Rect&) {}

    // Coordinates, ignoring transforms.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    // The deepest visible, interactive view under a point of this view's coordinates.
    std::shared_ptr<View> hitTest(Point point);

    // Touches reach the view under them and, unhandled, go to the next responder: the
    // controller whose view this is, else the superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    std::shared_ptr<ViewController> owningController() const { return controller_.lock(); }

protected:
    View();
    // Connects the layer's drawing to the view; every create() calls it once.
    void attachLayer();
    template <typename T, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        std::shared_ptr<T> view(new T(std::forward<Args>(args)...));
        view->attachLayer();
        return view;
    }

private:
    friend class ViewController;

    const std::shared_ptr<Layer> layer_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<ViewController> controller_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    EdgeInsets margins_;
    bool interactive_ = true;
    bool autoresizing_ = true;
    unsigned autoresizingMask_ = autoresizingNone;
    bool needsLayout_ = true;
    int displayRequests_ = 0;
};

} // namespace korvane::platform
