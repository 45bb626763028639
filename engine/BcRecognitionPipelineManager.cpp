/*
 * Turns one image into a frame record and keeps the objects this takes alive between frames.
 * processFrame() wraps runFrame(), which rebuilds the pipeline if settings changed, checks the
 * image, hands the direction hint to the 1D readers, runs the pipeline, and then refines heights,
 * filters barcodes and keeps one reading per code. Stored settings reach the readers and the
 * localizer through rebuildPipeline(), which dirty_ triggers; other setters write to a reader or
 * the localizer directly. Readers and localizer are null when no such component is installed, so
 * they are tested before use.
 */
#include "engine/BcRecognitionPipelineManager.h"

#include "base/KbDeviceProperties.h"
#include "base/KbIImage.h"
#include "base/KbThreadingConfig.h"
#include "base/KbTimer.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcCodesReadTwice.h"
#include "engine/BcDeviceClassifier.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcode.h"
#include "engine/BcIBarcodeLocalization.h"
#include "platform/GlContext.h"
#include "engine/BcILocationHeightRefiner.h"
#include "engine/BcISharp1dReader.h"
#include "engine/BcISharp2dReader.h"
#include "engine/BcRecognitionPipelineDynamicSearchAndInject.h"
#include "engine/BcRecognitionPipelineUserDefinedLocations.h"
#include "engine/BcScanArea.h"

#include <new>
#include <system_error>
#include <utility>

namespace {

constexpr int32_t kConstraintRestrict = 0;
constexpr int32_t kConstraintHint = 1;
constexpr int32_t kConstraintIgnore = 2;
constexpr int32_t kDirectionNone = 0;
constexpr int32_t kFixedFocusMode = 1;

// Localizer set-up of the resolution modes 1 to 5.
struct ResolutionMode {
    uint32_t preScalingMaxSize;
    uint16_t localizationLevel;
    uint16_t orientationBins;
};

constexpr ResolutionMode kResolutionModes[] = {
    {1280, 8, 10},  // full HD
    {960, 6, 10},   // full HD, fast
    {1024, 8, 10},  // 2K
    {1280, 8, 20},  // 4K
    {1024, 8, 10},  // 4K, fast
};

bool isSymbology(const BcIBarcode& barcode, std::initializer_list<BcSymbology> symbologies) {
    for (const BcSymbology symbology : symbologies)
        if (barcode.symbology() == symbology)
            return true;
    return false;
}

// Whether the height of the result's refined location is fitted to the code's bars.
bool needsHeightRefinement(const BcRecognitionResult& result) {
    if (!result.hasRefinedLocation() || !result.refinedLocation()->refineHeight())
        return false;
    // A result from a 1D location qualifies even if nothing was recognized, unless its reader flag
    // is set. The symbology test below admits the listed codes whatever their location kind and
    // flag.
    if (result.hasLocation() && result.location()->kind() == BcBarcodeLocation::kKind1d && !result.readerFlag())
        return true;
    return result.isRecognized() &&
           isSymbology(*result.barcode(), {BcSymbology::pdf417, BcSymbology::databar, BcSymbology::databarExpanded});
}

}  // namespace

BcRecognitionPipelineManager::BcRecognitionPipelineManager(std::shared_ptr<KbDeviceProperties> device,
                                                           std::shared_ptr<BcDeviceClassifier> classifier)
    : deviceProperties_(std::move(device)), deviceClassifier_(std::move(classifier)) {
    const BcEngineComponents& components = BcEngineComponents::installed();
    if (components.sharp1dReader)
        sharp1dReader_ = components.sharp1dReader(symbologyManager_);
    if (components.blurry1dReader)
        blurryReader_ = components.blurry1dReader(symbologyManager_, deviceClassifier_->cameraModel(),
                                                  deviceProperties_->camera(), deviceProperties_->writableDataPath());
    if (components.sharp2dReader)
        sharp2dReader_ = components.sharp2dReader(symbologyManager_);
    if (components.localizer)
        localizer_ = components.localizer();
    // Virtual calls made from here, such as defaultSearchPeriods(), resolve to this class even
    // while a derived object is being built, so a derived class that overrides them has to rebuild
    // in its own constructor.
    rebuildPipeline();
    symbologyManager_.setExtendedBlurrySearch(false);
}

