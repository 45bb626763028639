/*
 * Feeds annotations made of key=value lines to the loader and compares image_ and its one code
 * with expected values. The fixture is the one used for the JSON annotations, but the fallbacks
 * differ: a missing size is the largest 64-bit number here, and a code exists even when no key
 * describes it. Much of the work is in the location, which can come from corner lists, a scan line
 * or a hot spot, and is turned into a quadrilateral in the pixels of the image. The hot spot tests
 * therefore rely on the 640 by 480 size that lines writes.
 */
#include "AnnotationFiles.h"

#include "base/KbAngle.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using AnnotatedImageProperties = AnnotationFiles;

// Supplies the image name, without which a load fails, and the size that scales hot spots.
// Changing the size changes the expected corners below.
std::string lines(const std::string& extra) { return "imgName=frame.png\nwidth=640\nheight=480\n" + extra; }

KbQuadrilateral<int> quad(KbVector2<int> a, KbVector2<int> b, KbVector2<int> c, KbVector2<int> d) {
    return KbQuadrilateral<int>(a, b, c, d);
}

}  // namespace

TEST_F(AnnotatedImageProperties, ReadsEveryKey) {
    // Comment lines and blank lines are skipped, and spaces or a carriage return at the end of a
    // value are dropped. The sequence number is too large for 32 bits. Corners are paired by
    // position in the two lists: the first x, 10, and the first y, 20, make the point (10, 20).
    ASSERT_TRUE(load("frame.txt", "# recorded on the shelf\n"
                                  "os=android \r\n"
                                  "model=gt-i9505\n"
                                  "camera=back\n"
                                  "uuid=abc\n"
                                  "seqNbr=123456789012\n"
                                  "id=42\n"
                                  "orientation=landscapeLeft\n"
                                  "\n"
                                  "barcode=12345670\n"
                                  "barcodetype=ean8\n"
                                  "imgName=frame.png  \n"
                                  "width=1920\n"
                                  "height=1080\n"
                                  "xDimension=3\n"
                                  "distance=25\n"
                                  "barcode_area_x_coord=10,90,90,10\n"
                                  "barcode_area_y_coord=20,20,60,60\n"
                                  "zoom=2.5\n"));
    EXPECT_EQ(image_.platform, "android");
    EXPECT_EQ(image_.platformVersion, "0.0.0");
    EXPECT_EQ(image_.deviceModel, "gt-i9505");
    EXPECT_EQ(image_.cameraFacing, 2);
    EXPECT_EQ(image_.focusMode, 4);
    EXPECT_EQ(image_.uuid, "abc");
    EXPECT_EQ(image_.sequenceNumber, 123456789012);
    EXPECT_EQ(image_.imageId, 42);
    EXPECT_EQ(image_.orientation, 3);
    EXPECT_EQ(image_.codeDirection, 2);
    EXPECT_EQ(image_.imageName, "frame.png");
    EXPECT_EQ(image_.imageDirectory, folder_.path());
    EXPECT_EQ(image_.imageWidth, 1920u);
    EXPECT_EQ(image_.imageHeight, 1080u);
    EXPECT_EQ(image_.timestamp, 0u);
    EXPECT_EQ(image_.zoom, 0.0f);  // only kept for a code without location
    const BcAnnotatedBarcode& code = onlyCode();
    EXPECT_EQ(code.data, "12345670");
    EXPECT_FALSE(code.dataIsBytes);
    EXPECT_EQ(code.symbology, BcSymbology::ean8);
    EXPECT_EQ(code.xDimension, 3.0f);
    EXPECT_EQ(code.distance, 25);
    EXPECT_EQ(code.locationKind, BcAnnotatedLocationKind::corners);
    ASSERT_EQ(code.quadrilaterals.size(), 1u);
    EXPECT_EQ(code.quadrilaterals[0], quad({10, 20}, {90, 20}, {90, 60}, {10, 60}));
}

