/*
 * Feeds JSON annotation texts to the loader and compares the fields it leaves in image_ with
 * expected values. The helpers document and withCode build the text around the few members a test
 * cares about, load or loadJson turns it into image_, and onlyCode gives the single expected code.
 * The tests separate three outcomes: a member that is read, one that is missing or unknown and
 * takes a fallback, and one whose type or range fails the whole load. Several tests load into the
 * same image_ repeatedly, so a value left from an earlier load would show up as a mismatch.
 */
#include "AnnotationFiles.h"

#include <cstdint>
#include <string>

namespace {

using AnnotatedImageJson = AnnotationFiles;

// An annotation whose root holds the image and the given members.
std::string document(const std::string& members) {
    // The raw string leaves the root object open, so that members can follow the image before the
    // last brace closes it. With no members the comma is left out too, since a trailing comma
    // would make a text that fails for the wrong reason.
    return R"({"image": {"name": "frame.png", "width": 640, "height": 480})" +
           (members.empty() ? std::string() : ", " + members) + "}";
}

// Puts the text into the barcodes array unchanged, so a caller can also pass something that is no
// object, such as a bare string.
std::string withCode(const std::string& code) { return document(R"("barcodes": [)" + code + "]"); }

}  // namespace

// The same text loads as frame.kv_prop, so the other names are refused for their extension alone.
// It is compared with its case, and only at the end of the name: both KV_PROP and kv_prop.bak are
// refused.
TEST_F(AnnotatedImageJson, TheExtensionChoosesTheReader) {
    const std::string text = document("");
    for (const char* name : {"frame.json", "frame.KV_PROP", "frame.kv_prop.bak", "frame"})
        EXPECT_FALSE(load(name, text)) << name;
    EXPECT_FALSE(image_.load(folder_.path() + "/missing.kv_prop", deviceProfileTable()));
    EXPECT_TRUE(load("frame.kv_prop", text));
}

// The image object may be empty but must be there; the malformed documents below include one
// without it. An absent barcodes member is no error either, it just leaves the image without
// codes.
TEST_F(AnnotatedImageJson, AnImageAloneTakesTheFallbacks) {
    ASSERT_TRUE(load("frame.kv_prop", R"({"image": {}})"));
    EXPECT_EQ(image_.imageName, "");
    EXPECT_EQ(image_.imageWidth, 0u);
    EXPECT_EQ(image_.deviceModel, "");
    EXPECT_EQ(image_.platform, "android");
    EXPECT_EQ(image_.platformVersion, "0.0.0");
    EXPECT_EQ(image_.cameraFacing, 2);
    EXPECT_EQ(image_.focusMode, 4);
    EXPECT_EQ(image_.orientation, 0);
    EXPECT_EQ(image_.codeDirection, 0);
    EXPECT_EQ(image_.timestamp, 0u);
    EXPECT_FALSE(image_.hasBarcodes());
    EXPECT_EQ(image_.annotationPath, folder_.path() + "/frame.kv_prop");
    EXPECT_EQ(image_.imageDirectory, folder_.path());
}

// Covers the plain path once, with values that depend on each other. The platform comes from the
// model, since the document names none, and portrait (1) gives code direction 4 because no text
// direction is set. The numbers that the code leaves out are expected as -1.
TEST_F(AnnotatedImageJson, ReadsTheImageAndACode) {
    ASSERT_TRUE(loadJson(R"({
        // comments are allowed
        "image": {"name": "shelf.png", "width": 1280, "height": 720},
        "model": "iphone5", "camera": "back", "orientation": "portrait", "uuid": "rec-7",
        "barcodes": [{"data": "5901234123457", "symbology": "ean13",
                      "quadrilaterals": [[{"x": 1, "y": 2}, {"x": 30, "y": 2}, {"x": 30, "y": 20}, {"x": 1, "y": 20}]]}]
    })"));
    EXPECT_EQ(image_.imageName, "shelf.png");
    EXPECT_EQ(image_.imageWidth, 1280u);
    EXPECT_EQ(image_.imageHeight, 720u);
    EXPECT_EQ(image_.deviceModel, "iphone5");
    EXPECT_EQ(image_.platform, "iphone");
    EXPECT_EQ(image_.uuid, "rec-7");
    EXPECT_EQ(image_.cameraFacing, 2);
    EXPECT_EQ(image_.focusMode, 4);
    EXPECT_EQ(image_.orientation, 1);
    EXPECT_EQ(image_.codeDirection, 4);
    const BcAnnotatedBarcode& code = onlyCode();
    EXPECT_EQ(code.data, "5901234123457");
    EXPECT_FALSE(code.dataIsBytes);
    EXPECT_EQ(code.symbology, BcSymbology::ean13);
    EXPECT_EQ(code.locationKind, BcAnnotatedLocationKind::corners);
    ASSERT_EQ(code.quadrilaterals.size(), 1u);
    EXPECT_EQ(code.quadrilaterals[0], KbQuadrilateral<int>({1, 2}, {30, 2}, {30, 20}, {1, 20}));
    EXPECT_EQ(code.distance, -1);
    EXPECT_EQ(code.xDimension, -1.0f);
    EXPECT_EQ(code.moduleCountX, -1);
}

