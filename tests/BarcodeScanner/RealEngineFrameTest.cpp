/*
 * Draws a Code 128 image, sends it through the recognition context to the real engine and checks
 * the text that comes back. The context's callbacks leave the first code and the last failure in
 * an owner object. The test thread reads that object under the same mutex after each frame it has
 * queued.
 */
#include "BarcodeScanner/Code128Frame.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"

#include "korvane/kv_symbology.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace {

using korvane::platform::SampleBuffer;

class FirstCodeOwner : public KVRecognitionContextOwner {
public:
    void contextAcquired() override {}
    void contextLost() override {}
    void handleSessionResults(KBSScanSession& session, const SampleBuffer&) override {
        for (const auto& code : session.newlyRecognizedCodes()) {
            std::lock_guard lock(mutex);
            // Frames go on until a code is seen, so later results must not replace the first one.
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
        // Waiting for an empty block queued behind the frame lets the frame's processing finish
        // before found is looked at.
        context.queue()->sync([] {});
        std::lock_guard lock(owner->mutex);
        if (owner->found)
            break;
    }
    // Symbology name and data are joined by a space in the owner; "none" shows up if ten frames
    // gave no code.
    EXPECT_EQ(owner->found.value_or("none"), "CODE128 KORVANE-35");
    EXPECT_EQ(owner->failure, "");
}

} // namespace
