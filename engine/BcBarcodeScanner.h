#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "engine/BcDebugImages.h"
#include "engine/BcResultList.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcBarcodeLocation;
class BcBarcodeScannerSession;
class BcBarcodeScannerSettings;
class BcRecognitionPipelineManager;
class KbDeviceProperties;
class KbIImage;

// The recognition context's worker: runs the pipeline manager on each frame and keeps
// the codes in its session. It picks the manager for weak devices when the device
// classifier says so.
class BcBarcodeScanner : public KbIntrusiveCountedBase<BcBarcodeScanner> {
public:
    // Session defaults: codes cached for ever, repetitions suppressed for 500 ms.
    static constexpr int32_t kDefaultCodeCachingDuration = -1;
    static constexpr int32_t kDefaultCodeDuplicateFilter = 500;

    // The device properties are shared with the recognition context.
    explicit BcBarcodeScanner(std::shared_ptr<KbDeviceProperties> properties);
    ~BcBarcodeScanner() override;

    // Borrowed; the same object for the scanner's whole life.
    BcBarcodeScannerSession* session() const { return session_.get(); }

    // 1 success, 2 nothing done (the session keeps the previous frame), 4 image under
    // 2 x 2 (the session then reports an empty frame).
    int32_t processFrame(const std::shared_ptr<KbIImage>& image, uint32_t frameId);
    // Takes effect at the next frame.
    void applySettings(const BcBarcodeScannerSettings& settings);

    // The manager's results of the last frame; replaced by the next frame.
    const BcResultList& getLastFrameResult() const;
    BcDebugImages getLastFrameDebugImages() const;
    // Whether the blurry reader's pattern tables are ready; waitForSetupCompleted blocks
    // until their preparation has ended.
    bool isSetupComplete() const;
    bool waitForSetupCompleted();
    void setUserDefinedLocations(std::vector<std::shared_ptr<BcBarcodeLocation>> locations);
    void setCameraFacingDirection(int32_t camera);
    void unloadBlurryTables();
    void releaseLocalizationResources();
    void updateSession(const BcResultList& results, uint32_t frameId);
    void startBlurryWorker();

    const std::shared_ptr<BcRecognitionPipelineManager>& pipelineManager() const { return pipelineManager_; }

private:
    // Destroyed in reverse: the session first, then the manager.
    std::shared_ptr<BcRecognitionPipelineManager> pipelineManager_;
    KbCountedRef<BcBarcodeScannerSession> session_;
};
