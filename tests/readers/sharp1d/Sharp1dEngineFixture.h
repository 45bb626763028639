#pragma once

// A recognition context whose scanner runs the sharp 1D reader on the default 1D
// search area of every frame, for the reading tests through the engine.

#include "CodeFrame.h"
#include "Sharp1dScanning.h"
#include "base/KbDeviceProperties.h"
#include "base/KbImageGray8U.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeScanner.h"
#include "engine/BcBarcodeScannerSession.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcode.h"
#include "engine/BcRecognitionContext.h"
#include "readers/sharp1d/BcSharp1dComponents.h"
#include "readers/sharp1d/BcSharp1dReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sharp1dtest {

class Sharp1dEngine : public ::testing::Test {
protected:
    Sharp1dEngine() {
        kbInstallSharp1dReading(BcEngineComponents::installed());
        configureSharp1dScanning(*settings);
        scanner = context->createBarcodeScanner();
        apply();
        context->startNewFrameSequence();
    }
    ~Sharp1dEngine() override { BcEngineComponents::installed() = saved_; }

    void apply() { scanner->applySettings(*settings); }

    // The codes newly recognized in the frame, given as gray bytes or as NV12.
    BcResultList read(const codeframe::Gray& frame, bool nv12 = false) {
        std::vector<unsigned char> bytes = nv12 ? codeframe::nv12Of(frame) : frame.pixels;
        const std::shared_ptr<KbIImage> image = wrapFrame(bytes, frame.width, frame.height, nv12);
        EXPECT_TRUE(image);
        if (!image)
            return {};
        EXPECT_EQ(context->processFrame(image), 1);
        return scanner->session()->getNewlyRecognizedCodes();
    }

    // The codes that one sharp 1D reader recognizes on a 1D location with these
    // corners, as a localizer would hand it over.
    std::vector<std::shared_ptr<BcIBarcode>> readAtLocation(const codeframe::Gray& frame,
                                                            const std::vector<KbVector2<int>>& corners) {
        auto location = std::make_shared<BcBarcodeLocation>(corners);
        location->setKind(BcBarcodeLocation::kKind1d);
        BcSharp1dReader reader(*settings);
        reader.setImage(std::make_shared<KbImageGray8U>(const_cast<unsigned char*>(frame.pixels.data()), frame.width,
                                                        frame.height, false));
        reader.setLocation(location);
        EXPECT_TRUE(reader.run());
        std::vector<std::shared_ptr<BcIBarcode>> codes;
        for (const auto& result : reader.results())
            if (result->isRecognized())
                codes.push_back(result->barcode());
        return codes;
    }

    // Every frame reports its codes anew.
    void forgetCodes() { scanner->session()->clear(); }

    BcEngineComponents saved_ = BcEngineComponents::installed();
    KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    KbCountedRef<BcRecognitionContext> context = BcRecognitionContext::create(KbDeviceProperties());
    KbCountedRef<BcBarcodeScanner> scanner;
};

} // namespace sharp1dtest