BcRecognitionPipelineManager::~BcRecognitionPipelineManager() = default;

bool BcRecognitionPipelineManager::hintAllowsExtendedBlurrySearch(int32_t codeDirectionHint) {
    return codeDirectionHint == 0 || codeDirectionHint == 5 || codeDirectionHint == 6;
}

// Fixed focus turns the search on whatever the hint. In other focus modes the default hint 1
// leaves it off, while 0, 5 or 6 turns it on.
bool BcRecognitionPipelineManager::extendedBlurrySearch() const {
    return deviceProperties_->mode() == kFixedFocusMode || hintAllowsExtendedBlurrySearch(codeDirectionHint_);
}

int32_t BcRecognitionPipelineManager::processFrame(const std::shared_ptr<KbIImage>& image) {
    // Reader failures are frame results; only running out of memory propagates.
    try {
        return runFrame(image);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // The exception may have come after results were stored, so the record is emptied to match
        // the status.
        lastFrame_ = BcFrameRecord();
        return kStatusNotRun;
    }
}

int32_t BcRecognitionPipelineManager::runFrame(const std::shared_ptr<KbIImage>& image) {
    const KbTimer timer(true);
    // Cleared before the early returns, so that a frame that fails does not show the results of
    // the one before.
    lastFrame_ = BcFrameRecord();
    // The rebuild comes before the image check, so changed settings are applied even by a frame
    // whose image is rejected.
    if (dirty_)
        rebuildPipeline();
    if (!image || image->width() < 2 || image->height() < 2)
        return kStatusImageTooSmall;
    symbologyManager_.setExtendedBlurrySearch(extendedBlurrySearch());
    if (sharp1dReader_)
        sharp1dReader_->setDirection(codeDirectionHint_);
    if (blurryReader_)
        blurryReader_->setDirection(codeDirectionHint_);
    if (!runPipeline(image, lastFrame_))
        return kStatusNotRun;
    refineAndFilterResults(image);
    bcKeepOneReadingPerCode(lastFrame_.results);
    // Written after runPipeline(), which overwrites the whole record. The time covers a rebuild,
    // the pipeline and the refinement; a frame that returned earlier has no time recorded.
    lastFrame_.totalTime = static_cast<float>(timer.elapsedSeconds());
    return kStatusSuccess;
}

bool BcRecognitionPipelineManager::runPipeline(const std::shared_ptr<KbIImage>& image, BcFrameRecord& frame) {
    if (!pipeline_)
        return false;
    // searchArea_ is relative to the frame and becomes pixels here, so a change of image size
    // needs no rebuild. The image is dereferenced, so direct callers must pass a non-null one.
    pipeline_->setFrame(image, areaInPixels(searchArea_, image->width(), image->height()));
    if (!pipeline_->run())
        return false;
    frame = pipeline_->frame();
    return true;
}

void BcRecognitionPipelineManager::refineAndFilterResults(const std::shared_ptr<KbIImage>& image) {
    const BcEngineComponents& components = BcEngineComponents::installed();
    const std::unique_ptr<BcILocationHeightRefiner> refiner =
        components.heightRefiner ? components.heightRefiner(image) : nullptr;
    for (const KbCountedRef<BcRecognitionResult>& result : lastFrame_.results) {
        if (heightRefinement_ && needsHeightRefinement(*result)) {
            // Their own readers fit these codes' heights already.
            if (result->isRecognized() && isSymbology(*result->barcode(), {BcSymbology::microPdf417,
                                                                            BcSymbology::rm4scc, BcSymbology::kix}))
                continue;
            if (refiner)
                refiner->refine(*result->refinedLocation(),
                                result->isRecognized() ? symbologyBit(result->barcode()->symbology()) : 0,
                                result->readerFlag());
        }
        filterResultBarcode(*result);
    }
}

bool BcRecognitionPipelineManager::filterResultBarcode(BcRecognitionResult& result) {
    result.setBarcode(filterBarcode(result.barcode()));
    return true;
}

std::shared_ptr<BcIBarcode> BcRecognitionPipelineManager::filterBarcode(const std::shared_ptr<BcIBarcode>& barcode) {
    return debugSequence_.filter(barcode);
}

