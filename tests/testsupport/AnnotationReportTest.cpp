/*
 * Checks how annotated barcodes are turned into text, measured, printed, and written back into
 * annotation JSON. Small builders make quadrilaterals and codes for the geometry and report tests,
 * and a report is compared as the whole text captured from standard output. The write tests save
 * an annotation in the fixture's folder, load it, replace quadrilaterals in memory, write a second
 * file from the first and load that again. The printed reports share the format state of
 * std::cout, so their fixture puts it back after each test.
 */
#include "AnnotationFiles.h"

#include "testsupport/BcAnnotationText.h"

#include <json/json.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

KbQuadrilateral<int> quad(KbVector2<int> a, KbVector2<int> b, KbVector2<int> c, KbVector2<int> d) {
    return KbQuadrilateral<int>(a, b, c, d);
}

// Only the location is filled in; a test that prints or writes the code sets the other members
// itself.
BcAnnotatedBarcode codeAt(const KbQuadrilateral<int>& quadrilateral) {
    BcAnnotatedBarcode code;
    code.quadrilaterals = {quadrilateral};
    return code;
}

// Runs any callable and returns what it printed. GoogleTest allows one stdout capture at a time,
// so a report passed in here must not call captured itself.
template <typename Report>
std::string captured(Report report) {
    ::testing::internal::CaptureStdout();
    report();
    return ::testing::internal::GetCapturedStdout();
}

// The image report leaves standard output in its number format; each test gets the
// stream back as it found it.
class AnnotationReports : public ::testing::Test {
protected:
    // The destructor also runs after a failed fatal assertion, so a changed number format never
    // reaches the next test.
    ~AnnotationReports() override {
        std::cout.flags(flags_);
        std::cout.precision(precision_);
    }

private:
    // These initialisers run when GoogleTest constructs the fixture, before the test body prints
    // anything, so they hold the format from before the test.
    std::ios::fmtflags flags_ = std::cout.flags();
    std::streamsize precision_ = std::cout.precision();
};

// A missing or malformed file is recorded as a failure with the parser's message, but the function
// still returns, so the calling test runs on with whatever was parsed.
Json::Value readJsonFile(const std::string& path) {
    std::ifstream file(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, file, &root, &errors)) << errors;
    return root;
}

using AnnotationReport = AnnotationFiles;

}  // namespace

TEST(AnnotationText, PointsPolygonsAndRectangles) {
    EXPECT_EQ(pointToString({-3, 17}), "(-3, 17)");
    // A polygon without points still prints its brackets.
    EXPECT_EQ(polygonToString(KbPolygon<int>()), "[]");
    EXPECT_EQ(polygonToString(quad({0, 0}, {10, 0}, {10, 4}, {0, 4})), "[(0, 0), (10, 0), (10, 4), (0, 4)]");
    // The four numbers are x, y, width and height, not two corners.
    EXPECT_EQ(rectangleToString({1, 2, 11, 5}), "Position (1, 2), Size (11, 5)");
}

TEST(AnnotationGeometry, MidpointsSizesAndBounds) {
    const BcAnnotatedBarcode code = codeAt(quad({0, 0}, {10, 0}, {10, 4}, {0, 4}));
    KbVector2<int> left, right, top, bottom;
    code.leftRightMidpoints(left, right);
    code.topBottomMidpoints(top, bottom);
    EXPECT_EQ(left, (KbVector2<int>{0, 2}));
    EXPECT_EQ(right, (KbVector2<int>{10, 2}));
    EXPECT_EQ(top, (KbVector2<int>{5, 0}));
    EXPECT_EQ(bottom, (KbVector2<int>{5, 4}));
    // Width is measured between the left and right midpoints, (0, 2) to (10, 2), and height
    // between the top and bottom ones.
    EXPECT_EQ(code.width(), 10.0f);
    EXPECT_EQ(code.height(), 4.0f);
    // Bounds count the pixels at both ends: 10 - 0 + 1 = 11 wide and 4 - 0 + 1 = 5 high, each one
    // more than width() and height() give.
    EXPECT_EQ(code.bounds(), (KbRectangle<int>{0, 0, 11, 5}));

    // Halves truncate toward zero; the width is the distance of the truncated midpoints.
    const BcAnnotatedBarcode skewed = codeAt(quad({-3, -1}, {4, 0}, {6, 7}, {0, 6}));
    // The left midpoint is ((-3 + 0) / 2, (-1 + 6) / 2) = (-1.5, 2.5), cut to (-1, 2); the right
    // one is (5, 3.5), cut to (5, 3). They lie 6 and 1 apart, hence the root of 37. Rounding down
    // instead would give -2 for the first value.
    skewed.leftRightMidpoints(left, right);
    EXPECT_EQ(left, (KbVector2<int>{-1, 2}));
    EXPECT_EQ(right, (KbVector2<int>{5, 3}));
    EXPECT_FLOAT_EQ(skewed.width(), std::sqrt(37.0f));

    BcAnnotatedBarcode two = skewed;
    two.quadrilaterals.push_back(quad({20, 30}, {21, 30}, {21, 31}, {20, 31}));
    // The bounds enclose every quadrilateral of the code: x runs from -3 to 21, which is 25
    // pixels, and y from -1 to 31, which is 33.
    EXPECT_EQ(two.bounds(), (KbRectangle<int>{-3, -1, 25, 33}));
    // A code without quadrilaterals has an empty rectangle at (-1, -1), which cannot be confused
    // with a single pixel at the origin, since that has size 1 by 1.
    EXPECT_EQ(BcAnnotatedBarcode().bounds(), (KbRectangle<int>{-1, -1, 0, 0}));
}

