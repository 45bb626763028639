/*
 * Checks what the overlay lays out and draws: the rectangle and constraint helpers, image
 * conversion and tinting, the viewfinder, the laser line and the outlines of found codes. The
 * helpers are tested on their own, while the views use OverlayFixture for its resource bundle,
 * device orientation and manual clock. Drawing is checked either through the elements of a path or
 * by rendering a layer into an empty image and reading one pixel. Viewfinder rectangles are given
 * as fractions of the view and come back in points.
 */
#include "BarcodeScanner/KBSCode.h"
#include "BarcodeScanner/KVHighlightedBarcode.h"
#include "BarcodeScanner/KVImageUtils.h"
#include "BarcodeScanner/KVLaserLine.h"
#include "BarcodeScanner/KVViewFinder.h"
#include "BarcodeScanner/KVViewUtils.h"
#include "BarcodeScanner/OverlayFixture.h"
#include "BarcodeScanner/ScriptedEngine.h"
#include "base/KbImageGray8U.h"
#include "base/KbJpegFile.h"
#include "base/TemporaryDirectory.h"
#include "platform/PlatformLog.h"
#include "platform/ViewController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using namespace korvane::platform;

const Color red{1, 0, 0, 1};

TEST(KVViewUtils, RectanglesKeepOrMoveTheirCentre) {
    // The square's centre is (5, 5), so a 4 by 2 rectangle starts at (5 - 2, 5 - 1) = (3, 4).
    // Moving the centre to (20, 20) keeps the size and starts at 20 - 5 = 15.
    EXPECT_EQ(KVViewUtils::rectWithSameCenter(makeRect(0, 0, 10, 10), 4, 2), makeRect(3, 4, 4, 2));
    EXPECT_EQ(KVViewUtils::rectWithUpdatedCenter(makeRect(0, 0, 10, 10), {20, 20}), makeRect(15, 15, 10, 10));
}

TEST(KVViewUtils, PinsViewsAndGuidesWithTheirSigns) {
    const auto controller = ViewController::create();
    const auto root = controller->view();
    root->setFrame(makeRect(0, 0, 100, 200));
    controller->setLayoutGuideLengths(20, 10);
    const auto inset = View::create();
    root->addSubview(inset);
    KVViewUtils::setConstraintsForViewToMatch(inset, root, 5);
    const auto guided = View::create();
    root->addSubview(guided);
    KVViewUtils::setConstraintsForViewToHorizontallyMatch(guided, root);
    root->addConstraint(KVViewUtils::topGuideConstraintForView(guided, *controller, 8));
    root->addConstraint(KVViewUtils::bottomGuideConstraintForView(guided, *controller, -8));
    root->layoutIfNeeded();
    EXPECT_EQ(inset->frame(), makeRect(5, 5, 90, 190));
    // The top is the guide's 20 plus 8, which is 28. The bottom is 200 - 10 - 8 = 182, which
    // leaves a height of 154.
    EXPECT_EQ(guided->frame(), makeRect(0, 28, 100, 154));

    // The two bottom helpers differ in sign: this one negates the distance it is given, while the
    // guide's takes the constant as it is, so callers must pass a negative one to stay above the
    // guide.
    EXPECT_EQ(KVViewUtils::bottomConstraintForView(inset, root, 8)->constant, -8);
    EXPECT_EQ(KVViewUtils::bottomGuideConstraintForView(inset, *controller, 8)->constant, 8);
    const auto width = KVViewUtils::widthConstraintForView(inset, 40);
    // A fixed width relates to no other view, so the constraint has no second item.
    EXPECT_EQ(width->secondItem.lock(), nullptr);
    EXPECT_EQ(width->firstAttribute, LayoutAttribute::width);
}

