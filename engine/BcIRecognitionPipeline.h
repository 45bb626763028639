#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbRectangle.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcFrameRecord.h"
#include "engine/ThreadPool.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BcActiveSymbologyManager;
class BcIBlurry1dReader;
class BcIReader;
class BcIReader1d;
class BcIRecognitionResultFilter;
class BcISharp1dReader;
class BcISharp2dReader;
class BcLocalizationResult;
class BcReaderResult;
class BcSharp1dReadings;
class KbIImage;

// Runs the readers of one frame: decides where to look, reads every place with the 1D
// readers in the calling thread while the 2D reader reads them on the pipeline's own
// worker thread, and collects what they found into the frame record. Derived
// pipelines decide where to look.
class BcIRecognitionPipeline : public KbIAlgorithm {
public:
    using Localizations = std::vector<std::shared_ptr<BcLocalizationResult>>;

    // Any reader may be missing. Installs the EAN add-on filter when one is installed.
    BcIRecognitionPipeline(const BcActiveSymbologyManager& registry, std::shared_ptr<BcISharp1dReader> sharp1d,
                           std::shared_ptr<BcIBlurry1dReader> blurry, std::shared_ptr<BcISharp2dReader> sharp2d);
    ~BcIRecognitionPipeline() override;

    bool hasValidInput() const override { return image_ != nullptr; }
    // The frame holds at most maxCodesPerFrame recognized codes.
    bool hasValidParameters() const override;
    // One frame; false when the localizer, a 1D reader or a filter failed.
    bool run() override;

    virtual bool localize(Localizations& localizations) = 0;
    // Reads every entry; the readers' results become the entries' children.
    virtual bool read(const Localizations& localizations, BcFrameRecord& frame);

    // The frame to read, and the part of it to localize in (pixels).
    void setFrame(std::shared_ptr<KbIImage> image, const KbRectangle<int>& searchRect);
    void setMaxCodesPerFrame(int32_t count) { maxCodesPerFrame_ = count; }
    // Reads generated sub-locations in place of each location; wiggleId selects one of
    // them, -1 reads all.
    void setWiggle(bool wiggleLocations, int32_t wiggleId);

    const BcFrameRecord& frame() const { return frame_; }
    int32_t maxCodesPerFrame() const { return maxCodesPerFrame_; }

protected:
    const BcActiveSymbologyManager& symbologyManager() const { return symbologyManager_; }
    const std::shared_ptr<KbIImage>& image() const { return image_; }
    int imageWidth() const { return imageWidth_; }
    int imageHeight() const { return imageHeight_; }
    const KbRectangle<int>& searchRect() const { return searchRect_; }

private:
    // Whether a 2D code read in this frame covers the location's centre; waits for the 2D reader.
    using ReadIn2d = std::function<bool(const BcBarcodeLocation& location)>;
    // Settles each entry's sharp reading in the readings as it goes.
    bool read1dCodes(const Localizations& localizations, BcFrameRecord& frame, BcSharp1dReadings& readings,
                     const ReadIn2d& readIn2d);
    // Where the entry lies over a code the sharp 1D reader read at an earlier entry of this
    // frame, the entry takes that entry's codes: reading the same bars again, every reader
    // would cost as much for the same code (a stacked code's rows cost the most).
    bool takeEarlierReading(const BcSharp1dReadings& readings, BcLocalizationResult& entry,
                            int32_t& recognized) const;
    bool readSharp1d(BcLocalizationResult& entry, int32_t& recognized, float& seconds);
    bool readBlurry(BcLocalizationResult& entry, int32_t& recognized, float& seconds, const ReadIn2d& readIn2d);
    // Runs the reader at the entry and appends its results to the entry's children.
    bool runReader(BcIReader1d& reader, BcLocalizationResult& entry, int32_t& recognized, float& seconds);
    bool readsAnEnabledSymbology(const BcIReader& reader) const;
    void appendResults(BcLocalizationResult& entry, const std::vector<std::shared_ptr<BcReaderResult>>& results,
                       int32_t& recognized) const;
    Localizations subLocations(const Localizations& localizations) const;
    void collectResults(const Localizations& localizations);
    bool applyFilters();

    // Declared first so that it is destroyed last, after everything a task could use.
    ThreadPool workers_;
    const BcActiveSymbologyManager& symbologyManager_;
    std::shared_ptr<BcISharp1dReader> sharp1dReader_;
    std::shared_ptr<BcIBlurry1dReader> blurryReader_;
    std::shared_ptr<BcISharp2dReader> sharp2dReader_;
    std::shared_ptr<KbIImage> image_;
    Localizations localizations_;
    BcFrameRecord frame_;
    std::vector<std::unique_ptr<BcIRecognitionResultFilter>> filters_;
    decltype(BcEngineComponents::rotatedLocations) rotatedLocations_;
    decltype(BcEngineComponents::shiftedLocations) shiftedLocations_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    KbRectangle<int> searchRect_;
    int32_t maxCodesPerFrame_ = 1;
    bool wiggleLocations_ = false;
    int32_t wiggleId_ = -1;
};