TEST(AnnotationGeometry, AnglesRunFromZeroToHalfATurnWithYDownward) {
    struct Case {
        KbQuadrilateral<int> corners;
        int degrees;
    };
    // Several cases give the top and bottom corners of a side the same point, so the side's
    // midpoint is exact and the slope is easy to read. With y downward, a line rising to the right
    // reads 45; one falling to the right would be -45 and is brought into range as 180 - 45 = 135.
    const Case cases[] = {
        {quad({0, 0}, {10, 0}, {10, 4}, {0, 4}), 0},
        // Right edge 10 right of and 10 below the left edge.
        {quad({0, 0}, {10, 10}, {10, 10}, {0, 0}), 135},
        {quad({0, 10}, {10, 0}, {10, 0}, {0, 10}), 45},
        // Mirrored left to right: half a turn, which reads as 0 again.
        {quad({10, 0}, {0, 0}, {0, 4}, {10, 4}), 0},
        {quad({0, 0}, {0, 10}, {0, 10}, {0, 0}), 90},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codeAt(c.corners).angle().degrees(), c.degrees) << polygonToString(c.corners);
    // Without a quadrilateral there is no direction to measure, and the angle is 0.
    EXPECT_EQ(BcAnnotatedBarcode().angle().degrees(), 0);
}

TEST_F(AnnotationReports, TheImageReport) {
    BcAnnotatedImage image;
    image.platform = "iphone";
    image.platformVersion = "0.0.0";
    image.deviceModel = "iphone5";
    image.uuid = "u-1";
    image.cameraFacing = 2;
    image.focusMode = 4;
    image.orientation = 1;
    image.codeDirection = 4;
    image.imageName = "a.png";
    // The width is an unsigned 64-bit number, so -1 wraps to 18446744073709551615 and the report
    // prints it that way. The sequence number below keeps its sign.
    image.imageWidth = static_cast<uint64_t>(int64_t{-1});
    image.imageHeight = 480;
    image.sequenceNumber = -1;
    image.imageId = 7;
    image.barcodes.push_back(codeAt(quad({0, 0}, {10, 0}, {10, 4}, {0, 4})));
    // The image holds a code, yet the expected text has no line for it: codes are printed by their
    // own report.
    EXPECT_EQ(captured([&] { image.print(); }),
              "Test Engine Item\n"
              "  Data:\n"
              "\tDevice OS      : iphone (version: 0.0.0)\n"
              "\tDevice Model   : iphone5\n"
              "\tDevice UUID    : 'u-1'\n"
              "\tCamera Facing  : 2\n"
              "\tCamera Focus   : 4\n"
              "\tDevice orient. : 1\n"
              "\tCode Direction : 4\n"
              "\tImage File     : 'a.png'\n"
              "\tImage Size     : 18446744073709551615 x 480\n"
              "\tImage seqNr    : -1\n"
              "\tImage Id       : 7\n");
}

TEST_F(AnnotationReports, TheCodeReportWithAndWithoutLocation) {
    BcAnnotatedBarcode code = codeAt(quad({0, 0}, {10, 0}, {10, 4}, {0, 4}));
    code.quadrilaterals.push_back(quad({1, 1}, {3, 1}, {3, 3}, {1, 3}));
    // The explicit length keeps the zero byte and the B after it; built from the literal alone,
    // the string would end after A. The expected text inserts its zero byte separately for the
    // same reason.
    code.data = std::string("A\0B", 3);
    code.symbology = BcSymbology::code128;
    const std::string located = "\tData              : 'A" + std::string(1, '\0') +
                                "B'\n"
                                "\tSymbology         : code128\n"
                                "\tLocation Polygon 0: [(0, 0), (10, 0), (10, 4), (0, 4)]\n"
                                "\tLocation Polygon 1: [(1, 1), (3, 1), (3, 3), (1, 3)]\n"
                                "\tLocation Bounds   : Position (0, 0), Size (11, 5)\n"
                                "\tLocation Angle    : 0 deg\n";
    // This has to run before any image report in the test, while the stream still has its default
    // format and writes 10.0f as "10". The integer lines read the same in both formats, so only
    // the width line differs.
    EXPECT_EQ(captured([&] { code.print(); }), located + "\tWidth             : 10 px\n");
    // After an image report the width takes its two decimals.
    captured([] { BcAnnotatedImage().print(); });
    EXPECT_EQ(captured([&] { code.print(); }), located + "\tWidth             : 10.00 px\n");

    BcAnnotatedBarcode unlocated;
    unlocated.data = "x";
    unlocated.symbology = BcSymbology::databarLimited;
    // With no quadrilaterals, one line stands in for the polygons, bounds, angle and width.
    EXPECT_EQ(captured([&] { unlocated.print(); }),
              "\tData              : 'x'\n"
              "\tSymbology         : databar-limited\n"
              "\tLocation          : not annotated\n");
}

