/*
 * Checks the C functions that load, retain and release an annotated image. The fixture holds the
 * handle and gives back its last reference after the test, while the engine object behind the
 * handle is read directly for its reference count and loaded values. Further tests cover loads
 * that return null, null arguments that abort, and the same interface called from a C function.
 */
#include "AnnotationFiles.h"

#include "korvane/kv_test_image.h"
#include "testsupport/KvAnnotatedImageHandle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TestImageInterface : public AnnotationFiles {
protected:
    // Gives back one reference, so a test must end with exactly one held in handle_, or with null,
    // which release accepts.
    ~TestImageInterface() override { kv_annotated_image_release(handle_); }

    // The engine image behind a handle, to read what the loader filled.
    static const BcAnnotatedImage& behind(KvOpaqueAnnotatedImage* image) { return *kvObject(image); }

    KvOpaqueAnnotatedImage* handle_ = nullptr;
};

}  // namespace

TEST_F(TestImageInterface, LoadingHandsOutOneReference) {
    handle_ = kv_annotated_image_load(write("frame.kv_prop", R"({"image": {"name": "a.png"}, "model": "ipad2",
        "camera": "back", "barcodes": [{"data": "1", "symbology": "ean8"}]})").c_str());
    ASSERT_NE(handle_, nullptr);
    EXPECT_EQ(behind(handle_).referenceCount(), 1);
    // The annotation says "ipad2"; the loader stores the model that the device table gives for
    // that id.
    EXPECT_EQ(behind(handle_).deviceModel, "ipad3");
    EXPECT_EQ(behind(handle_).barcodes.size(), 1u);

    kv_annotated_image_retain(handle_);
    EXPECT_EQ(behind(handle_).referenceCount(), 2);
    kv_annotated_image_release(handle_);
    // The count is read while one reference remains; after the last release the object could no
    // longer be looked at.
    EXPECT_EQ(behind(handle_).referenceCount(), 1);
    kv_annotated_image_release(nullptr);
}

TEST_F(TestImageInterface, KeyValueAnnotationsLoadToo) {
    // A .txt file is read as one key=value pair per line, not as JSON.
    handle_ = kv_annotated_image_load(write("frame.txt", "imgName=a.png\nmodel=iphone5_f\ncamera=front\n").c_str());
    ASSERT_NE(handle_, nullptr);
    EXPECT_EQ(behind(handle_).cameraFacing, 1);
}

// Failures leave nothing allocated, which the address sanitizer checks.
TEST_F(TestImageInterface, FailedLoadsGiveNull) {
    // The same valid text fails as .json and as .KV_PROP, so the extension decides how a file is
    // read, and its case matters. The other paths fail through a missing file, cut-off JSON, a
    // number where the data needs a string, and a line without a separator.
    const std::string valid = R"({"image": {}})";
    for (const std::string& path : {write("frame.json", valid), write("frame.KV_PROP", valid),
                                    folder_.path() + "/missing.kv_prop", write("bad.kv_prop", "{"),
                                    write("wrong.kv_prop", R"({"image": {}, "barcodes": [{"data": 1}]})"),
                                    write("bad.properties", "no separator\n")})
        EXPECT_EQ(kv_annotated_image_load(path.c_str()), nullptr) << path;
}

TEST(TestImageInterfaceChecks, NullArgumentsAbort) {
    // The statement runs in a child process, so the abort does not end the test program. The
    // leading ^ requires the message to be the first thing on standard error.
    EXPECT_DEATH(kv_annotated_image_retain(nullptr), "^kv_annotated_image_retain: image must not be null\n");
    EXPECT_DEATH(kv_annotated_image_load(nullptr), "^kv_annotated_image_load: path must not be null\n");
}

// C linkage makes the name match the function compiled as C. The linker does not compare
// parameters, so this declaration must be kept in step with the definition by hand.
extern "C" int kvTestImageFromC(const char* annotationPath, const char* cacheFolder);

TEST(TestImageInterfaceFromC, TheHeaderServesACProgram) {
    const TemporaryDirectory cache;
    const std::string annotation = std::string(KV_SOURCE_DIR) + "/tests/testsupport/annotated/ean13/ean13-poland.kv_prop";
    EXPECT_EQ(kvTestImageFromC(annotation.c_str(), cache.path().c_str()), 0);
}