void BcRecognitionPipelineManager::rebuildPipeline() {
    applyResolutionMode();
    // The blurry reader's options are replaced as a whole, so a value set only on the reader would
    // be lost here. The sharp 1D options below are changed field by field and keep their other
    // values.
    if (blurryReader_)
        blurryReader_->options() = blurryOptions_;
    if (sharp1dReader_) {
        sharp1dReader_->options().symbolCountCheckEnabled = sharpSymbolCountCheck_;
        sharp1dReader_->options().refinedLocationsEnabled = sharpRefinedLocations_;
    }
    searchPeriods1d_ = searchPeriodsFor(codeLocation1dConstraint_);
    searchPeriods2d_ = searchPeriodsFor(codeLocation2dConstraint_);
    // The overrides have to follow searchPeriodsFor(), which would overwrite them. A period of 1
    // makes the scan area due in every frame, even where the constraint gave 0.
    if (force2dInjection_)
        searchPeriods2d_.injectionPeriod = 1;
    if (forceScanAreaInjection_) {
        searchPeriods1d_.injectionPeriod = 1;
        searchPeriods2d_.injectionPeriod = 1;
    }

    // A reader that is switched off is passed as null, but the manager keeps its own reference, so
    // a later rebuild can bring it back without creating it again.
    const std::shared_ptr<BcISharp1dReader> sharp1d = usesSharp1d_ ? sharp1dReader_ : nullptr;
    const std::shared_ptr<BcIBlurry1dReader> blurry =
        blurryReader_ && blurryReader_->enabled() ? blurryReader_ : nullptr;
    const std::shared_ptr<BcISharp2dReader> sharp2d = usesSharp2d_ ? sharp2dReader_ : nullptr;
    if (pipelineKind_ == kPipelineDynamic) {
        // The old pipeline goes first, so that two workers never live at once.
        pipeline_.reset();
        // The new pipeline starts with its counters at 0, so after a rebuild every search with a
        // non-zero period is due on the first frame.
        pipeline_ = std::make_shared<BcRecognitionPipelineDynamicSearchAndInject>(
            symbologyManager_, localizer_, sharp1d, blurry, sharp2d, codeDirectionHint_, searchPeriods1d_,
            searchPeriods2d_, codeLocation1dArea_, codeLocation2dArea_);
    } else if (pipelineKind_ == kPipelineUserDefinedLocations) {
        pipeline_.reset();
        pipeline_ = std::make_shared<BcRecognitionPipelineUserDefinedLocations>(
            symbologyManager_, sharp1d, blurry, sharp2d, codeDirectionHint_, codeLocation1dArea_,
            userDefinedLocations_);
    }
    if (pipeline_) {
        pipeline_->setMaxCodesPerFrame(maxCodesPerFrame_);
        pipeline_->setWiggle(wiggleLocations_, wiggleId_);
    }
    // Cleared last: if something above throws, the flag stays set and the next frame tries the
    // rebuild again.
    dirty_ = false;
}

void BcRecognitionPipelineManager::applyResolutionMode() {
    if (!localizer_ || localizationResolutionMode_ < 1 || localizationResolutionMode_ > 5)
        return;
    // Mode 4 reads row 3 and gives size 1280, level 8 and 20 bins. Mode 0, the default, has
    // already returned and leaves the localizer's own set-up alone.
    const ResolutionMode& mode = kResolutionModes[localizationResolutionMode_ - 1];
    localizer_->setPreScalingMaxSize(mode.preScalingMaxSize);
    localizer_->setLocalizationLevels({mode.localizationLevel});
    if (mode.orientationBins != 10)
        localizer_->setOrientationBins(mode.orientationBins);
    localizer_->setRelativePolarityFilter(false);
}

// A 0 in the pair switches that kind of search off, because isPeriodDue() is never true for it.
// With constraint 1 and hint 1, the initial values, this class gives {1, 2}: one search runs in
// each frame, the other in frames 1, 3, 5 and so on.
BcSearchPeriods BcRecognitionPipelineManager::searchPeriodsFor(int32_t constraint) const {
    switch (constraint) {
    case kConstraintRestrict:
        return {0, 1};
    case kConstraintIgnore:
        return {1, 0};
    case kConstraintHint:
        if (codeDirectionHint_ == kDirectionNone)
            return {1, 0};
        return defaultSearchPeriods();
    default:
        return defaultSearchPeriods();
    }
}

