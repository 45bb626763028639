#pragma once

#include "base/KbRectangle.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcDebugCodeSequence.h"
#include "engine/BcDebugImages.h"
#include "engine/BcFrameRecord.h"
#include "engine/BcIBlurry1dReader.h"
#include "engine/BcSearchPeriods.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcBarcodeLocation;
class BcBarcodeScannerSettings;
class BcDeviceClassifier;
class BcIBarcode;
class BcIBarcodeLocalization;
class BcIRecognitionPipeline;
class BcISharp1dReader;
class BcISharp2dReader;
class KbDeviceProperties;
class KbIImage;

// Everything that turns one frame of a scanner into results: the symbology registry the
// readers consult, the readers, the localizer, the active pipeline and the record of
// the last frame. Settings are stored and take effect when the pipeline is rebuilt at
// the start of the next frame; reader and localizer options some properties set act at
// once. All calls come from one thread at a time.
class BcRecognitionPipelineManager {
public:
    // Frame statuses.
    static constexpr int32_t kStatusSuccess = 1;
    static constexpr int32_t kStatusNotRun = 2;
    static constexpr int32_t kStatusImageTooSmall = 4;

    // The pipeline kinds.
    static constexpr int32_t kPipelineDynamic = 0;
    static constexpr int32_t kPipelineUserDefinedLocations = 1;

    // Builds the readers and the localizer that are installed (BcEngineComponents) and
    // the first pipeline. The device properties are shared with the recognition context.
    BcRecognitionPipelineManager(std::shared_ptr<KbDeviceProperties> device,
                                 std::shared_ptr<BcDeviceClassifier> classifier);
    BcRecognitionPipelineManager(const BcRecognitionPipelineManager&) = delete;
    BcRecognitionPipelineManager& operator=(const BcRecognitionPipelineManager&) = delete;
    virtual ~BcRecognitionPipelineManager();

    // Whether the blurry reader also reads scanlines reversed.
    virtual bool extendedBlurrySearch() const;
    virtual BcSearchPeriods defaultSearchPeriods() const { return {1, 2}; }

    // One frame: 1 success, 2 the pipeline did not run, 4 image under 2 x 2.
    int32_t processFrame(const std::shared_ptr<KbIImage>& image);
    void applySettings(const BcBarcodeScannerSettings& settings);
    // From the next frame on, reads only these locations (for good).
    void setUserDefinedLocations(std::vector<std::shared_ptr<BcBarcodeLocation>> locations);

    void startBlurryWorker();
    // 3 when the pattern tables are ready; also 3 without a blurry reader, which has
    // nothing to prepare.
    int32_t blurryTableState() const;
    int32_t waitForBlurryTables();
    void setCameraFacingDirection(int32_t camera);
    void unloadBlurryTables();
    void releaseLocalizationResources();
    BcDebugImages collectDebugImages() const;
    const BcFrameRecord& lastFrame() const { return lastFrame_; }
    // -2 without a localizer.
    int32_t localizerStatus() const;
    bool hasEnabledSymbologies() const { return symbologyManager_.getEnabledSymbologies() != 0; }

    void setGlareCompensation(bool enabled);
    void setSharpSecondOption(bool enabled);
    void setHighQualityGradients(bool enabled);
    // 0 off, 1 on, any other value as the device classifier says.
    void setGpuLocalizationMode(int32_t mode);
    void setSvm2dBlockClassification(int32_t value);
    // Positive sizes only.
    void setPreScalingMaxSize(int32_t size);
    void setConvNetLocalization(bool enabled) { convNetLocalization_ = enabled; }
    void setFocusMode(int32_t mode);
    void setMultithreading(bool enabled);
    const std::shared_ptr<BcIBarcodeLocalization>& getLocalizer() const { return localizer_; }
    // Runs the active pipeline on the image without the frame checks, refinement and
    // filtering; false when it fails.
    bool runPipeline(const std::shared_ptr<KbIImage>& image, BcFrameRecord& frame);
    bool filterResultBarcode(BcRecognitionResult& result);
    std::shared_ptr<BcIBarcode> filterBarcode(const std::shared_ptr<BcIBarcode>& barcode);