TEST_F(AnnotatedImageProperties, MissingKeysKeepTheirDefaults) {
    // The image name is the only key a file must have.
    ASSERT_TRUE(loadProperties("imgName=a.png\n"));
    EXPECT_EQ(image_.imageWidth, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(image_.imageHeight, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(image_.sequenceNumber, -1);
    EXPECT_EQ(image_.imageId, -1);
    EXPECT_EQ(image_.platform, "");
    const BcAnnotatedBarcode& code = onlyCode();
    EXPECT_EQ(code.data, "");
    EXPECT_EQ(code.symbology, BcSymbology::none);
    EXPECT_EQ(code.distance, -1);
    EXPECT_EQ(code.xDimension, -1.0f);
    EXPECT_EQ(code.locationKind, BcAnnotatedLocationKind::none);
    EXPECT_TRUE(code.quadrilaterals.empty());
}

TEST_F(AnnotatedImageProperties, TheDeviceComesFromItsProfileOrAFallback) {
    struct Case {
        const char* keys;
        const char* deviceModel;
        int32_t facing;
        int32_t focus;
    };
    // The "_f" is taken off before the model is looked up. Without a camera key, ipad2 still
    // resolves to ipad3 but its facing stays 0. An unknown model gets facing 1 even when the file
    // says back, where the JSON reader falls back to 2.
    const Case cases[] = {
        // Front recordings carry "_f" after the model id.
        {"model=iphone5_f\ncamera=front\n", "iphone5", 1, 1},
        {"model=iphone5 \ncamera=back\n", "iphone5", 2, 4},
        {"model=ipad2\ncamera=back\n", "ipad3", 2, 1},
        {"model=ipad2\n", "ipad3", 0, 4},
        {"model=ipod4\ncamera=front\n", "ipod4", 1, 4},
        {"model=unknown-phone\n", "unknown-phone", 1, 4},
        {"model=unknown-phone\ncamera=back\n", "unknown-phone", 1, 4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadProperties(lines(std::string("os=ios\n") + c.keys))) << c.keys;
        EXPECT_EQ(image_.deviceModel, c.deviceModel) << c.keys;
        EXPECT_EQ(image_.cameraFacing, c.facing) << c.keys;
        EXPECT_EQ(image_.focusMode, c.focus) << c.keys;
        EXPECT_EQ(image_.platform, "ios") << c.keys;
    }
}

TEST_F(AnnotatedImageProperties, TheFirstLocationThatIsCompleteWins) {
    struct Case {
        const char* keys;
        BcAnnotatedLocationKind kind;
        KbQuadrilateral<int> corners;
    };
    // Corners are tried first, then the scan line, then the hot spot, and an incomplete one is
    // passed over: three x values for four y values, or a start point of three numbers. A scan
    // line becomes a band reaching three eighths of its length to either side: 100 long gives
    // 37.5, kept as 37, and 40 long gives 15, so x = 10 spreads from -5 to 25. Corners may lie
    // outside the image. The hot spot at (320, 240) gives a band 640 wide and 480 / 4 = 120 high,
    // from 180 to 300.
    const Case cases[] = {
        {"barcode_area_x_coord=1,2,3\nbarcode_area_y_coord=1,2,3,4\n"
         "barcode_start_coord=0,0\nbarcode_end_coord=100,0\nhotSpotX=0.5\nhotSpotY=0.5\n",
         BcAnnotatedLocationKind::scanLine, quad({0, -37}, {100, -37}, {100, 37}, {0, 37})},
        // Downward, the band turns with the line.
        {"barcode_start_coord=10,10\nbarcode_end_coord=10,50\n", BcAnnotatedLocationKind::scanLine,
         quad({25, 10}, {25, 50}, {-5, 50}, {-5, 10})},
        {"barcode_start_coord=1,2,3\nbarcode_end_coord=4,5\nhotSpotX=0.5\nhotSpotY=0.5\n",
         BcAnnotatedLocationKind::hotSpot, quad({0, 180}, {640, 180}, {640, 300}, {0, 300})},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadProperties(lines(c.keys))) << c.keys;
        EXPECT_EQ(onlyCode().locationKind, c.kind) << c.keys;
        ASSERT_EQ(onlyCode().quadrilaterals.size(), 1u) << c.keys;
        EXPECT_EQ(onlyCode().quadrilaterals[0], c.corners) << c.keys;
        EXPECT_EQ(image_.zoom, 0.0f);
    }
}

// The band of a hot spot at an angle, computed here from its definition: the
// image's extent along the direction, a quarter of its extent across, centred on
// the hot spot, with the angle cut to whole degrees.
TEST_F(AnnotatedImageProperties, AHotSpotBandTurnsByWholeDegrees) {
    // The fraction .9 would turn the band by almost one more degree if it were rounded or kept,
    // which moves the corners by several pixels.
    ASSERT_TRUE(loadProperties(lines("hotSpotX=0.25\nhotSpotY=0.75\nangle=30.9\n")));
    const double t = 30.0 / 180.0 * 3.1415927;
    // With 30 degrees this is 554.3 + 240 = 794.3 along the direction, and (415.7 - 320) / 4 =
    // 23.9 across it.
    const double along = std::fabs(640 * std::cos(t) + 480 * std::sin(t));
    const double across = std::fabs(480 * std::cos(t) - 640 * std::sin(t)) / 4;
    // Half of each extent is turned into a vector and rounded before the corners are summed,
    // giving (344, 199) along and (-6, 10) across. The comparison is exact, so rounding at another
    // step could be off by a pixel.
    const int ax = static_cast<int>(std::lround(std::cos(t) * along / 2));
    const int ay = static_cast<int>(std::lround(std::sin(t) * along / 2));
    const int bx = static_cast<int>(std::lround(-std::sin(t) * across / 2));
    const int by = static_cast<int>(std::lround(std::cos(t) * across / 2));
    // The hot spot is given in fractions of the image: 0.25 * 640 = 160 and 0.75 * 480 = 360.
    const KbVector2<int> c{160, 360};
    const KbVector2<int> a{ax, ay};
    const KbVector2<int> b{bx, by};
    ASSERT_EQ(onlyCode().quadrilaterals.size(), 1u);
    // The first corner is (160 - 344 + 6, 360 - 199 - 10) = (-178, 151); the others follow round
    // the band.
    EXPECT_EQ(onlyCode().quadrilaterals[0], quad(c - a - b, c + a - b, c + a + b, c - a + b));
}

TEST_F(AnnotatedImageProperties, WithoutALocationTheZoomIsKept) {
    // A hot spot coordinate of 0 counts as not set, so the valid hotSpotY alone makes no location.
    // Only then does the zoom reach image_; the file with corners above drops its zoom.
    ASSERT_TRUE(loadProperties(lines("hotSpotX=0\nhotSpotY=0.5\nzoom=1.75\n")));
    EXPECT_EQ(onlyCode().locationKind, BcAnnotatedLocationKind::none);
    EXPECT_EQ(image_.zoom, 1.75f);
}

TEST_F(AnnotatedImageProperties, Base64DataWinsOverText) {
    ASSERT_TRUE(loadProperties(lines("barcode=plain\nbarcode_base64=AAEC/w==\n")));
    // The length is passed because the data begins with a zero byte, which would otherwise end the
    // string at once. Unlike a JSON array of numbers, Base64 data does not set dataIsBytes.
    EXPECT_EQ(onlyCode().data, std::string("\x00\x01\x02\xff", 4));
    EXPECT_FALSE(onlyCode().dataIsBytes);
}

// An empty image name is as bad as none. One line without a separator fails the whole file, even
// after complete keys.
TEST_F(AnnotatedImageProperties, UnreadableFilesAndMissingImageNamesFail) {
    EXPECT_FALSE(loadProperties("width=640\nmodel=iphone5\n"));
    EXPECT_FALSE(loadProperties("imgName=\n"));
    EXPECT_FALSE(loadProperties(lines("a line without separator\n")));
    EXPECT_FALSE(image_.load(folder_.path() + "/missing.txt", deviceProfileTable()));
}

TEST_F(AnnotatedImageProperties, ExtremeNumbersStayDefined) {
    // The difference between these coordinates is 4294967295, more than an int can hold, so the
    // band must be worked out in a wider type. Just the success of the load is checked, not the
    // corners.
    ASSERT_TRUE(loadProperties(lines("barcode_start_coord=2147483647,-2147483648\n"
                                     "barcode_end_coord=-2147483648,2147483647\n")));
    // Both coordinates lie far outside the image and the angle is beyond the range of an int,
    // where a plain conversion is undefined in C++. The code must still end up with one hot spot
    // quadrilateral, whatever its corners.
    ASSERT_TRUE(loadProperties(lines("hotSpotX=1e30\nhotSpotY=3\nangle=1e38\n")));
    ASSERT_EQ(onlyCode().quadrilaterals.size(), 1u);
    EXPECT_EQ(onlyCode().locationKind, BcAnnotatedLocationKind::hotSpot);
}
