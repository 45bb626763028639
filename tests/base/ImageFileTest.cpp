/*
 * Writes raw image files and their descriptions into a temporary directory and checks what the
 * loader makes of them. A test writes the raw bytes first, then one description after another, and
 * loads by the raw file's path; the loader finds the description by name and prefers JSON to the
 * key/value form. Descriptions that are malformed, have members of the wrong type or reach beyond
 * the memory size or the raw file must give null. The last test covers the JSON text parser by
 * itself.
 */
#include "TemporaryDirectory.h"
#include "YuvFrames.h"

#include "base/KbImageFile.h"
#include "base/KbImageRGB8U.h"
#include "base/KbImageYuvGeneric.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

using namespace yuvframes;

namespace {

using Bytes = std::vector<unsigned char>;

// GoogleTest builds a new fixture for each test, so every test starts with its own directory and
// no files from another.
class ImageFile : public ::testing::Test {
protected:
    // The raw file is "<dir>/frame.bytes"; its descriptions drop "bytes"
    // and the dot before it.
    std::string raw() const { return directory_.path() + "/frame.bytes"; }
    std::string json() const { return directory_.path() + "/frameproperties"; }
    std::string keyValue() const { return directory_.path() + "/framekv_prop"; }

    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the next load. Writing again replaces the previous content.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static void writeBytes(const std::string& path, const Bytes& bytes) {
        // Binary mode keeps platforms that translate line ends from altering the bytes.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::shared_ptr<KbIImage> load() const { return kbLoadImageFromDescriptionFile(raw()); }

    TemporaryDirectory directory_;
};

// Counts from 1, so for the sizes used here no byte is 0 and a zero in a result cannot come from
// the file.
Bytes counting(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);
    return bytes;
}

}  // namespace

TEST_F(ImageFile, LoadsSingleBlockFormatsInBothDescriptionForms) {
    const Frame frame = makeFrame(KbImageType::YCbCr420BiPlanar, 2);
    writeBytes(raw(), frame.bytes);
    const KbImageDescription& d = frame.description;
    // Six bytes per row for a width of 4 leave two bytes of padding, and the luma starts at byte
    // 2. Pixel (3, 3) is therefore byte 2 + 3 * 6 + 3 = 23, and a loader that ignored offset or
    // row length would read another one.
    write(keyValue(), "# camera dump\nformat=yCbCr420BiPlanar\nwidth=4\nheight=4\nmemorySize=" +
                          std::to_string(d.memorySize) + "\nyOffset=2\nyRowBytes=6\ncbCrOffset=" +
                          std::to_string(d.secondPlaneOffset) + "\ncbCrRowBytes=6\n");
    std::shared_ptr<KbIImage> image = load();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), KbImageType::YCbCr420BiPlanar);
    EXPECT_EQ(image->getPixel(3, 3), kLuma[3][3]);
    int r, g, b, a;
    // The colour check also depends on the second plane's offset and row bytes, which the luma
    // check above does not touch.
    image->getRGB(2, 0, r, g, b, a);
    EXPECT_EQ(r, kRgb[0][2][0]);

    // The key/value file is still there, so the change of type proves which form is read. The
    // blanks and the tab around the format name must be trimmed.
    write(json(), R"({"image": {"format": " \tgray  ", "width": 3, "height": 2, "memorySize": 6}})");
    image = load();  // the JSON form wins
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), KbImageType::Gray8U);
    EXPECT_NE(dynamic_cast<KbImageYuvGeneric*>(image.get()), nullptr);
    EXPECT_TRUE(image->isGray());
    // Rows are packed when no row length is given: pixel (2, 1) is byte 1 * 3 + 2 = 5.
    EXPECT_EQ(image->getPixel(2, 1), frame.bytes[5]);
}

TEST_F(ImageFile, RefusesWhatItCannotRead) {
    writeBytes(raw(), counting(64));
    EXPECT_EQ(load(), nullptr);  // no description at all
    // In turn: no "image" member, a format name in the wrong case, a memory size of 0, text that
    // breaks off, a layout name in the wrong case and a negative memory size.
    const char* const descriptions[] = {
        R"({"picture": {"format": "gray", "width": 2, "height": 2, "memorySize": 4}})",
        R"({"image": {"format": "Gray", "width": 2, "height": 2, "memorySize": 4}})",
        R"({"image": {"format": "gray", "width": 2, "height": 2, "memorySize": 0}})",
        R"({"image": {"format": "gray", "width": 2, "height": 2)",
        R"({"image": {"format": "genericMultiPlane", "layout": "yuv", "memorySize": 4}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "memorySize": -4}})",
    };
    // This description is valid and the raw file is large enough for it, so falling back to it
    // after a bad JSON file would yield an image and fail the test.
    write(keyValue(), "format=gray\nwidth=2\nheight=2\nmemorySize=4\n");
    for (const char* description : descriptions) {
        write(json(), description);
        EXPECT_EQ(load(), nullptr) << description;  // never the key/value form beside it
    }
}