void BcRecognitionPipelineManager::setUserDefinedLocations(std::vector<std::shared_ptr<BcBarcodeLocation>> locations) {
    // The list is kept so that each later rebuild can hand it to a new pipeline; dirty_ puts off
    // the switch until the next processFrame().
    userDefinedLocations_ = std::move(locations);
    pipelineKind_ = kPipelineUserDefinedLocations;
    dirty_ = true;
}

// A blurry reader whose worker thread cannot be created prepares no tables: it reads
// nothing and the set-up never completes, but the scanner and its other readers go on.
void BcRecognitionPipelineManager::startBlurryWorker() {
    if (!blurryReader_ || !blurryReader_->enabled())
        return;
    try {
        blurryReader_->startWorker();
    } catch (const std::system_error&) {
    }
}

int32_t BcRecognitionPipelineManager::blurryTableState() const {
    return blurryReader_ ? blurryReader_->tableState() : BcIBlurry1dReader::kTablesReady;
}

int32_t BcRecognitionPipelineManager::waitForBlurryTables() {
    return blurryReader_ ? blurryReader_->waitForTables() : BcIBlurry1dReader::kTablesReady;
}

void BcRecognitionPipelineManager::setCameraFacingDirection(int32_t camera) {
    if (!blurryReader_)
        return;
    try {
        // The number is cast as it stands, so callers must pass a value of the Camera enum.
        blurryReader_->setCameraAndRestart(static_cast<KbDeviceProperties::Camera>(camera));
    } catch (const std::system_error&) {
    }
}

void BcRecognitionPipelineManager::unloadBlurryTables() {
    if (blurryReader_)
        blurryReader_->unloadTables();
}

void BcRecognitionPipelineManager::releaseLocalizationResources() {
    if (localizer_)
        localizer_->releaseResources();
}

BcDebugImages BcRecognitionPipelineManager::collectDebugImages() const {
    BcDebugImages images;
    if (localizer_ && !convNetLocalization_)
        images.merge(localizer_->debugImages());
    if (sharp2dReader_)
        images.merge(sharp2dReader_->getDebugImages());
    return images;
}

int32_t BcRecognitionPipelineManager::localizerStatus() const { return localizer_ ? localizer_->status() : -2; }

void BcRecognitionPipelineManager::setGlareCompensation(bool enabled) {
    // Takes effect at once and survives rebuilds, since rebuildPipeline() writes only two other
    // fields of these options.
    if (sharp1dReader_)
        sharp1dReader_->options().glareCompensationEnabled = enabled;
}

void BcRecognitionPipelineManager::setSharpSecondOption(bool enabled) {
    if (sharp1dReader_)
        sharp1dReader_->options().secondOptionEnabled = enabled;
}

void BcRecognitionPipelineManager::setHighQualityGradients(bool enabled) {
    if (localizer_)
        localizer_->setHighQualityGradients(enabled);
}

// Mode 1 turns the GPU on without asking the device. In automatic use the GLES check runs only if
// the classifier has already agreed, because && stops at the first false.
void BcRecognitionPipelineManager::setGpuLocalizationMode(int32_t mode) {
    if (!localizer_)
        return;
    // Automatic use also asks for a real GPU: on a software rasterizer the GPU pass
    // costs twenty times the CPU pass.
    const bool enabled = mode == 0   ? false
                         : mode == 1 ? true
                                     : deviceClassifier_->gpuLocalizationSupported() &&
                                           korvane::platform::hasAcceleratedGles();
    localizer_->setGpuEnabled(enabled);
}

void BcRecognitionPipelineManager::setSvm2dBlockClassification(int32_t value) {
    if (localizer_)
        localizer_->setSvm2dBlockClassification(value > 0);
}

// A later rebuild with resolution mode 1 to 5 replaces this size with the one from the table.
void BcRecognitionPipelineManager::setPreScalingMaxSize(int32_t size) {
    if (localizer_ && size > 0)
        localizer_->setPreScalingMaxSize(static_cast<uint32_t>(size));
}

// Writes to the properties shared with the recognition context. No rebuild is needed, since
// runFrame() asks extendedBlurrySearch() again for each frame.
void BcRecognitionPipelineManager::setFocusMode(int32_t mode) { deviceProperties_->setMode(mode); }

void BcRecognitionPipelineManager::setMultithreading(bool enabled) {
    KbThreadingConfig::instance().multithreadingEnabled = enabled;
}
