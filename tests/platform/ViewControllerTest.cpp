/*
 * Drives view controllers, controls and drawing through a HostWindow, with no real screen. A
 * recording controller logs its hooks as strings, so the tests can compare the exact order in
 * which presenting, rotating, dismissing and tapping reach it. Buttons and pinches are also driven
 * directly. The last test draws a view tree to a PNG file and reads its pixels back through
 * libpng, independently of the platform's own image code.
 */
#include "platform/Button.h"
#include "platform/GestureRecognizer.h"
#include "platform/HostWindow.h"
#include "platform/Toolbar.h"

#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

namespace {

using namespace korvane::platform;

// Records its hooks; its view holds one button and takes unhandled touches.
class Recorder : public ViewController {
public:
    static std::shared_ptr<Recorder> create() { return std::shared_ptr<Recorder>(new Recorder()); }
    void viewDidLoad() override { log.push_back("load"); }
    void viewWillAppear(bool) override { log.push_back("willAppear"); }
    void viewDidAppear(bool) override { log.push_back("didAppear"); }
    void viewWillDisappear(bool) override { log.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { log.push_back("didDisappear"); }
    // The width is cut to an integer, so the entry tells which orientation the layout was made
    // for.
    void viewDidLayoutSubviews() override { log.push_back("layout " + std::to_string(int(view()->bounds().size.width))); }
    // The orientation is logged as its enum number; landscapeRight appears as 3.
    void willRotateToInterfaceOrientation(InterfaceOrientation o, double) override {
        log.push_back("rotate " + std::to_string(int(o)));
    }
    void willMoveToParentViewController(const std::shared_ptr<ViewController>& p) override {
        log.push_back(p ? "willMove" : "willMove null");
    }
    void didMoveToParentViewController(const std::shared_ptr<ViewController>& p) override {
        log.push_back(p ? "didMove" : "didMove null");
    }
    void touchesBegan(const std::vector<Touch>& touches) override {
        // The point is converted to the view's own coordinates before it is logged.
        const Point at = touches.front().locationInView(*view());
        log.push_back("touch " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
    }
    std::vector<std::string> log;
};

TEST(ViewController, LoadsLazilyAndHearsItsLifeFromTheWindow) {
    const auto controller = Recorder::create();
    EXPECT_FALSE(controller->isViewLoaded());
    const auto child = Recorder::create();
    // Adding the child sends it willMove but no didMove, so its log below has none.
    controller->addChildViewController(child);
    const auto window = HostWindow::create({320, 480}, InterfaceOrientation::portrait);
    window->present(controller);
    // The view is loaded before willAppear, and layout has finished by the time didAppear is
    // heard.
    EXPECT_EQ(controller->log, (std::vector<std::string>{"load", "willAppear", "layout 320", "didAppear"}));
    // The child hears the appearance calls through its parent, but has no load or layout entry
    // because its own view is never asked for.
    EXPECT_EQ(child->log, (std::vector<std::string>{"willMove", "willAppear", "didAppear"}));
    EXPECT_TRUE(controller->isVisible());

    controller->log.clear();
    window->rotate(InterfaceOrientation::landscapeRight);
    // The controller hears of the rotation before the layout, which already uses the new width of
    // 480.
    EXPECT_EQ(controller->log, (std::vector<std::string>{"rotate 3", "layout 480"}));
    EXPECT_EQ(window->size(), (Size{480, 320}));

    controller->log.clear();
    child->log.clear();
    // The child leaves before the dismissal, so it must hear only the end of the parenting and
    // neither of the disappear calls its former parent gets.
    child->removeFromParentViewController();
    window->dismiss();
    EXPECT_EQ(child->log, (std::vector<std::string>{"didMove null"}));
    EXPECT_EQ(controller->log, (std::vector<std::string>{"willDisappear", "didDisappear"}));
    // Dismissing also takes the view out of the window's tree, while the controller keeps it.
    EXPECT_EQ(controller->view()->superview(), nullptr);
}

TEST(ViewController, TapsReachControlsAndUnhandledTouchesTheController) {
    const auto controller = Recorder::create();
    const auto window = HostWindow::create({320, 480}, InterfaceOrientation::portrait);
    window->present(controller);
    const auto button = Button::create(makeRect(10, 10, 40, 40));
    controller->view()->addSubview(button);
    int clicks = 0;
    button->addTarget(ControlEvent::touchUpInside, [&] { ++clicks; });
    const auto bar = Toolbar::create(makeRect(0, 436, 320, 44));
    std::vector<std::string> pressed;
    bar->setItems({BarButtonItem::flexibleSpace(),
                   BarButtonItem::withTitle("Cancel", BarButtonItem::Style::plain,
                                            [&](BarButtonItem& item) { pressed.push_back(item.title()); })},
                  false);
    controller->view()->addSubview(bar);

    EXPECT_TRUE(window->tap({20, 20}));
    button->setEnabled(false);
    // A disabled button still takes the tap, so the call returns true, but the click count stays
    // at 1.
    EXPECT_TRUE(window->tap({20, 20}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isHighlighted());
    // The item sits at the right: 8 from the edge, 6 characters of 10.2 points.
    EXPECT_TRUE(window->tap({320 - 8 - 30, 450}));
    // This point is on the flexible space: the tap counts as taken, yet no item's action runs.
    EXPECT_TRUE(window->tap({100, 450}));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Cancel"}));
    // Drops the entries from presenting, so that only the next touch is compared.
    controller->log.clear();
    // No button or bar lies here, so the touch falls through to the controller.
    EXPECT_TRUE(window->tap({200, 300}));
    EXPECT_EQ(controller->log, (std::vector<std::string>{"touch 200,300"}));
    button->setHidden(true);
    // x = 400 is outside the 320 wide window, so nothing takes the tap.
    EXPECT_FALSE(window->tap({400, 20}));
}

TEST(ViewController, ButtonsShowTheImageOfTheirStateAndPinchesScale) {
    const auto button = Button::create();
    // Two separate images of equal size: the checks compare pointers, not pixels.
    const auto normal = Image::create(4, 4), pressed = Image::create(4, 4);
    button->setImage(normal, ControlState::normal);
    button->setImage(pressed, ControlState::highlighted);
    EXPECT_EQ(button->currentImage(), normal);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage(), pressed);
    button->setSelected(true);
    button->setHighlighted(false);
    EXPECT_EQ(button->currentImage(), normal) << "no selected image: the normal one";
    // With no title set, the button is as large as its image.
    EXPECT_EQ(button->intrinsicContentSize(), (Size{4, 4}));

    // The action multiplies in each step's scale and sets it back, as pinch-to-zoom does.
    double zoom = 2;
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](PinchGestureRecognizer& r) {
        zoom *= r.scale();
        r.setScale(1);
    });
    // A recognizer that is on no view does not run its action, so zoom keeps its 2.
    pinch->pinch(3, GestureRecognizer::State::changed);
    EXPECT_EQ(zoom, 2) << "not on a view: nothing happens";
    button->addGestureRecognizer(pinch);
    pinch->pinch(1.5, GestureRecognizer::State::began);
    pinch->pinch(2, GestureRecognizer::State::changed);
    // 2 * 1.5 = 3 after the first step, then 3 * 2 = 6; the scale set back to 1 keeps each step
    // from being counted twice.
    EXPECT_EQ(zoom, 6);
    EXPECT_EQ(pinch->scale(), 1);
    button->removeGestureRecognizer(pinch);
    EXPECT_TRUE(button->gestureRecognizers().empty());
    // Removal also clears the recognizer's link back to the view.
    EXPECT_EQ(pinch->view(), nullptr);
}

// Reads a PNG with libpng alone, as an outside program would.
std::vector<uint8_t> readRgba(const std::string& path, png_uint_32& width, png_uint_32& height) {
    // Returns an empty vector on failure and leaves width and height untouched; the caller starts
    // them at 0, so its size checks then fail.
    png_image png{};
    // libpng's simplified API refuses an image struct whose version is not set.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return {};
    // Must be set before the size is computed and the pixels are read: PNG_IMAGE_SIZE depends on
    // it, and libpng converts the file to these four bytes per pixel.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = png.width;
    height = png.height;
    return pixels;
}

TEST(HostWindow, SnapshotOfTheViewTreeReadsBackWithLibpng) {
    const auto controller = ViewController::create();
    const auto window = HostWindow::create({40, 60}, InterfaceOrientation::portrait);
    window->present(controller);
    controller->view()->setBackgroundColor(Color::white());
    // A red square pinned below the status bar's guide, with a blue child.
    const auto square = View::create(makeRect(0, 0, 10, 10));
    // Otherwise the frame itself would become constraints holding the top at 0, against the one
    // added below.
    square->setTranslatesAutoresizingMaskIntoConstraints(false);
    square->setBackgroundColor(Color{1, 0, 0, 1});
    controller->view()->addSubview(square);
    controller->view()->addConstraint(
        LayoutConstraint::make(square, LayoutAttribute::top, controller->topLayoutGuide(), LayoutAttribute::bottom, 1, 5));
    const auto inner = View::create(makeRect(5, 5, 5, 5));
    inner->setBackgroundColor(Color{0, 0, 1, 1});
    square->addSubview(inner);
    const auto hidden = View::create(makeRect(30, 0, 10, 10));
    hidden->setBackgroundColor(Color{0, 1, 0, 1});
    hidden->setHidden(true);
    controller->view()->addSubview(hidden);
    // Runs the pending layout, so the constraint has moved the square before the snapshot is
    // taken.
    window->runLoop();

    TemporaryDirectory folder;
    const std::string path = folder.path() + "/window.png";
    ASSERT_TRUE(window->snapshotToPng(path));
    png_uint_32 width = 0, height = 0;
    const auto pixels = readRgba(path, width, height);
    ASSERT_EQ(width, 40u);
    ASSERT_EQ(height, 60u);
    auto at = [&](int x, int y) {
        // Rows follow each other without padding, four bytes per pixel: (2, 26) in a 40 wide image
        // starts at byte (26 * 40 + 2) * 4 = 4168.
        const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(2, 26), (std::vector<int>{255, 0, 0, 255}));
    // The child's offset of 5, 5 counts from the moved square, not from the window.
    EXPECT_EQ(at(7, 32), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(at(2, 24), (std::vector<int>{255, 255, 255, 255})) << "the square starts 5 below the status bar";
    EXPECT_EQ(at(35, 5), (std::vector<int>{255, 255, 255, 255})) << "hidden views are not drawn";
}

} // namespace
