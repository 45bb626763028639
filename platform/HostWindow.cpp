/*
 * Hosts one controller's view under a black root view and takes it through appearance, rotation,
 * layout, taps and drawing. present and rotate set the frame and guide lengths before they lay
 * out, so the layout pass works with the new values. snapshot draws the view tree as it stands, so
 * pending changes need runLoop or layout first.
 */
#include "platform/HostWindow.h"

#include "platform/Canvas.h"
#include "platform/MainRunLoop.h"

#include <cmath>

namespace korvane::platform {

namespace {

constexpr double statusBarHeight = 20;

bool isLandscape(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::landscapeLeft || orientation == InterfaceOrientation::landscapeRight;
}

} // namespace

std::unique_ptr<HostWindow> HostWindow::create(Size size, InterfaceOrientation orientation) {
    // Written as a negation so that NaN sides are refused too, not just zero and negative ones.
    if (!(size.width > 0 && size.height > 0))
        return nullptr;
    return std::unique_ptr<HostWindow>(new HostWindow(size, orientation));
}

HostWindow::HostWindow(Size size, InterfaceOrientation orientation)
    : root_(View::create(makeRect(0, 0, size.width, size.height))), orientation_(orientation) {
    root_->setBackgroundColor(Color::black());
}

void HostWindow::placeGuides() {
    if (presented_)
        presented_->setLayoutGuideLengths(isLandscape(orientation_) ? 0 : statusBarHeight, 0);
}

void HostWindow::present(std::shared_ptr<ViewController> controller) {
    // Comes before the null check, so presenting null empties the window.
    dismiss();
    if (!controller)
        return;
    presented_ = std::move(controller);
    const auto view = presented_->view();
    view->setFrame(root_->bounds());
    placeGuides();
    presented_->beginAppearanceTransition(true, false);
    root_->addSubview(view);
    layout();
    presented_->endAppearanceTransition();
}

void HostWindow::dismiss() {
    if (!presented_)
        return;
    // Emptied before the callbacks run, so presentedController() is already null while the
    // controller disappears; the local keeps it alive until the end.
    const auto leaving = std::move(presented_);
    presented_.reset();
    leaving->beginAppearanceTransition(false, false);
    if (leaving->isViewLoaded())
        leaving->view()->removeFromSuperview();
    leaving->endAppearanceTransition();
}

void HostWindow::rotate(InterfaceOrientation orientation) {
    if (orientation == orientation_)
        return;
    Size size = root_->bounds().size;
    // From 320 x 480 in portrait, landscapeLeft gives 480 x 320; going from landscapeLeft to
    // landscapeRight keeps the sides.
    if (isLandscape(orientation) != isLandscape(orientation_))
        size = {size.height, size.width};
    // Both calls come before orientation_ and the frames change, so the controller can still read
    // the old geometry from the window.
    if (presented_) {
        presented_->willRotateToInterfaceOrientation(orientation, 0.3);
        presented_->viewWillTransitionToSize(size);
    }
    orientation_ = orientation;
    root_->setFrame(makeRect(0, 0, size.width, size.height));
    if (presented_)
        presented_->view()->setFrame(root_->bounds());
    placeGuides();
    layout();
}

void HostWindow::runLoop() {
    MainRunLoop::runUntilIdle();
    layout();
}

void HostWindow::layout() {
    root_->layoutIfNeeded();
}

bool HostWindow::tap(Point point) {
    const auto hit = root_->hitTest(point);
    if (!hit)
        return false;
    const std::vector<Touch> touches{{point, 1}};
    hit->touchesBegan(touches);
    hit->touchesEnded(touches);
    return true;
}

std::shared_ptr<Image> HostWindow::snapshot() const {
    const Size size = root_->bounds().size;
    // Rounded up so that a fractional last point still gets a pixel: 320.5 becomes 321.
    auto image = Image::create(static_cast<uint32_t>(std::ceil(size.width)), static_cast<uint32_t>(std::ceil(size.height)));
    if (!image)
        return nullptr;
    auto canvas = Canvas::create(image);
    root_->layer()->render(*canvas);
    return image;
}

bool HostWindow::snapshotToPng(const std::string& path) const {
    const auto image = snapshot();
    return image && writePngImage(*image, path);
}

} // namespace korvane::platform
