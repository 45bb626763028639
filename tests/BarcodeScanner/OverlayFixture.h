#pragma once

#include "BarcodeScanner/KVOverlayPicker.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "base/KbClock.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Bundle.h"
#include "platform/MainRunLoop.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The picker as the overlay sees it: records what it is asked and maps image pixels to
// view points by halving them.
class StubPicker : public KVOverlayPicker {
public:
    bool isScanning() const override { return scanning; }
    void userRequestsFocusAtPoint(korvane::platform::Point point) override { focusPoints.push_back(point); }
    void switchTorchOn(bool on) override { torchRequests.push_back(on); }
    bool switchCameraFacing() override {
        ++cameraSwitches;
        return true;
    }
    korvane::platform::Point convertPointToPickerCoordinates(korvane::platform::Point point) override {
        return {point.x / 2, point.y / 2};
    }

    bool scanning = true;
    std::vector<korvane::platform::Point> focusPoints;
    std::vector<bool> torchRequests;
    int cameraSwitches = 0;
};

// A phone in portrait with a back and a front camera, the kit's resource bundle, a
// main run loop on a clock of the test's own, and no sounds or notifications from
// earlier tests.
class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        korvane::platform::MainRunLoop::resetForTests(clock);
        korvane::platform::Application::resetForTests();
        korvane::platform::NotificationCenter::resetDefaultForTests();
        korvane::platform::resetAudioForTests();
        savedEnvironment_ = KVSystemUtils::environment();
        KVSystemEnvironment environment;
        environment.cameraPositions = {KVSystemEnvironment::kBack, KVSystemEnvironment::kFront};
        KVSystemUtils::setEnvironment(environment);
        korvane::platform::setMainBundle(korvane::platform::Bundle::atPath(resourcesPath()));
        KVSystemUtils::resetFrameworkBundleForTests();
    }
    void TearDown() override {
        korvane::platform::MainRunLoop::resetForTests(kbSteadyClock());
        korvane::platform::Application::resetForTests();
        KVSystemUtils::setEnvironment(savedEnvironment_);
        korvane::platform::setMainBundle(nullptr);
        KVSystemUtils::resetFrameworkBundleForTests();
    }

    // The folder that holds the kit's bundle, standing in for the application's resources.
    static std::string resourcesPath() { return std::string(KV_SOURCE_DIR) + "/BarcodeScanner/Resources"; }
    static std::string kitResource(const std::string& file) {
        return resourcesPath() + "/KorvaneBarcodeScanner.bundle/" + file;
    }

    // Advances the test's clock and runs what became due on the main queue.
    void advance(double seconds) {
        clock.advanceSeconds(seconds);
        korvane::platform::MainRunLoop::runUntilIdle();
    }

    KbManualClock clock;

private:
    KVSystemEnvironment savedEnvironment_;
};
