#include "korvane/kv_interface.h"
#include "korvane/kv_test_image.h"

#include "base/KbConvertImage.h"
#include "base/KbFileSystem.h"
#include "base/KbImageFile.h"
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "base/KbSettingsFile.h"
#include "base/KbString.h"
#include "base/TemporaryDirectory.h"
#include "testsupport/BcAnnotatedImage.h"
#include "testsupport/KvAnnotatedImageHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The annotated corpus: a folder per kind of code under tests/testsupport/annotated,
// each holding annotated images (an annotation and the image it names), optionally
// the scanner settings of its images (settings.json) and its floor (floor.cfg: the
// fewest expected codes that must be read). Every image runs through the engine by
// the kv_ functions, prepared by its annotation; each folder's count of expected codes
// read must reach its floor, and no code may be read that the annotations do not
// expect.

namespace {

const std::string kCorpus = std::string(KV_SOURCE_DIR) + "/tests/testsupport/annotated";

// A still scene filmed for a few frames, as the scanning tool runs a picture: work
// that the engine spreads over frames gets its turn.
constexpr int kFramesPerImage = 3;

std::vector<std::string> sortedNames(const std::string& folder) {
    std::vector<std::string> names;
    kbListDirectory(folder, names);
    std::sort(names.begin(), names.end());
    return names;
}

bool isAnnotation(const std::string& name) {
    return kbEndsWith(name, ".kv_prop") || kbEndsWith(name, ".txt") || kbEndsWith(name, ".properties");
}

std::vector<std::string> corpusFolders() {
    std::vector<std::string> folders;
    for (const std::string& name : sortedNames(kCorpus))
        if (kbIsDirectory(kbJoinPath(kCorpus, name)))
            folders.push_back(name);
    return folders;
}

int32_t floorOf(const std::string& folder) {
    const KbSettingsFile file(kbJoinPath(folder, "floor.cfg"));
    KbValue<int32_t> floor{0};
    file.get("floor", floor);
    return floor.value;
}

// A PNG, or raw bytes beside their description; as 8-bit gray.
std::shared_ptr<KbIImage> loadFrame(const std::string& path) {
    std::shared_ptr<KbIImage> frame;
    if (kbEndsWith(path, ".png"))
        frame = kbReadGrayPng(path);
    else
        frame = kbLoadImageFromDescriptionFile(path);
    if (!frame || frame->isGray())
        return frame;
    auto gray = std::make_shared<KbImageGray8U>(frame->width(), frame->height());
    KbConvertImage convert(frame.get(), gray.get());
    return convert.run() ? gray : nullptr;
}

struct ReportedCode {
    std::string symbology;
    std::string data;

