#pragma once

// A recognition context whose scanner runs the sharp 1D reader on the default 1D
// search area of every frame, for the reading tests through the engine.

#include "CodeFrame.h"
#include "base/KbDeviceProperties.h"
#include "base/KbImageDescription.h"
#include "base/KbImageType.h"
#include "base/KbWrapImage.h"
#include "engine/BcBarcodeScanner.h"
#include "engine/BcBarcodeScannerSession.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcode.h"
#include "engine/BcRecognitionContext.h"
#include "readers/sharp1d/BcSharp1dComponents.h"
#include "symbologies/descriptions/BcSymbologyExtensions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace sharp1dtest {

class Sharp1dEngine : public ::testing::Test {
protected:
    Sharp1dEngine() {
        kbInstallSharp1dReading(BcEngineComponents::installed());
        for (const BcSymbology s : {BcSymbology::ean13, BcSymbology::upca, BcSymbology::upce, BcSymbology::ean8,
                                    BcSymbology::code128, BcSymbology::twoDigitAddOn, BcSymbology::fiveDigitAddOn})
            settings->setSymbologyEnabled(s, true);
        // UPC-A as its twelve digits, not in its EAN-13 form.
        settings->findSymbologySettings(BcSymbology::upca)->setExtensionEnabled(kExtensionRemoveLeadingZero, true);
        // Every length that Code 128 allows, GS1-128 element strings included.
        std::vector<uint16_t> counts;
        for (uint16_t n = 4; n <= 50; ++n)
            counts.push_back(n);
        settings->setActiveSymbolCounts(BcSymbology::code128, counts);
        // The search area alone, on every frame: no localizer is installed.
        settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::restrict);
        settings->setMaxNumberOfCodesPerFrame(4);
        scanner = context->createBarcodeScanner();
        apply();
        context->startNewFrameSequence();
    }
    ~Sharp1dEngine() override { BcEngineComponents::installed() = saved_; }

    void apply() { scanner->applySettings(*settings); }

    // The codes newly recognized in the frame, given as gray bytes or as NV12.
    BcResultList read(const codeframe::Gray& frame, bool nv12 = false) {
        std::vector<unsigned char> bytes = nv12 ? codeframe::nv12Of(frame) : frame.pixels;
        KbImageDescription description;
        description.layout = nv12 ? KbImageType::YCbCr420BiPlanar : KbImageType::Gray8U;
        description.width = frame.width;
        description.height = frame.height;
        description.memorySize = bytes.size();
        description.firstPlaneRowBytes = frame.width;
        description.secondPlaneOffset = nv12 ? frame.width * frame.height : 0;
        description.secondPlaneRowBytes = nv12 ? frame.width : 0;
        const std::shared_ptr<KbIImage> image = kbWrapImage(description, bytes.data());
        EXPECT_TRUE(image);
        if (!image)
            return {};
        EXPECT_EQ(context->processFrame(image), 1);
        return scanner->session()->getNewlyRecognizedCodes();
    }

    // Every frame reports its codes anew.
    void forgetCodes() { scanner->session()->clear(); }

    BcEngineComponents saved_ = BcEngineComponents::installed();
    KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    KbCountedRef<BcRecognitionContext> context = BcRecognitionContext::create(KbDeviceProperties());
    KbCountedRef<BcBarcodeScanner> scanner;
};

} // namespace sharp1dtest
