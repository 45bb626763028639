#include "BarcodeScanner/TBRKorvaneScanPlugin.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "ScriptedEngine.h"

#include "platform/CaptureDiscovery.h"
#include "platform/MainRunLoop.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using korvane::platform::MainRunLoop;

// Frames arrive on the camera's own thread and results on the recognition queue, while
// the host swaps its result block and pauses, resumes, reads and finally stops the
// picker on the main thread: the picker's camera, settings and the plug-in's block are
// shared safely.
TEST(PickerThreads, FramesAndResultsWhileTheHostWorksThePicker) {
    korvane::platform::NotificationCenter::resetDefaultForTests();
    korvane::platform::CaptureDiscovery::resetForTests();
    korvane::platform::CaptureDiscovery::setAuthorizationForTests(
        korvane::platform::CaptureDiscovery::Authorization::authorized);
    KVCaptureDevice::resetForTests();
    MainRunLoop::resetForTests(kbSteadyClock());
    const KVSystemEnvironment saved = KVSystemUtils::environment();
    KVSystemEnvironment phone = saved;
    phone.cameraPositions = {KVSystemEnvironment::kBack, KVSystemEnvironment::kFront};
    KVSystemUtils::setEnvironment(phone);
    KVThreadedRecognitionContext::resetForTests();
    {
        ScriptedEngine engine;
        // Every frame brings the code anew: each start clears the session.
        const auto code = engine.makeCode(ScriptedEngine::Code{}.withBytes("A").withUtf8("A"));
        engine.onProcessFrame([&engine, code](const KvOpaqueImageDescription*, const uint8_t*) {
            engine.setCodes({code, code}, {code});
        });
        const auto plugin = TBRKorvaneScanPlugin::create();
        const auto picker = plugin->picker();
        auto settings = TBRKorvaneScanPlugin::pickerSettings();
        settings->targetFrameRate = 1e9f;
        settings->cameraSettings.activeTargetFrameRate = 200;
        picker->applyScanSettings(*settings);

        std::atomic<int> delivered{0};
        const auto counting = [&delivered](const std::string*, const korvane::platform::PlatformError*) {
            ++delivered;
        };
        plugin->scan(counting);
        // Every few deliveries the host scans again with a new block, or pauses and resumes.
        for (int step = 0, stepped = 0; delivered < 24;) {
            MainRunLoop::runUntilIdle();
            if (delivered >= stepped + 6) {
                stepped = delivered;
                if (++step % 2)
                    plugin->scan(counting);
                else
                    picker->pauseScanning([picker] { picker->resumeScanning(); });
            }
            picker->isScanning();
            picker->previewResolution();
            std::this_thread::yield();
        }
        plugin->stop();
        std::atomic<bool> idle{false};
        picker->context()->queue()->async([&idle] { idle = true; });
        while (!idle)
            MainRunLoop::runUntilIdle();
        MainRunLoop::runUntilIdle();
        EXPECT_FALSE(picker->isScanning());
        EXPECT_FALSE(picker->captureDevice());
        // The context goes with the picker, before the engine it was built on.
        KVThreadedRecognitionContext::resetForTests();
    }
    KVCaptureDevice::resetForTests();
    KVSystemUtils::setEnvironment(saved);
    korvane::platform::CaptureDiscovery::resetForTests();
}

} // namespace
