/*
 * Gives a test a pipeline manager that runs on the fakes, and the few calls to drive it. The order
 * matters: change settings, call buildWithSettings, steer the fakes in made, which exist by then,
 * and then call frame() and look at results(). Settings changed later reach the manager through
 * another applySettings.
 */
#pragma once

#include "EngineDoubles.h"
#include "base/KbDeviceProperties.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcDeviceClassifier.h"
#include "engine/BcIRecognitionPipeline.h"
#include "engine/BcRecognitionPipelineManagerLowEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A pipeline manager over the test doubles, with settings that enable EAN-13 and QR
// Code and allow ten codes per frame.
class ManagerFixture : public ::testing::Test {
protected:
    static KbCountedRef<BcBarcodeScannerSettings> baseSettings() {
        KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
        settings->setSymbologyEnabled(BcSymbology::ean13, true);
        settings->setSymbologyEnabled(BcSymbology::qr, true);
        settings->setMaxNumberOfCodesPerFrame(10);
        return settings;
    }

    void build(bool lowEnd = false) {
        auto classifier = std::make_shared<BcDeviceClassifier>(device->platform(), device->deviceModel(), 2);
        // Has to run before the manager gets the classifier, whose answers are there only after
        // it.
        classifier->run();
        if (lowEnd)
            manager = std::make_unique<BcRecognitionPipelineManagerLowEnd>(device, classifier);
        else
            manager = std::make_unique<BcRecognitionPipelineManager>(device, classifier);
    }

    void buildWithSettings(bool lowEnd = false) {
        build(lowEnd);
        manager->applySettings(*settings);
    }

    // Returns the status of processFrame: 1 for a frame that went through, 2 for one that failed.
    int32_t frame(int width = 1200, int height = 600) {
        return manager->processFrame(doubles::grayFrame(width, height));
    }

    const BcResultList& results() const { return manager->lastFrame().results; }

    // Declared before manager, so the doubles are installed before one is built and, as members
    // are destroyed in reverse, outlive it.
    doubles::ScopedDoubles doubles;
    doubles::Made& made = doubles.made;
    std::shared_ptr<KbDeviceProperties> device = std::make_shared<KbDeviceProperties>();
    KbCountedRef<BcBarcodeScannerSettings> settings = baseSettings();
    std::unique_ptr<BcRecognitionPipelineManager> manager;
};
