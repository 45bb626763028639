#pragma once

#include "BarcodeScanner/KBSBarcodePicker.h"
#include "BarcodeScanner/KBSOverlayController.h"
#include "BarcodeScanner/KBSScanSession.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "CameraRig.h"
#include "ScriptedEngine.h"

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/MainQueue.h"
#include "platform/MainRunLoop.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes down what a picker tells its delegates and property observers, as
// "scan <codes>", "frame" and "<property> <value>"; an action may answer a scan.
class PickerListener : public KBSScanDelegate,
                       public KBSProcessFrameDelegate,
                       public KBSPropertyObserver,
                       public EventRecorder {
public:
    using ScanAction = std::function<void(KBSScanSession&)>;

    void barcodePickerDidScan(KBSBarcodePicker&, KBSScanSession& session) override {
        std::string event = "scan";
        for (const auto& code : session.newlyRecognizedCodes()) {
            event += ' ';
            event += code->data().value_or("?");
        }
        note(std::move(event));
        ScanAction action;
        {
            std::lock_guard lock(actionMutex_);
            action = onScan_;
        }
        if (action)
            action(session);
    }
    void barcodePickerDidProcessFrame(KBSBarcodePicker&, const korvane::platform::SampleBuffer&,
                                      KBSScanSession&) override {
        note("frame");
    }
    void barcodePickerPropertyChanged(KBSBarcodePicker*, const std::string& property, double value) override {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        note(property + " " + text);
    }

    void answerScans(ScanAction action) {
        std::lock_guard lock(actionMutex_);
        onScan_ = std::move(action);
    }

private:
    std::mutex actionMutex_;
    ScanAction onScan_;
};

// A phone with a back and a front camera, permission granted, the main loop on a
// manual clock, and a fresh recognition context on a scripted engine. Pickers made by a
// test must be gone before the rig.
class PickerRig : public CameraRig {
protected:
    static constexpr double kFrame = 0.034;

    PickerRig() {
        korvane::platform::MainRunLoop::resetForTests(mainClock);
        korvane::platform::Application::resetForTests();
        korvane::platform::resetAudioForTests();
        korvane::platform::CaptureDiscovery::setAuthorizationForTests(
            korvane::platform::CaptureDiscovery::Authorization::authorized);
        KVSystemEnvironment phone;
        phone.machine = "iPhone12,1";
        phone.cameraPositions = {KVSystemEnvironment::kBack, KVSystemEnvironment::kFront};
        phone.mainScreen = KVSystemEnvironment::Screen{2.0, 375, 667};
        KVSystemUtils::setEnvironment(phone);
        KVThreadedRecognitionContext::resetForTests();
    }
    ~PickerRig() override {
        settle();
        KVThreadedRecognitionContext::resetForTests();
        KVSystemUtils::setEnvironment(savedEnvironment);
        korvane::platform::MainRunLoop::resetForTests(kbSteadyClock());
    }

    // Scanning settings whose frames the rate limit never refuses.
    static std::shared_ptr<KBSScanSettings> scanSettings(int facing = KBSCameraFacingDirectionBack) {
        auto scan = settings(facing);
        scan->targetFrameRate = 1e9f;
        return scan;
    }

    std::shared_ptr<KBSBarcodePicker> makePicker(const std::shared_ptr<KBSScanSettings>& scan = scanSettings()) {
        auto picker = KBSBarcodePicker::create(scan);
        picker->setScanDelegate(listener);
        picker->setProcessFrameDelegate(listener);
        picker->addPropertyObserver(listener);
        return picker;
    }

    // Runs the main loop until the recognition, camera and main queues have nothing left;
    // recognition work may wait for the main thread, so that queue is never waited on.
    void settle() {
        const auto context = KVThreadedRecognitionContext::getContext({});
        for (int round = 0; round < 3; ++round) {
            std::atomic<bool> reached{false};
            context->queue()->async([&reached] { reached = true; });
            while (!reached) {
                korvane::platform::MainRunLoop::runUntilIdle();
                std::this_thread::yield();
            }
            flush();
            korvane::platform::MainRunLoop::runUntilIdle();
        }
    }

    // Frames of the running camera, each followed by its recognition.
    void deliverFrames(const KBSBarcodePicker& picker, int count) {
        for (int i = 0; i < count; ++i) {
            advance(kFrame, picker.captureDevice().get());
            settle();
        }
    }

    // Scripted newly recognized codes for the next frames, by their data.
    void recognize(const std::vector<std::string>& texts) {
        std::vector<KvOpaqueBarcode*> codes;
        for (const auto& text : texts)
            codes.push_back(engine.makeCode(ScriptedEngine::Code{}.withBytes(text).withUtf8(text)));
        engine.setCodes(codes, codes);
    }

    size_t vibrations() const {
        size_t count = 0;
        for (const auto& event : korvane::platform::recordedAudioEvents())
            count += event.kind == korvane::platform::AudioEvent::Kind::systemSoundPlayed &&
                     event.soundId == korvane::platform::vibrateSystemSound;
        return count;
    }

    KbManualClock mainClock;
    const KVSystemEnvironment savedEnvironment = KVSystemUtils::environment();
    ScriptedEngine engine;
    std::shared_ptr<PickerListener> listener = std::make_shared<PickerListener>();
};