TEST(KVImageUtils, CameraFramesBecomeJpegsOfTheirColours) {
    // Left half white (Y 255, no chroma); right half Y 0 with Cr 0: red would be negative
    // and is clamped, green is 0.71414 × 128 = 91.
    auto pixels = PixelBuffer::createBiPlanar(32, 16);
    // Rows are stepped by the plane's bytes per row, which may exceed the width. Only the left 16
    // pixels are written; the right half relies on the buffer starting out as zeros.
    for (size_t row = 0; row < pixels->planeHeight(0); ++row)
        std::memset(pixels->planeAddress(0) + row * pixels->planeBytesPerRow(0), 255, 16);
    for (size_t row = 0; row < pixels->planeHeight(1); ++row) {
        uint8_t* chroma = pixels->planeAddress(1) + row * pixels->planeBytesPerRow(1);
        std::memset(chroma, 128, 32);
        // Each pair of chroma bytes serves two pixels, so byte 16 belongs to pixel 16 as well. The
        // second byte of a pair is Cr; Cb stays at the neutral 128.
        for (size_t x = 16; x < 32; x += 2)
            chroma[x + 1] = 0;
    }
    const auto jpeg = KVImageUtils::imageFromSampleBuffer(SampleBuffer{pixels, {}, {}});
    ASSERT_TRUE(jpeg);
    // The conversion has to give back every lock it took on the buffer.
    EXPECT_EQ(pixels->lockCount(), 0);
    TemporaryDirectory folder;
    const std::string file = folder.path() + "/frame.jpg";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is read back.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg->data()), jpeg->size());
    // libjpeg reads it back as luma: 0.587 × 91 = 53 for the right half.
    const auto gray = kbReadGrayJpeg(file);
    ASSERT_TRUE(gray);
    // Both samples lie well away from the edge at x = 16, and the tolerances allow for the losses
    // of JPEG.
    EXPECT_NEAR(gray->getPixel(4, 8), 255, 3);
    EXPECT_NEAR(gray->getPixel(27, 8), 53, 4);

    EXPECT_FALSE(KVImageUtils::imageFromSampleBuffer(SampleBuffer{}));
}

TEST(KVImageUtils, TintingKeepsShapeAndShading) {
    auto image = Image::create(3, 1);
    // Three RGBA pixels: opaque black, opaque mid grey and a fully transparent mid grey.
    const uint8_t pixels[] = {0, 0, 0, 255, 128, 128, 128, 255, 128, 128, 128, 0};
    std::memcpy(image->pixel(0, 0), pixels, sizeof pixels);
    const auto tinted = KVImageUtils::tintedImage(*image, red);
    EXPECT_EQ(tinted->colorAt(0, 0), Color::black()) << "dark stays dark";
    const uint8_t* shaded = tinted->pixel(1, 0);
    EXPECT_GT(shaded[0], shaded[1]);
    EXPECT_EQ(shaded[1], shaded[2]);
    EXPECT_EQ(shaded[3], 255);
    EXPECT_EQ(tinted->pixel(2, 0)[3], 0) << "transparent stays transparent";
}

class ViewFinderTest : public OverlayFixture {
protected:
    // Built together with the test object, before SetUp() runs, so its creation can't count on
    // anything SetUp() prepares.
    std::shared_ptr<KVViewFinder> finder = KVViewFinderBase::create<KVViewFinder>();
};

