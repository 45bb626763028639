/*
 * Ties frame recognition to the memory of codes already seen. The constructor picks a pipeline
 * manager to suit the device; processFrame runs it on an image and hands its results to the
 * session, which decides what counts as new. Settings are split between the two, and most other
 * calls go straight to the manager.
 */
#include "engine/BcBarcodeScanner.h"

#include "base/KbDeviceProperties.h"
#include "base/KbTimer.h"
#include "engine/BcBarcodeScannerSession.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcDeviceClassifier.h"
#include "engine/BcIBlurry1dReader.h"
#include "engine/BcRecognitionPipelineManagerLowEnd.h"

#include <utility>

BcBarcodeScanner::BcBarcodeScanner(std::shared_ptr<KbDeviceProperties> properties)
    : session_(new BcBarcodeScannerSession(std::make_shared<KbTimer>(), kDefaultCodeCachingDuration,
                                           kDefaultCodeDuplicateFilter)) {
    auto classifier =
        std::make_shared<BcDeviceClassifier>(properties->platform(), properties->deviceModel(), properties->camera());
    // The classifier must run before isLowEnd is asked. It takes what it needs from properties
    // first, because the pointer is moved into the manager afterwards.
    classifier->run();
    if (classifier->isLowEnd())
        pipelineManager_ = std::make_shared<BcRecognitionPipelineManagerLowEnd>(std::move(properties), classifier);
    else
        pipelineManager_ = std::make_shared<BcRecognitionPipelineManager>(std::move(properties), classifier);
}

BcBarcodeScanner::~BcBarcodeScanner() = default;

int32_t BcBarcodeScanner::processFrame(const std::shared_ptr<KbIImage>& image, uint32_t frameId) {
    if (!pipelineManager_)
        return BcRecognitionPipelineManager::kStatusNotRun;
    const int32_t status = pipelineManager_->processFrame(image);
    // Returning before updateSession leaves the session's codes and frame id untouched. Other
    // statuses go on, so an empty result list still replaces the previous frame's codes.
    if (status == BcRecognitionPipelineManager::kStatusNotRun)
        return status;
    updateSession(pipelineManager_->lastFrame().results, frameId);
    return status;
}

// The manager gets the settings before the blurry worker is started, and the session takes over
// just the two durations. Codes already cached stay until the next update applies the new limits.
void BcBarcodeScanner::applySettings(const BcBarcodeScannerSettings& settings) {
    pipelineManager_->applySettings(settings);
    session_->setCodeCachingDuration(settings.codeCachingDuration());
    session_->setCodeDuplicateFilter(settings.codeDuplicateFilter());
    startBlurryWorker();
}

const BcResultList& BcBarcodeScanner::getLastFrameResult() const { return pipelineManager_->lastFrame().results; }

BcDebugImages BcBarcodeScanner::getLastFrameDebugImages() const { return pipelineManager_->collectDebugImages(); }

bool BcBarcodeScanner::isSetupComplete() const {
    return pipelineManager_->blurryTableState() == BcIBlurry1dReader::kTablesReady;
}

// Returns false when preparation ended in a state other than ready, so a finished wait alone does
// not mean that the tables can be used.
bool BcBarcodeScanner::waitForSetupCompleted() {
    return pipelineManager_->waitForBlurryTables() == BcIBlurry1dReader::kTablesReady;
}

void BcBarcodeScanner::setUserDefinedLocations(std::vector<std::shared_ptr<BcBarcodeLocation>> locations) {
    pipelineManager_->setUserDefinedLocations(std::move(locations));
}

void BcBarcodeScanner::setCameraFacingDirection(int32_t camera) { pipelineManager_->setCameraFacingDirection(camera); }

void BcBarcodeScanner::unloadBlurryTables() { pipelineManager_->unloadBlurryTables(); }

void BcBarcodeScanner::releaseLocalizationResources() { pipelineManager_->releaseLocalizationResources(); }

void BcBarcodeScanner::updateSession(const BcResultList& results, uint32_t frameId) {
    if (session_)
        session_->update(results, frameId);
}

void BcBarcodeScanner::startBlurryWorker() { pipelineManager_->startBlurryWorker(); }