TEST_F(AnnotatedImageJson, TheDeviceComesFromItsProfileOrAFallback) {
    struct Case {
        const char* members;
        const char* deviceModel;
        const char* platform;
        int32_t facing;
        int32_t focus;
    };
    // A known model can resolve to a profile of another name, as ipad2 does to ipad3, and the
    // platform then goes with the device: raspberrypi_b shares android_lowend with gt-s5360 but is
    // linux. A model without a profile keeps its own name, with trailing spaces cut, and facing 2
    // and focus 4. Its platform then hangs on how the name begins, which is why even ipaq counts
    // as iphone. Without a camera member iphone5 gets the same 2 and 4, though its name is known.
    const Case cases[] = {
        {R"("model": "iphone5", "camera": "front")", "iphone5", "iphone", 1, 1},
        {R"("model": "ipad2", "camera": "back")", "ipad3", "iphone", 2, 1},
        {R"("model": "gt-s5360", "camera": "back")", "android_lowend", "android", 2, 1},
        {R"("model": "raspberrypi_b", "camera": "back")", "android_lowend", "linux", 2, 1},
        // No front camera: the fallback, whatever the camera says.
        {R"("model": "ipod4", "camera": "front")", "ipod4", "iphone", 2, 4},
        {R"("model": "iPhone9,9", "camera": "front")", "iPhone9,9", "iphone", 2, 4},
        {R"("model": "ipaq", "camera": "front")", "ipaq", "iphone", 2, 4},
        {R"("model": "Pixel 3  ")", "Pixel 3", "android", 2, 4},
        {R"("model": "iphone5")", "iphone5", "iphone", 2, 4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadJson(document(c.members))) << c.members;
        EXPECT_EQ(image_.deviceModel, c.deviceModel) << c.members;
        EXPECT_EQ(image_.platform, c.platform) << c.members;
        EXPECT_EQ(image_.cameraFacing, c.facing) << c.members;
        EXPECT_EQ(image_.focusMode, c.focus) << c.members;
    }
}

TEST_F(AnnotatedImageJson, TheCodeDirectionFollowsTheTextDirectionOrTheOrientation) {
    struct Case {
        const char* members;
        int32_t orientation;
        int32_t direction;
    };
    // A text direction wins over the orientation: portrait alone gives 4, but with LTR it gives 1.
    // Orientation names are matched with their case, and an unknown one gives 0 instead of failing
    // the load, unlike an unknown text direction. That row comes right after one that gave 4 and
    // 1, so its zeros also need the earlier values to be gone.
    const Case cases[] = {
        {R"("orientation": "portrait")", 1, 4},
        {R"("orientation": "portraitUpsideDown")", 2, 3},
        {R"("orientation": "landscapeLeft")", 3, 2},
        {R"("orientation": "landscapeRight")", 4, 1},
        {R"("orientation": "LandscapeRight")", 0, 0},
        {R"("orientation": "portrait", "naturalTextDirection": "LTR")", 1, 1},
        {R"("naturalTextDirection": "vertical")", 0, 5},
        {R"("naturalTextDirection": "horizontal")", 0, 6},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadJson(document(c.members))) << c.members;
        EXPECT_EQ(image_.orientation, c.orientation) << c.members;
        EXPECT_EQ(image_.codeDirection, c.direction) << c.members;
    }
}

TEST_F(AnnotatedImageJson, NonNegativeIntegersAndTextAreTimestamps) {
    struct Case {
        const char* value;
        uint64_t timestamp;
    };
    // The values around 2147483647 cross the limit of a signed 32-bit integer, and 1414141414141
    // needs more than 32 bits. Text counts by its leading number, so " 77 s" gives 77. A negative
    // number, a fraction or a boolean gives 0 while the load still succeeds; 3000000000.5 is not
    // cut to its whole part.
    const Case cases[] = {
        {"1700000000", 1700000000u}, {"0", 0},                  {"2147483647", 2147483647u},
        {"2147483648", 2147483648u}, {"1414141414141", 1414141414141u},
        {R"("1234")", 1234},        {R"(" 77 s")", 77},          {"-5", 0},
        {"3000000000.5", 0},        {"true", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadJson(document(std::string(R"("timestamp": )") + c.value))) << c.value;
        EXPECT_EQ(image_.timestamp, c.timestamp) << c.value;
    }
}

