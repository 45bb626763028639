#pragma once

#include "platform/Application.h"
#include "platform/View.h"

#include <memory>
#include <vector>

namespace korvane::platform {

// A view that marks where the controller's content may begin or end (below the
// status bar, above a tab bar). Its frame lies in the controller's view's
// coordinates; constraints name its top and bottom.
class LayoutGuide : public View {
public:
    static std::shared_ptr<LayoutGuide> create() { return make<LayoutGuide>(); }
    double length() const { return length_; }

private:
    friend class View;
    friend class ViewController;
    LayoutGuide() { setUserInteractionEnabled(false); }
    double length_ = 0;
};

// Owns a view that it loads when first asked for, hears of its view's life and
// layout, and holds child controllers. Subclasses override the hooks; each base hook
// does nothing unless said. Main thread only.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    static std::shared_ptr<ViewController> create() { return std::shared_ptr<ViewController>(new ViewController()); }
    virtual ~ViewController() = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Loads the view on first use: loadView(), then viewDidLoad().
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Hooks of the view's life.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void viewDidLayoutSubviews() {}
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation, double) {}
    virtual void viewWillTransitionToSize(Size) {}
    // A bit per interface orientation (1 << orientation); all four by default.
    virtual unsigned supportedInterfaceOrientations() const { return 30; }
    virtual bool shouldAutorotate() const { return true; }
    // Touches the view did not handle; by default they go on to the view's superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);

    // Appearance, as a window or a container drives it; reaches the children too.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return visible_; }

    // Containment: adding tells the child it will move (willMoveToParentViewController
    // with the parent); the caller then adds its view and calls
    // didMoveToParentViewController. Removing tells it it did move (to null); the
    // caller first calls willMoveToParentViewController(null).
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>&) {}

    // Guides at the top and bottom of the view, of the lengths the window gives.
    const std::shared_ptr<LayoutGuide>& topLayoutGuide() const { return topGuide_; }
    const std::shared_ptr<LayoutGuide>& bottomLayoutGuide() const { return bottomGuide_; }
    void setLayoutGuideLengths(double top, double bottom);

protected:
    ViewController() = default;

private:
    friend class View;
    // Places the guides in the view's current bounds.
    void placeLayoutGuides();

    std::shared_ptr<View> view_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::weak_ptr<ViewController> parent_;
    const std::shared_ptr<LayoutGuide> topGuide_ = LayoutGuide::create();
    const std::shared_ptr<LayoutGuide> bottomGuide_ = LayoutGuide::create();
    bool loading_ = false;
    bool visible_ = false;
    bool appearing_ = false;
};

} // namespace korvane::platform
