#pragma once

#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/PlatformError.h"
#include "platform/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace korvane::platform {

// What the host's shop framework asks of a scanning plug-in: a controller to show,
// and a scan that reports each code's data (or an error) until stopped.
class ScanCodePlugin {
public:
    using ResultHandler = std::function<void(const std::string* data, const PlatformError* error)>;

    virtual ~ScanCodePlugin() = default;
    virtual std::shared_ptr<ViewController> viewController() = 0;
    virtual void scan(ResultHandler handler) = 0;
    virtual void stop() = 0;
};

// A screen-sized window that presents one controller: it loads its view, fills the
// window with it, drives appearance, rotation and layout, delivers taps, and draws
// everything into a picture. The status bar's 20 points are the top layout guide in
// portrait. Main thread only.
class HostWindow {
public:
    static std::unique_ptr<HostWindow> create(Size size, InterfaceOrientation orientation);

    Size size() const { return root_->bounds().size; }
    InterfaceOrientation orientation() const { return orientation_; }
    const std::shared_ptr<View>& rootView() const { return root_; }
    const std::shared_ptr<ViewController>& presentedController() const { return presented_; }

    // Replaces the presented controller (which disappears first).
    void present(std::shared_ptr<ViewController> controller);
    void dismiss();
    // Turns the window: the controller hears of the rotation, its view takes the new
    // size (the sides swap between portrait and landscape) and is laid out again.
    void rotate(InterfaceOrientation orientation);
    // Runs the main loop until idle, then lays out.
    void runLoop();
    void layout();

    // A single tap at a point of the window: touchesBegan and touchesEnded on the
    // view under it. False when no view is there.
    bool tap(Point point);

    // The window drawn at one pixel per point.
    std::shared_ptr<Image> snapshot() const;
    bool snapshotToPng(const std::string& path) const;

private:
    HostWindow(Size size, InterfaceOrientation orientation);
    void placeGuides();

    std::shared_ptr<View> root_;
    InterfaceOrientation orientation_;
    std::shared_ptr<ViewController> presented_;
};

} // namespace korvane::platform