TEST_F(ViewFinderTest, RectanglesOutsideTheViewAreResetWithAMessage) {
    const std::string xMessage =
        "The viewfinder can't extend past the picker's view on either side of the x axis - resetting to defaults";
    const std::string yMessage =
        "The viewfinder can't extend past the picker's view on either side of the y axis - resetting to defaults";
    const std::string advice = "Check your settings for the scanningHotSpot and viewfinder size and adjust them to "
                               "fit within the picker's view.";
    struct Case {
        DeviceOrientation orientation;
        Rect portrait;
        Rect landscape;
        std::vector<std::string> log;
        Rect expected;
    };
    // With a width of 0.98 it spans 0.01 to 0.99 and is accepted, while the full width below spans
    // 0 to 1 and is refused: touching both edges already counts as too wide.
    const Rect wide = KVViewUtils::rectWithSameCenter(makeRect(0, 0, 1, 1), 0.98, 0.4);
    const Rect full = KVViewUtils::rectWithSameCenter(makeRect(0, 0, 1, 1), 1.0, 0.4);
    const Rect low = KVViewUtils::rectWithUpdatedCenter(KVViewFinderBase::defaultPortraitRect(), {0.5, 0.9});
    const Rect portrait = KVViewFinderBase::defaultPortraitRect(), landscape = KVViewFinderBase::defaultLandscapeRect();
    // Only the rectangle for the current orientation is checked. The last row shows this: its
    // landscape rectangle is too wide, but upside down uses the portrait one, so nothing is
    // logged.
    const Case cases[] = {
        {DeviceOrientation::portrait, wide, landscape, {}, wide},
        {DeviceOrientation::portrait, full, landscape, {xMessage, advice}, portrait},
        {DeviceOrientation::portrait, low, landscape, {yMessage, advice}, portrait},
        {DeviceOrientation::landscapeLeft, portrait, wide, {}, wide},
        {DeviceOrientation::landscapeRight, portrait, low, {yMessage, advice}, landscape},
        {DeviceOrientation::portraitUpsideDown, wide, full, {}, wide},
    };
    finder->setFrame(makeRect(0, 0, 100, 200));
    for (const Case& c : cases) {
        Application::setDeviceOrientationForTests(c.orientation);
        finder->setPortraitRect(c.portrait);
        finder->setLandscapeRect(c.landscape);
        // Capturing starts after the setters, so the lines compared come from viewFinderRect()
        // itself.
        LogCapture log;
        const Rect placed = finder->viewFinderRect();
        EXPECT_EQ(log.lines(), c.log);
        // The view is 100 by 200, so the wide rectangle starts at 0.01 × 100 = 1 and is 0.4 × 200
        // = 80 high.
        EXPECT_NEAR(placed.origin.x, c.expected.origin.x * 100, 1e-9);
        EXPECT_NEAR(placed.size.height, c.expected.size.height * 200, 1e-9);
        // A reset replaces both rectangles although only one was refused. The next row sets both
        // again, so nothing carries over.
        if (!c.log.empty()) {
            EXPECT_EQ(finder->portraitRect(), portrait) << "both rectangles are reset for good";
            EXPECT_EQ(finder->landscapeRect(), landscape);
        }
    }
}

TEST_F(ViewFinderTest, FrameCornersAreCurvesOfLimitedRadius) {
    // 12 points high: the corners have radius 6, their curves' control points lie
    // 0.5522285 of the way along the corner's legs.
    const Path path = finder->viewFinderPath(makeRect(10, 20, 100, 12), 0.5, 0.5);
    const auto& elements = path.elements();
    ASSERT_EQ(elements.size(), 10u);
    // The path starts on the bottom edge, one radius before the right corner: 10 + 100 + 0.5 - 6 =
    // 104.5, and 20 + 12 + 0.5 = 32.5. It runs left to 10 + 0.5 + 6 = 16.5, where the first corner
    // curve begins.
    EXPECT_EQ(elements[0].points[0], (Point{104.5, 32.5}));
    EXPECT_EQ(elements[1].points[0], (Point{16.5, 32.5}));
    ASSERT_EQ(elements[2].verb, Path::Verb::curve);
    // Rounded to float first, like the value expected of the path. The plain double differs by far
    // more than EXPECT_DOUBLE_EQ tolerates.
    const double k = double(0.5522285f);
    EXPECT_DOUBLE_EQ(elements[2].points[0].x, 16.5 - 6 * k);
    EXPECT_DOUBLE_EQ(elements[2].points[1].y, 26.5 + 6 * k);
    EXPECT_EQ(elements[2].points[2], (Point{10.5, 26.5}));
    EXPECT_EQ(elements[9].verb, Path::Verb::close);

    // Drawn in white unless coloured, only while both indicator flags allow it.
    finder->setFrame(makeRect(0, 0, 100, 100));
    // Each call renders into a new image, so a clear pixel means that nothing was drawn there. The
    // point has to lie on the frame's line.
    const auto drawn = [&] {
        auto image = Image::create(100, 100);
        finder->layer()->render(*Canvas::create(image));
        return image->colorAt(50, 30);
    };
    EXPECT_EQ(drawn(), Color::white());
    finder->setDefaultColor(red);
    EXPECT_EQ(drawn(), red);
    finder->setInternallySetShouldDrawIndicator(false);
    EXPECT_EQ(drawn(), Color::clear());
    // Switched back on first, so that the other flag alone is seen to hide the frame.
    finder->setInternallySetShouldDrawIndicator(true);
    finder->setShouldDrawIndicator(false);
    EXPECT_EQ(drawn(), Color::clear());
}