TEST_F(AnnotatedImageJson, CodeDataAndOptionalNumbers) {
    // An array gives the data byte by byte, each number cut to its low eight bits: 300 - 256 = 44,
    // the comma. Only this form sets dataIsBytes. The location kind is corners even though no
    // quadrilateral is given, so a reader of the result must check the list as well.
    ASSERT_TRUE(loadJson(withCode(R"({"data": [72, 105, 300], "symbology": "QR"})")));
    EXPECT_EQ(onlyCode().data, "Hi,");
    EXPECT_TRUE(onlyCode().dataIsBytes);
    EXPECT_EQ(onlyCode().symbology, BcSymbology::qr);
    EXPECT_EQ(onlyCode().locationKind, BcAnnotatedLocationKind::corners);
    EXPECT_TRUE(onlyCode().quadrilaterals.empty());

    // A null count is treated like a missing one and stays -1. Fractions are cut toward zero, so
    // -30.9 becomes -30 where rounding down would give -31. An unknown symbology name gives none
    // and does not fail the load.
    ASSERT_TRUE(loadJson(withCode(R"({"data": "", "symbology": "no such code", "moduleCountX": null,
        "moduleCountY": 12.7, "xDimension": 1.5, "distance": -30.9})")));
    const BcAnnotatedBarcode& code = onlyCode();
    EXPECT_EQ(code.symbology, BcSymbology::none);
    EXPECT_EQ(code.moduleCountX, -1);
    EXPECT_EQ(code.moduleCountY, 12);
    EXPECT_EQ(code.xDimension, 1.5f);
    EXPECT_EQ(code.distance, -30);

    ASSERT_TRUE(loadJson(document(R"("barcodes": [])")));
    EXPECT_FALSE(image_.hasBarcodes());
}

// Every member of the wrong type, and every malformed document, fails the load
// without an exception.
TEST_F(AnnotatedImageJson, MalformedAnnotationsFailTheLoad) {
    // Most entries break a document that would otherwise load, so the broken member is what must
    // be refused. The limits are close to accepted values: 4294967296 is one more than 32 unsigned
    // bits hold, a corner at 3000000000 does not fit an int, and a corner at 1.5 fails although a
    // module count of 12.7 is merely cut. Data and symbology are required for a code, and a
    // quadrilateral needs four corners, each an object with both x and y.
    const std::string failures[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"model": "iphone5"})",
        R"({"image": 5})",
        R"({"image": {"width": -1}})",
        R"({"image": {"width": 4294967296}})",
        R"({"image": {"height": "480"}})",
        R"({"image": {"name": 3}})",
        document(R"("model": 5)"),
        document(R"("camera": ["back"])"),
        document(R"("orientation": {})"),
        document(R"("uuid": 7)"),
        document(R"("naturalTextDirection": "diagonal")"),
        document(R"("naturalTextDirection": 1)"),
        document(R"("barcodes": {"data": "1"})"),
        document(R"("barcodes": 3)"),
        withCode(R"("1234")"),
        withCode(R"({"symbology": "ean13"})"),
        withCode(R"({"data": 5, "symbology": "ean13"})"),
        withCode(R"({"data": ["a"], "symbology": "ean13"})"),
        withCode(R"({"data": [1.5], "symbology": "ean13"})"),
        withCode(R"({"data": "1"})"),
        withCode(R"({"data": "1", "symbology": 1})"),
        withCode(R"({"data": "1", "symbology": "ean13", "moduleCountX": "3"})"),
        withCode(R"({"data": "1", "symbology": "ean13", "xDimension": true})"),
        withCode(R"({"data": "1", "symbology": "ean13", "distance": 1e20})"),
        withCode(R"({"data": "1", "symbology": "ean13", "quadrilaterals": {}})"),
        withCode(R"({"data": "1", "symbology": "ean13",
                     "quadrilaterals": [[{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}]]})"),
        withCode(R"({"data": "1", "symbology": "ean13",
                     "quadrilaterals": [[{"x": 1.5, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}, {"x": 0, "y": 1}]]})"),
        withCode(R"({"data": "1", "symbology": "ean13",
                     "quadrilaterals": [[{"x": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}, {"x": 0, "y": 1}]]})"),
        withCode(R"({"data": "1", "symbology": "ean13",
                     "quadrilaterals": [[[0, 0], [1, 0], [1, 1], [0, 1]]]})"),
        withCode(R"({"data": "1", "symbology": "ean13",
                     "quadrilaterals": [[{"x": 3000000000, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}, {"x": 0, "y": 1}]]})"),
    };
    // The text is added to the message because the entries have no names; it is the only way to
    // tell which one was loaded.
    for (const std::string& text : failures)
        EXPECT_FALSE(loadJson(text)) << text;
}

// A corner may be written as a real as long as it has no fraction, so 4.0 is read as 4. Negative
// corners are allowed too, unlike a negative width. One code can carry several quadrilaterals,
// which keep their order and the order of their corners.
TEST_F(AnnotatedImageJson, WholeRealsAreIntegersInCorners) {
    ASSERT_TRUE(loadJson(withCode(R"({"data": "1", "symbology": "ean13",
        "quadrilaterals": [[{"x": 4.0, "y": -2}, {"x": 1, "y": 0}, {"x": 1, "y": 1}, {"x": 0, "y": 1}],
                           [{"x": 0, "y": 0}, {"x": 9, "y": 0}, {"x": 9, "y": 9}, {"x": 0, "y": 9}]]})")));
    ASSERT_EQ(onlyCode().quadrilaterals.size(), 2u);
    EXPECT_EQ(onlyCode().quadrilaterals[0][0], (KbVector2<int>{4, -2}));
    EXPECT_EQ(onlyCode().quadrilaterals[1][2], (KbVector2<int>{9, 9}));
}