    const BcActiveSymbologyManager& symbologyManager() const { return symbologyManager_; }
    const std::shared_ptr<BcIRecognitionPipeline>& pipeline() const { return pipeline_; }
    bool isDirty() const { return dirty_; }
    int32_t pipelineKind() const { return pipelineKind_; }
    bool usesSharp1d() const { return usesSharp1d_; }
    bool usesSharp2d() const { return usesSharp2d_; }
    int32_t codeDirectionHint() const { return codeDirectionHint_; }
    const KbRectangle<float>& codeLocation1dArea() const { return codeLocation1dArea_; }
    const KbRectangle<float>& codeLocation2dArea() const { return codeLocation2dArea_; }
    int32_t codeLocation1dConstraint() const { return codeLocation1dConstraint_; }
    int32_t codeLocation2dConstraint() const { return codeLocation2dConstraint_; }
    const KbRectangle<float>& searchArea() const { return searchArea_; }
    const BcSearchPeriods& searchPeriods1d() const { return searchPeriods1d_; }
    const BcSearchPeriods& searchPeriods2d() const { return searchPeriods2d_; }
    bool force2dInjection() const { return force2dInjection_; }
    bool forceScanAreaInjection() const { return forceScanAreaInjection_; }
    int32_t maxCodesPerFrame() const { return maxCodesPerFrame_; }
    const BcIBlurry1dReader::Options& blurryOptions() const { return blurryOptions_; }
    int32_t localizationResolutionMode() const { return localizationResolutionMode_; }
    bool sharpSymbolCountCheck() const { return sharpSymbolCountCheck_; }
    bool sharpRefinedLocations() const { return sharpRefinedLocations_; }
    bool heightRefinement() const { return heightRefinement_; }
    bool wiggleLocations() const { return wiggleLocations_; }
    int32_t wiggleId() const { return wiggleId_; }
    bool convNetLocalization() const { return convNetLocalization_; }
    const BcDebugCodeSequence& debugSequence() const { return debugSequence_; }

protected:
    const KbDeviceProperties& deviceProperties() const { return *deviceProperties_; }
    // True for the hints "none", "vertical" and "horizontal".
    static bool hintAllowsExtendedBlurrySearch(int32_t codeDirectionHint);
    // Builds the pipeline from the stored settings; runs in the constructor and at the
    // first frame after a settings change.
    void rebuildPipeline();

private:
    int32_t runFrame(const std::shared_ptr<KbIImage>& image);
    void applyResolutionMode();
    BcSearchPeriods searchPeriodsFor(int32_t constraint) const;
    void refineAndFilterResults(const std::shared_ptr<KbIImage>& image);
    void readEngineProperties(const BcBarcodeScannerSettings& settings);
    void mergeSymbologySettings(const BcBarcodeScannerSettings& settings, bool usePre46Defaults);

    std::shared_ptr<KbDeviceProperties> deviceProperties_;
    std::shared_ptr<BcDeviceClassifier> deviceClassifier_;
    // Declared before the readers and the pipeline, which refer to it, so that it
    // outlives them.
    BcActiveSymbologyManager symbologyManager_;
    BcDebugCodeSequence debugSequence_;
    bool usesSharp1d_ = true;
    bool usesSharp2d_ = true;
    std::shared_ptr<BcISharp1dReader> sharp1dReader_;
    std::shared_ptr<BcIBlurry1dReader> blurryReader_;
    std::shared_ptr<BcISharp2dReader> sharp2dReader_;
    std::shared_ptr<BcIBarcodeLocalization> localizer_;
    int32_t codeDirectionHint_ = 1;
    KbRectangle<float> codeLocation1dArea_{0.0f, 0.4f, 1.0f, 0.2f};
    KbRectangle<float> codeLocation2dArea_{0.0f, 0.0f, 1.0f, 1.0f};
    int32_t codeLocation1dConstraint_ = 1;
    int32_t codeLocation2dConstraint_ = 1;
    KbRectangle<float> searchArea_{0.0f, 0.0f, 1.0f, 1.0f};
    int32_t pipelineKind_ = kPipelineDynamic;
    BcSearchPeriods searchPeriods1d_;
    BcSearchPeriods searchPeriods2d_;
    std::shared_ptr<BcIRecognitionPipeline> pipeline_;
    bool dirty_ = true;
    bool force2dInjection_ = false;
    bool forceScanAreaInjection_ = false;
    int32_t maxCodesPerFrame_ = 1;
    BcIBlurry1dReader::Options blurryOptions_;
    int32_t localizationResolutionMode_ = 0;
    bool sharpSymbolCountCheck_ = true;
    bool sharpRefinedLocations_ = true;
    bool heightRefinement_ = true;
    BcFrameRecord lastFrame_;
    std::vector<std::shared_ptr<BcBarcodeLocation>> userDefinedLocations_;
    bool wiggleLocations_ = false;
    int32_t wiggleId_ = -1;
    bool convNetLocalization_ = false;
};