// The image name replaces whatever follows the last slash of the annotation's path. A path without
// a slash gives the bare name, and a file in the root folder keeps its leading slash.
TEST(AnnotationPaths, TheImageFileBesideTheAnnotation) {
    BcAnnotatedImage image;
    image.imageName = "frame.png";
    EXPECT_EQ(image.imagePath("frame.kv_prop"), "frame.png");
    EXPECT_EQ(image.imagePath("corpus/ean13/frame.kv_prop"), "corpus/ean13/frame.png");
    EXPECT_EQ(image.imagePath("/frame.kv_prop"), "/frame.png");
}

// Each code's quadrilaterals go into its own element of "barcodes"; before, they
// all landed in the first code's array.
TEST_F(AnnotationReport, QuadrilateralsAreWrittenIntoTheirOwnCodes) {
    // The first code already has a quadrilateral and the others have none, so the write must both
    // replace an existing array and add new ones.
    const std::string input = write("in.kv_prop", R"({"image": {"name": "a.png"}, "model": "iphone5", "barcodes": [
        {"data": "1", "symbology": "ean13", "quadrilaterals": [[{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}, {"x": 0, "y": 1}]]},
        {"data": "2", "symbology": "qr"},
        {"data": "3", "symbology": "itf", "distance": 20}]})");
    BcAnnotatedImage image;
    ASSERT_TRUE(image.load(input, deviceProfileTable()));
    image.barcodes[0].quadrilaterals = {quad({5, 5}, {50, 5}, {50, 20}, {5, 20})};
    image.barcodes[1].quadrilaterals = {quad({60, 60}, {90, 60}, {90, 90}, {60, 90})};
    // Two quadrilaterals here against one in the other codes make a mix-up between codes show in
    // the counts as well as in the points.
    image.barcodes[2].quadrilaterals = {quad({1, 2}, {3, 4}, {5, 6}, {7, 8}), quad({9, 9}, {9, 9}, {9, 9}, {9, 9})};

    const std::string output = folder_.path() + "/out.kv_prop";
    ASSERT_TRUE(image.writeQuadrilaterals(input, output));
    BcAnnotatedImage reread;
    ASSERT_TRUE(reread.load(output, deviceProfileTable()));
    ASSERT_EQ(reread.barcodes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reread.barcodes[i].quadrilaterals, image.barcodes[i].quadrilaterals) << i;
        EXPECT_EQ(reread.barcodes[i].data, image.barcodes[i].data) << i;
    }
    // Members the write has no business with, such as the distance and the model, must survive the
    // copy from input to output.
    EXPECT_EQ(reread.barcodes[2].distance, 20);
    // The model is read from the raw JSON because loading may replace it with the one from the
    // device table, as it turns "ipad2" into "ipad3".
    EXPECT_EQ(readJsonFile(output)["model"].asString(), "iphone5");
}

TEST_F(AnnotationReport, AFailedWriteIsReported) {
    const std::string input = write("in.kv_prop", R"({"image": {}, "barcodes": [{"data": "1", "symbology": "ean13"}]})");
    BcAnnotatedImage image;
    ASSERT_TRUE(image.load(input, deviceProfileTable()));
    image.barcodes[0].quadrilaterals = {quad({0, 0}, {1, 0}, {1, 1}, {0, 1})};
    // An output stream does not create missing folders, so opening this path fails.
    EXPECT_FALSE(image.writeQuadrilaterals(input, folder_.path() + "/no/such/folder/out.kv_prop"));
    EXPECT_FALSE(image.writeQuadrilaterals(folder_.path() + "/missing.kv_prop", folder_.path() + "/out.kv_prop"));

    // An annotation without an element for every code is not this image's.
    const std::string noCodes = write("none.kv_prop", R"({"image": {}, "barcodes": []})");
    EXPECT_FALSE(image.writeQuadrilaterals(noCodes, folder_.path() + "/out.kv_prop"));
    // This text has one element for the image's one code, so the refusal cannot come from the
    // number of elements.
    const std::string notAnAnnotation = write("other.kv_prop", R"({"barcodes": [{"data": "1"}]})");
    EXPECT_FALSE(image.writeQuadrilaterals(notAnAnnotation, folder_.path() + "/out.kv_prop"));
    // Now the image has two codes while the input has one element, the opposite mismatch to the
    // empty array above.
    image.barcodes.push_back(image.barcodes[0]);
    EXPECT_FALSE(image.writeQuadrilaterals(input, folder_.path() + "/out.kv_prop"));
    // The refused calls with a usable folder all name this output path, so one look shows that
    // none of them left a file behind.
    EXPECT_FALSE(std::ifstream(folder_.path() + "/out.kv_prop").good());
}
