#include "tools/kvdemo/KvDemoFrames.h"
#include "tools/kvdemo/KvDemoPhone.h"
#include "tools/kvdemo/KvDemoPresenter.h"

#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVEngineInterface.h"
#include "BarcodeScanner/TBRKorvaneScanPlugin.h"
#include "korvane/kv_symbology.h"
#include "platform/HostWindow.h"
#include "platform/MainQueue.h"
#include "platform/MainRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace korvane::platform;

// When the host's process ends, counted from the kit's start.
enum class Moment {
    // The picker is shown and its camera ready; main-queue work and a repeating timer wait.
    beforeScanning,
    // On the main thread while the recognition queue is inside a frame, after the first
    // code, so that the readers' tables are built and in use.
    whileReading,
    // In the host's result block, on the recognition queue, at the first code.
    inResultBlock,
    // Once scanning has stopped after the first code.
    afterStopping,
};

// Tells when the recognition queue has entered a frame.
class FrameWatch : public KVEngineInterface {
public:
    KvProcessFrameResult recognition_context_process_frame(KvOpaqueRecognitionContext* context,
                                                           const KvOpaqueImageDescription* description,
                                                           const uint8_t* data) override {
        ++entered;
        return KVEngineInterface::recognition_context_process_frame(context, description, data);
    }
    std::atomic<int> entered{0};
};

void runLoopUntil(HostWindow& window, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        window.runLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs the plug-in on the demo's pictures as a host does and ends the process with
// exit(0) at the moment. Whatever still runs then (frames in flight, the camera, timers)
// must find every object it uses intact; exit() leaves the locals here as they are.
[[noreturn]] void scanAndExitAt(Moment moment, bool tracking) {
    FrameWatch watch;
    KVEngineInterface::install(&watch);
    if (!kvSetUpPhone(KV_SOURCE_DIR "/BarcodeScanner/Resources"))
        std::exit(3);
    auto pictures = kvDemoPictures(KVDEMO_FRAMES);
    if (!pictures)
        std::exit(3);
    const auto plugin = TBRKorvaneScanPlugin::create();
    const auto picker = plugin->picker();
    const std::shared_ptr<KBSScanSettings> settings = picker->scanSettings()->copy();
    settings->setSymbologyEnabled(KV_SYMBOLOGY_DATA_MATRIX, true);
    settings->setPolytraceEnabled(tracking);
    picker->applyScanSettings(*settings);
    const KvDemoPresenter presenter(std::move(*pictures), picker->captureDevice()->captureSession());
    const auto window = HostWindow::create(Application::screenBounds(), InterfaceOrientation::portrait);
    window->present(plugin->viewController());
    window->runLoop();

    if (moment == Moment::beforeScanning) {
        for (int block = 0; block < 3; ++block)
            mainQueue()->async([] { MainTimer::scheduled(0.001, true, [] {}); });
        MainTimer::scheduled(0.001, true, [] {});
        std::exit(0);
    }
    std::atomic<int> codes{0};
    plugin->scan([moment, &codes](const std::string* data, const PlatformError*) {
        if (!data)
            return;
        if (moment == Moment::inResultBlock)
            std::exit(0);
        ++codes;
    });
    runLoopUntil(*window, [&codes] { return codes > 0; });
    if (codes == 0)
        std::exit(4);
    if (moment == Moment::whileReading) {
        const int entered = watch.entered;
        runLoopUntil(*window, [&watch, entered] { return watch.entered > entered; });
        std::exit(0);
    }
    plugin->stop();
    runLoopUntil(*window, [picker] { return !picker->captureDevice(); });
    std::exit(0);
}

// A process that ends at any moment of scanning, with or without codes tracked across
// frames, ends cleanly: the sanitizers would turn a use of a destroyed object, or a leak,
// into another exit status.
TEST(KvDemoExit, TheProcessEndsCleanlyAtAnyMomentOfScanning) {
    if (std::string(KVDEMO_FRAMES).empty())
        GTEST_SKIP() << "the demo's pictures are drawn by zint, which is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        Moment moment;
    } moments[] = {
        {"before scanning", Moment::beforeScanning},
        {"while a frame is read", Moment::whileReading},
        {"in the result block", Moment::inResultBlock},
        {"after stopping", Moment::afterStopping},
    };
    for (const auto& at : moments)
        for (const bool tracking : {false, true})
            EXPECT_EXIT(scanAndExitAt(at.moment, tracking), ::testing::ExitedWithCode(0), "")
                << at.name << (tracking ? ", tracking codes" : "");
}

} // namespace