    auto operator<=>(const ReportedCode&) const = default;
};

std::string describe(const ReportedCode& code) { return code.symbology + " '" + code.data + "'"; }

// New settings of the folder: its settings.json, else the defaults with the expected
// symbologies enabled and room for every expected code in a frame. Null with a
// failure when settings.json is not settings.
KvOpaqueBarcodeScannerSettings* folderSettings(const std::string& folder, const BcAnnotatedImage& image) {
    std::ifstream file(kbJoinPath(folder, "settings.json"));
    if (!file) {
        KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
        for (const BcAnnotatedBarcode& code : image.barcodes)
            kv_barcode_scanner_settings_set_symbology_enabled(
                settings, kv_symbology_from_string(symbologyToIdentifier(code.symbology)), 1);
        kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(settings,
                                                                      static_cast<uint32_t>(image.barcodes.size()));
        return settings;
    }
    std::ostringstream text;
    text << file.rdbuf();
    KvError error{};
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new_from_json(text.str().c_str(), &error);
    EXPECT_NE(settings, nullptr) << folder << "/settings.json: " << (error.message ? error.message : "");
    kv_error_free(&error);
    return settings;
}

// The codes the engine recognizes in the frame, run as a short sequence under the
// conditions its annotation records.
std::vector<ReportedCode> scan(KvOpaqueAnnotatedImage* annotated, KvOpaqueBarcodeScannerSettings* settings,
                               const KbIImage& frame) {
    const TemporaryDirectory cache;
    KvOpaqueRecognitionContext* context =
        kv_recognition_context_new_full(cache.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr);
    kv_test_prepare(annotated, context, nullptr, settings, 0, {-1.0f, -1.0f});
    KvOpaqueBarcodeScanner* scanner = kv_barcode_scanner_new_with_settings(context, settings);
    KvOpaqueImageDescription* description = kv_image_description_new();
    kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
    kv_image_description_set_width(description, static_cast<uint32_t>(frame.width()));
    kv_image_description_set_height(description, static_cast<uint32_t>(frame.height()));
    kv_image_description_set_first_plane_offset(description, 0);
    kv_image_description_set_first_plane_row_bytes(description, static_cast<uint32_t>(frame.stride()));
    kv_image_description_set_memory_size(description, static_cast<uint32_t>(frame.stride() * frame.height()));

    kv_recognition_context_start_new_frame_sequence(context);
    for (int i = 0; i < kFramesPerImage; ++i) {
        const KvProcessFrameResult result = kv_recognition_context_process_frame(context, description, frame.data());
        EXPECT_EQ(result.status, KV_CONTEXT_STATUS_SUCCESS) << kv_context_status_flag_get_message(result.status);
    }
    kv_recognition_context_end_frame_sequence(context);

    std::vector<ReportedCode> reported;
    KvOpaqueBarcodeArray* codes =
        kv_barcode_scanner_session_get_all_recognized_codes(kv_barcode_scanner_get_session(scanner));
    for (uint32_t i = 0; i < kv_barcode_array_get_size(codes); ++i) {
        const KvOpaqueBarcode* code = kv_barcode_array_get_item_at(codes, i);
        const KvByteArray data = kv_barcode_get_data(code);
        reported.push_back({kv_symbology_to_string(kv_barcode_get_symbology(code)),
                            std::string(reinterpret_cast<const char*>(data.data), data.size)});
    }
    kv_barcode_array_release(codes);
    kv_image_description_release(description);
    kv_barcode_scanner_release(scanner);
    kv_recognition_context_release(context);
    return reported;
}

struct FolderCount {
    int expected = 0;
    int read = 0;
    std::vector<std::string> missed;
};

class AnnotatedCorpus : public ::testing::TestWithParam<std::string> {
protected:
    // Runs one annotated image and counts its expected codes.
    void run(const std::string& folder, const std::string& name, FolderCount& count) {
        SCOPED_TRACE(name);
        const std::string path = kbJoinPath(folder, name);
        KvOpaqueAnnotatedImage* annotated = kv_annotated_image_load(path.c_str());
        ASSERT_NE(annotated, nullptr) << "not an annotation";
        const BcAnnotatedImage& image = *kvObject(annotated);
        const std::shared_ptr<KbIImage> frame = loadFrame(image.imagePath(path));
        EXPECT_NE(frame, nullptr) << "no image " << image.imagePath(path);
        EXPECT_TRUE(image.hasBarcodes()) << "no expected code";
        KvOpaqueBarcodeScannerSettings* settings = folderSettings(folder, image);
        if (frame && settings) {
            std::vector<ReportedCode> reported = scan(annotated, settings, *frame);
            // The frames of a sequence report a code again; once is enough here.
            std::sort(reported.begin(), reported.end());
            reported.erase(std::unique(reported.begin(), reported.end()), reported.end());
            for (const BcAnnotatedBarcode& code : image.barcodes) {
                const ReportedCode expected{symbologyToIdentifier(code.symbology), code.data};
                ++count.expected;
                if (std::find(reported.begin(), reported.end(), expected) == reported.end()) {
                    count.missed.push_back(name + ": " + describe(expected));
                    continue;
                }
                ++count.read;
                std::erase(reported, expected);
            }
            for (const ReportedCode& unexpected : reported)
                ADD_FAILURE() << "read " << describe(unexpected) << ", which the annotation does not expect";
        }
        kv_barcode_scanner_settings_release(settings);
        kv_annotated_image_release(annotated);
    }
};

}  // namespace

TEST_P(AnnotatedCorpus, ReadsAtLeastTheFloorOfExpectedCodes) {
    const std::string folder = kbJoinPath(kCorpus, GetParam());
    FolderCount count;
    for (const std::string& name : sortedNames(folder))
        if (isAnnotation(name))
            run(folder, name, count);
    EXPECT_GT(count.expected, 0) << "a folder of the corpus without annotated images";
    const int32_t floor = floorOf(folder);
    std::cout << GetParam() << ": " << count.read << " of " << count.expected << " expected codes read (floor "
              << floor << ")" << std::endl;
    for (const std::string& missed : count.missed)
        std::cout << "  not read: " << missed << std::endl;
    EXPECT_GE(count.read, floor);
}

INSTANTIATE_TEST_SUITE_P(Folders, AnnotatedCorpus, ::testing::ValuesIn(corpusFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