// Offsets and row bytes that reach past the memory size would make the image
// read outside its buffer.
TEST_F(ImageFile, RefusesPlanesBeyondTheMemorySize) {
    // 64 bytes exceed every memory size below, so a refusal cannot be due to a short raw file.
    writeBytes(raw(), counting(64));
    // The gray cases miss narrowly: offset 1 needs 17 of 16 bytes, and rows of 5 end at 3 * 5 + 4
    // = 19. YUYV at 4 by 2 needs 16 of 15 bytes. The third plane at offset 23 holds 2 by 2 samples
    // and ends at 27 of 24. A row stride of 2147483648 is one more than a 32-bit int holds.
    const char* const descriptions[] = {
        R"({"image": {"format": "yCbCr420BiPlanar", "width": 4, "height": 4, "memorySize": 24,
                      "cbCrOffset": 4000000000}})",
        R"({"image": {"format": "gray", "width": 4, "height": 4, "memorySize": 16, "yOffset": 1}})",
        R"({"image": {"format": "gray", "width": 4, "height": 4, "memorySize": 16, "yRowBytes": 5}})",
        R"({"image": {"format": "YUYV", "width": 4, "height": 2, "memorySize": 15}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 4,
                      "memorySize": 24, "planes": [{}, {"offset": 16, "subsampling": [2, 2]},
                                                   {"offset": 23, "subsampling": [2, 2]}]}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 4,
                      "memorySize": 24, "planes": [{"rowStride": 2147483648}]}})",
        // Without a row stride the packed row length, 10^10 bytes, is more than an int holds.
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 100000, "height": 4,
                      "memorySize": 24, "planes": [{"pixelStride": 100000}]}})",
    };
    for (const char* description : descriptions) {
        write(json(), description);
        EXPECT_EQ(load(), nullptr) << description;
    }
    write(keyValue(), "format=gray\nwidth=4\nheight=4\nmemorySize=16\nyOffset=1\n");
    // The JSON form wins whenever it exists, so it has to be removed before the key/value form is
    // read at all.
    std::remove(json().c_str());
    EXPECT_EQ(load(), nullptr);
}

TEST_F(ImageFile, MembersOfTheWrongTypeGiveNull) {
    writeBytes(raw(), counting(64));
    // JsonCpp reports a mismatched type by throwing from its accessors, and the loader must turn
    // that into null. It also converts some types silently, 4.5 to 4 and true to 1, so those
    // widths are refused only if the type itself is checked. 1e20 is a number but too large for
    // any integer type used for sizes.
    const char* const descriptions[] = {
        R"([1, 2])",
        R"({"image": [1]})",
        R"({"image": {"format": 7}})",
        R"({"image": {"format": "gray", "width": "4", "height": 4, "memorySize": 16}})",
        R"({"image": {"format": "gray", "width": -4, "height": 4, "memorySize": 16}})",
        R"({"image": {"format": "gray", "width": 4.5, "height": 4, "memorySize": 16}})",
        R"({"image": {"format": "gray", "width": 4, "height": 4, "memorySize": 1e20}})",
        R"({"image": {"format": "gray", "width": 4, "height": 4, "memorySize": {}}})",
        R"({"image": {"format": "argb", "width": true, "height": 1}})",
        R"({"image": {"format": "genericMultiPlane", "layout": 1, "memorySize": 16}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 4,
                      "memorySize": 24, "planes": {"offset": 0}}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 4,
                      "memorySize": 24, "planes": [7]}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 4,
                      "memorySize": 24, "planes": [{"subsampling": "2"}]}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 4,
                      "memorySize": 24, "planes": [{"subsampling": [2, -1]}]}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 4,
                      "memorySize": 24, "planes": [{"pixelStride": "1"}]}})",
    };
    for (const char* description : descriptions) {
        write(json(), description);
        EXPECT_EQ(load(), nullptr) << description;
    }
}

// A description that claims more bytes than its raw file holds is refused before
// anything is allocated for it, in every description form.
TEST_F(ImageFile, RefusesDescriptionsLargerThanTheRawFile) {
    writeBytes(raw(), counting(20));
    // The first, third and fourth need 24 bytes where the file has 20; the fourth gives no memory
    // size, so 3 * 2 * 4 has to be computed. The second stays just within a 32-bit int, since
    // 46340 squared is 2147395600, so an overflow check alone would let it pass.
    const char* descriptions[] = {
        R"({"image": {"format": "yCbCr420BiPlanar", "width": 4, "height": 4, "memorySize": 24}})",
        R"({"image":{"format":"gray","width":46340,"height":46340,"memorySize":2147395600}})",
        R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 6, "height": 4, "memorySize": 24}})",
        R"({"image": {"format": "argb", "width": 3, "height": 2}})",
    };
    for (const char* description : descriptions) {
        write(json(), description);
        EXPECT_EQ(load(), nullptr) << description;
    }
    // Exactly as many bytes as the file holds is still accepted.
    write(json(), R"({"image": {"format": "gray", "width": 4, "height": 5, "memorySize": 20}})");
    EXPECT_NE(load(), nullptr);
}

