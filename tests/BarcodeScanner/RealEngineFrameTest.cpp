#include "BarcodeScanner/KVThreadedRecognitionContext.h"

#include "korvane/kv_barcode_encoder.h"
#include "korvane/kv_image.h"
#include "korvane/kv_symbology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

using korvane::platform::PixelBuffer;
using korvane::platform::SampleBuffer;

// A camera frame with a Code 128 drawn by the kit's own encoder on white.
std::shared_ptr<PixelBuffer> frameWithCode128(const char* text) {
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_CODE128, 1);
    kv_barcode_encoder_set_unit_size(encoder, 3);
    kv_barcode_encoder_set_height(encoder, 30);
    const KvEncodedImage image = kv_barcode_encoder_create_image(encoder, text);
    kv_barcode_encoder_release(encoder);
    const uint32_t width = kv_image_description_get_width(image.description);
    const uint32_t height = kv_image_description_get_height(image.description);

    auto buffer = PixelBuffer::createBiPlanar(640, 480);
    uint8_t* luma = buffer->planeAddress(0);
    const size_t lumaStride = buffer->planeBytesPerRow(0);
    std::memset(luma, 255, lumaStride * buffer->planeHeight(0));
    std::memset(buffer->planeAddress(1), 128, buffer->planeBytesPerRow(1) * buffer->planeHeight(1));
    const uint32_t left = (640 - std::min(width, 640u)) / 2;
    const uint32_t top = (480 - std::min(height, 480u)) / 2;
    for (uint32_t y = 0; y < std::min(height, 480u); ++y)
        std::memcpy(luma + (top + y) * lumaStride + left, image.data + y * width, std::min(width, 640u));
    kv_free(image.data);
    kv_image_description_release(image.description);
    return buffer;
}

class FirstCodeOwner : public KVRecognitionContextOwner {
public:
    void contextAcquired() override {}
    void contextLost() override {}
    void handleSessionResults(KBSScanSession& session, const SampleBuffer&) override {
        for (const auto& code : session.newlyRecognizedCodes()) {
            std::lock_guard lock(mutex);
            if (!found)
                found = code->symbologyString() + " " + code->data().value_or("?");
        }
    }
    void recognitionDidFail(const std::string& message) override {
        std::lock_guard lock(mutex);
        failure = message;
    }
    void recoveredFromError() override {}

    std::mutex mutex;
    std::optional<std::string> found;
    std::string failure;
};

// The whole path on the real engine: camera buffer, description of its planes, frame
// processing on the queue and the session's codes.
TEST(RealEngineFrame, ACameraBufferIsReadThroughTheQueue) {
    auto settings = KBSScanSettings::defaultSettings();
    settings->setSymbologyEnabled(KV_SYMBOLOGY_CODE128, true);
    settings->targetFrameRate = 1e9f;
    const auto owner = std::make_shared<FirstCodeOwner>();
    const auto frame = std::make_shared<SampleBuffer>(SampleBuffer{frameWithCode128("KORVANE-35"), {}, {}});
    KVThreadedRecognitionContext context({settings, nullptr});
    context.applySettingsAsync(*settings);
    context.acquireAsync(owner);
    context.startFrameSequenceAsync();
    context.resumeScanningAsync();
    for (int attempt = 0; attempt < 10; ++attempt) {
        context.processSampleBufferAsync(frame);
        context.queue()->sync([] {});
        std::lock_guard lock(owner->mutex);
        if (owner->found)
            break;
    }
    EXPECT_EQ(owner->found.value_or("none"), "CODE128 KORVANE-35");
    EXPECT_EQ(owner->failure, "");
}

} // namespace