TEST_F(ViewFinderTest, LaserLinesDrawTheirTintedImages) {
    const auto laser = KVViewFinderBase::create<KVLaserLine>(finder.get());
    ASSERT_TRUE(laser->baseImage() && laser->activeImage()) << "the kit's bundle holds both lines";
    EXPECT_EQ(laser->tintedBaseImage(), laser->baseImage()) << "no default colour: untinted";
    laser->setFrame(makeRect(0, 0, 100, 100));
    const Rect rect = laser->viewFinderRect();
    // The height is the line's own and doesn't depend on the view, while the middle follows the
    // view's centre.
    EXPECT_EQ(rect.size.height, KVLaserLine::kLineHeight);
    EXPECT_NEAR(rect.midY(), 50, 1e-5);

    // The line is drawn at its own height about the middle; a row of its halo, which
    // tinting colours.
    const auto halo = [&] {
        auto image = Image::create(100, 100);
        laser->layer()->render(*Canvas::create(image));
        return image->colorAt(50, 48);
    };
    const Color idle = halo();
    EXPECT_GT(idle.blue, idle.red + 0.5) << "the blue idle line";
    // The recognized colour applies to the active line, so it shows only once the laser is active.
    laser->setRecognizedColor(red);
    laser->setActive(true);
    const Color scanning = halo();
    EXPECT_GT(scanning.red, scanning.green + 0.3) << "the scanning line in the recognized colour";
    EXPECT_NEAR(scanning.green, scanning.blue, 0.01);
}

TEST_F(ViewFinderTest, CodeOutlinesAreClosedAndLastAMoment) {
    ScriptedEngine engine;
    const auto located = [&](KvQuadrilateral corners) {
        return std::make_shared<KBSCode>(engine.makeCode(ScriptedEngine::Code().withLocation(corners)));
    };
    const auto outlined = located({{20, 20}, {60, 20}, {60, 40}, {20, 40}});
    // Only the first and third corners decide: the other two are not zero here, yet the code gets
    // no outline. The next code has its third corner at (0, 1) and is outlined.
    const auto unknown = located({{0, 0}, {5, 0}, {0, 0}, {0, 5}});
    const auto nearOrigin = located({{0, 0}, {8, 0}, {0, 1}, {0, 8}});
    const auto highlight = KVHighlightedBarcode::create();
    StubPicker picker;
    highlight->addCodes({outlined, unknown, nearOrigin}, &picker);
    ASSERT_EQ(highlight->outlines().size(), 2u) << "no outline where the first and third corners are both zero";
    const auto& first = highlight->outlines()[0]->elements();
    // A start, four lines that lead back to the first corner, and a close.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0].points[0], (Point{10, 10})) << "in the picker's coordinates";
    EXPECT_EQ(first[2].points[0], (Point{30, 20}));
    EXPECT_EQ(first[4].points[0], first[0].points[0]);
    EXPECT_EQ(first[5].verb, Path::Verb::close);

    // The outlines are still there after 0.25 seconds and gone after 0.35. Their removal is work
    // on the main queue, so moving the clock without running the queue would leave them.
    advance(0.25);
    EXPECT_EQ(highlight->outlines().size(), 2u);
    advance(0.1);
    EXPECT_TRUE(highlight->outlines().empty());
    highlight->addCodes({outlined}, &picker);
    // New codes replace the old outlines, so an empty list clears them without waiting for the
    // time to pass.
    highlight->addCodes({}, &picker);
    EXPECT_TRUE(highlight->outlines().empty());

    Path corner;
    // The mark runs from 20 before the corner, (80, 0), through the corner to 20 after it, (100,
    // 20). It is 20 long on both sides although they measure 100 and 50.
    KVHighlightedBarcode::addBarcodeCorner(corner, {0, 0}, {100, 0}, {100, 50});
    // Three equal points give no direction, and dividing by its length of zero would spoil the
    // coordinates.
    KVHighlightedBarcode::addBarcodeCorner(corner, {7, 7}, {7, 7}, {7, 7});
    ASSERT_EQ(corner.elements().size(), 6u);
    EXPECT_EQ(corner.elements()[0].points[0], (Point{80, 0}));
    EXPECT_EQ(corner.elements()[2].points[0], (Point{100, 20}));
    EXPECT_EQ(corner.elements()[3].points[0], (Point{7, 7})) << "a direction of no length stays put";
}

} // namespace