// The missing tail of a short raw file reads as zero, not as whatever the
// buffer held.
TEST_F(ImageFile, ShortRawFilesReadWithAZeroTail) {
    writeBytes(raw(), counting(20));
    // The filler 0xAA differs from both the file's bytes and zero, so untouched bytes stand out.
    Bytes whole(24, 0xAA);
    EXPECT_TRUE(kbReadRawFile(raw(), whole.data(), whole.size()));
    Bytes expected = counting(20);
    expected.resize(24, 0);
    EXPECT_EQ(whole, expected);

    Bytes buffer(8, 0xAA);
    // The file is longer than the request here: just the four requested bytes are written, and the
    // rest of the buffer keeps its filler.
    EXPECT_TRUE(kbReadRawFile(raw(), buffer.data(), 4));
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_FALSE(kbReadRawFile(directory_.path() + "/missing", buffer.data(), 8));
}

TEST_F(ImageFile, MultiPlaneDescriptionsPlaceEachPlane) {
    const Frame planar = makeFrame(KbImageType::Yuv420Planar, 0);
    writeBytes(raw(), planar.bytes);
    // 16 luma bytes are followed by two chroma planes of 2 by 2. The last one leaves out its row
    // stride, which must then come out as the subsampled width 2, the value the second plane
    // states.
    write(json(), R"({"image": {"format": "genericMultiPlane", "layout": "YCbCr", "width": 4, "height": 4,
        "memorySize": 24, "planes": [{"offset": 0},
                                     {"offset": 16, "subsampling": [2, 2], "rowStride": 2},
                                     {"offset": 20, "subsampling": [2, 2]}]}})");
    const std::shared_ptr<KbIImage> image = load();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), KbImageType::PlaneList);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int r, g, b, a;
            image->getRGB(x, y, r, g, b, a);
            // The three channel errors are summed, which leaves room for rounding in the colour
            // conversion but not for swapped planes.
            EXPECT_LE(std::abs(r - kRgb[y][x][0]) + std::abs(g - kRgb[y][x][1]) + std::abs(b - kRgb[y][x][2]), 3);
        }

    // Without a "planes" member there are still three planes, all starting at the first byte, with
    // pixel stride 1, rows as long as the width and no subsampling.
    write(json(), R"({"image": {"format": "genericMultiPlane", "layout": "YUV", "width": 4, "height": 2,
                                 "memorySize": 8}})");
    const auto defaults = std::dynamic_pointer_cast<KbImageYuvGeneric>(load());
    ASSERT_NE(defaults, nullptr);
    ASSERT_EQ(defaults->planes().size(), 3u);
    for (const KbImagePlane& plane : defaults->planes().planes()) {
        EXPECT_EQ(plane.data, defaults->planes()[0].data);
        EXPECT_EQ(plane.pixelStride, 1);
        EXPECT_EQ(plane.rowBytes, 4);
        EXPECT_EQ(plane.xShift, 0);
    }
}

TEST_F(ImageFile, ArgbFilesReadFourBytesPerPixelAsRgba) {
    writeBytes(raw(), counting(8));
    // No memory size is given; 2 * 1 * 4 = 8 bytes follow from the dimensions and match the file.
    write(json(), R"({"image": {"format": "argb", "width": 2, "height": 1}})");
    const auto image = std::dynamic_pointer_cast<KbImageRGB8U>(load());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), KbImageType::RGBA8U);
    int r, g, b, a;
    image->getRGB(0, 0, r, g, b, a);
    // Despite the format's name, the bytes are taken in file order as red, green, blue and alpha,
    // so the fourth byte of each pixel is its alpha.
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 4}));
    image->getRGB(1, 0, r, g, b, a);
    EXPECT_EQ(a, 8);
}

TEST(JsonText, ParsesLenientlyAndTrimsErrors) {
    // Single quotes and comments are not standard JSON, so a strict parser would refuse this text.
    const auto parsed = kbParseJsonText("{'a': 1 /* one */}");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value()["a"].asInt(), 1);
    const auto failed = kbParseJsonText("{\"a\": }");
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().empty());
    // JsonCpp ends its error messages with a line break, which has to be trimmed. The cast matters
    // because isspace is undefined for negative char values.
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(failed.error().back())));
}
