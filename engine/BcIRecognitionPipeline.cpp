#include "engine/BcIRecognitionPipeline.h"

#include "base/KbIImage.h"
#include "base/KbTimer.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcCodeReadOver.h"
#include "engine/BcIBlurry1dReader.h"
#include "engine/BcIRecognitionResultFilter.h"
#include "engine/BcISharp1dReader.h"
#include "engine/BcISharp2dReader.h"
#include "engine/BcLocalizationResult.h"
#include "engine/BcSharp1dReadings.h"

#include <algorithm>
#include <functional>
#include <future>
#include <numbers>
#include <optional>
#include <utility>

namespace {

// What the 2D task hands back: its reading time and, per result, the entry it was
// read at.
struct AsyncResult {
    float seconds = 0.0f;
    std::vector<std::pair<std::shared_ptr<BcLocalizationResult>, std::shared_ptr<BcReaderResult>>> results;
};

// The 2D reader's results at each of a frame's entries, read once, when first asked for.
class ReadsOnce {
public:
    ReadsOnce(BcISharp2dReader& reader, const KbIImage& image, const BcIRecognitionPipeline::Localizations& entries)
        : reader_(reader), image_(image), entries_(entries), reads_(entries.size()) {}

    // Nullopt where the reader failed. The first read of an entry may name codes read beside it.
    const std::optional<BcISharp2dReader::Results>& at(size_t i,
                                                       const std::vector<KbQuadrilateral<int>>& codesRead = {}) {
        if (!reads_[i]) {
            const KbTimer timer(true);
            reads_[i] = reader_.runBeside(image_, *entries_[i]->location(), codesRead);
            seconds_ += static_cast<float>(timer.elapsedSeconds());
        }
        return *reads_[i];
    }
    float seconds() const { return seconds_; }

private:
    BcISharp2dReader& reader_;
    const KbIImage& image_;
    const BcIRecognitionPipeline::Localizations& entries_;
    std::vector<std::optional<std::optional<BcISharp2dReader::Results>>> reads_;
    float seconds_ = 0.0f;
};

// Brackets the reader's runs on one frame, however the reading ends.
class FrameOfReads {
public:
    explicit FrameOfReads(BcISharp2dReader& reader) : reader_(reader) { reader_.beginFrame(); }
    FrameOfReads(const FrameOfReads&) = delete;
    FrameOfReads& operator=(const FrameOfReads&) = delete;
    ~FrameOfReads() { reader_.endFrame(); }

private:
    BcISharp2dReader& reader_;
};

// Runs on the pipeline's worker while the calling thread appends the 1D results to the
// same entries' children; it reads only the entries' locations, and the list stays
// unchanged until the task has been joined.
// A 2D location that holds a 1D location's centre is read before that 1D location: where it
// reads a code over the 1D location, the 2D reader leaves that (the 4-state and DotCode
// readers there cost much and find nothing). The results still count towards the cap in the
// list's order, so the same codes are reported. A scan area (a location without a score)
// holds every centre; it is read in its turn, where the cap may have ended the reading
// before.
// The 2D reader leaves an entry lying over a code the sharp 1D reader read there or at an
// earlier entry: that is the code's bars or rows, which the 2D readers cost most on to find
// nothing. For the same reason a scan area is read beside the codes the sharp 1D reader read
// there or before. (A 2D code read before is read again there: its own linker, which comes
// first, ends that reading at once, where the region without it would go through every pass.)
AsyncResult readCodes2d(const std::shared_ptr<BcISharp2dReader>& reader, const std::shared_ptr<KbIImage>& image,
                        const BcIRecognitionPipeline::Localizations& localizations, int32_t maxCodes,
                        BcSharp1dReadings& readings1d) {
    AsyncResult gathered;
    if (!reader || (reader->supportedSymbologies() & reader->symbologyManager().getEnabledSymbologies()) == 0)
        return gathered;
    const FrameOfReads frame(*reader);
    ReadsOnce reads(*reader, *image, localizations);
    const auto readable = [&](size_t i) {
        return localizations[i] && localizations[i]->hasLocation() && !localizations[i]->readIn2dScanArea();
    };
    const auto readBy1d = [&](size_t i) { return readings1d.liesOverCodeReadBy(i, *localizations[i]->location()); };
    const auto overACodeRead = [&](size_t i) {
        const BcBarcodeLocation& location = *localizations[i]->location();
        if (location.kind() != BcBarcodeLocation::kKind1d)
            return false;
        for (size_t j = i + 1; j < localizations.size(); ++j) {
            if (!readable(j))
                continue;
            const BcBarcodeLocation& around = *localizations[j]->location();
            if (around.kind() != BcBarcodeLocation::kKind2d || around.score() <= 0.0f ||
                !around.quadrilateral().containsConvex(location.getCenter()) || readBy1d(j))
                continue;
            const std::optional<BcISharp2dReader::Results>& results = reads.at(j);
            if (results && std::any_of(results->begin(), results->end(),
                                       [&](const auto& result) { return bcLiesOverCodeRead(location, result); }))
                return true;
        }
        return false;
    };
    int32_t recognized = 0;
    for (size_t i = 0; i < localizations.size(); ++i) {
        const std::shared_ptr<BcLocalizationResult>& entry = localizations[i];
        if (!entry || !entry->hasLocation())
            continue;
        if (!readable(i) || readBy1d(i) || overACodeRead(i)) {
            gathered.results.emplace_back(entry, BcReaderResult::nothingAt(BcIResult::kKindSharp2d, *entry->location()));
            continue;
        }
        const std::optional<BcISharp2dReader::Results>& results =
            entry->location()->score() <= 0.0f ? reads.at(i, readings1d.outlinesReadBy(i)) : reads.at(i);
        if (!results) {
            gathered.seconds = 0.0f;
            return gathered;
        }
        for (const std::shared_ptr<BcReaderResult>& result : *results) {
            gathered.results.emplace_back(entry, result);
            if (result && result->isRecognized() && ++recognized >= maxCodes) {
                gathered.seconds = reads.seconds();
                return gathered;
            }
        }
    }
    gathered.seconds = reads.seconds();
    return gathered;
}

// Waits for the 2D task however the 1D reading ends: the task reads the frame's image,
// which may be a camera buffer that is only valid during the frame. It first lets the task
// go on without the 1D readings still to come.
class JoinOnExit {
public:
    JoinOnExit(const std::future<AsyncResult>& task, BcSharp1dReadings& readings1d)
        : task_(task), readings1d_(readings1d) {}
    JoinOnExit(const JoinOnExit&) = delete;
    JoinOnExit& operator=(const JoinOnExit&) = delete;
    ~JoinOnExit() {
        readings1d_.close();
        if (task_.valid())
            task_.wait();
    }

private:
    const std::future<AsyncResult>& task_;
    BcSharp1dReadings& readings1d_;
};

// The codes the reader recognized at the entry.
BcSharp1dReadings::Reading codesRecognized(const BcLocalizationResult& entry) {
    BcSharp1dReadings::Reading codes;
    for (const std::shared_ptr<BcIResult>& child : entry.children())
        if (auto result = std::dynamic_pointer_cast<BcReaderResult>(child); result && result->isRecognized())
            codes.push_back(std::move(result));
    return codes;
}

int32_t sourceOfKind(int32_t kind) {
    switch (kind) {
    case BcIResult::kKindSharp1d:
        return BcRecognitionResult::kSourceSharp1d;
    case BcIResult::kKindSharp2d:
        return BcRecognitionResult::kSourceSharp2d;
    default:
        return BcRecognitionResult::kSourceBlurry1d;
    }
}

int32_t locatedStatus(float score) {
    if (score > 0.7f)
        return LOCATED_WITH_HIGH_CONFIDENCE;
    if (score > 0.0f)
        return LOCATED_WITH_LOW_CONFIDENCE;
    return NO_BARCODE;
}

// The leaves of a result tree, each as a result the session can take.
void flatten(const BcIResult& result, BcResultList& leaves) {
    if (!result.children().empty()) {
        for (const std::shared_ptr<BcIResult>& child : result.children())
            if (child)
                flatten(*child, leaves);
        return;
    }
    KbCountedRef<BcRecognitionResult> leaf(new BcRecognitionResult(result.location(), result.barcode()));
    const int32_t kind = result.kind();
    if (kind >= BcIResult::kKindSharp1d) {
        if (const auto* readerResult = dynamic_cast<const BcReaderResult*>(&result))
            readerResult->copyTo(*leaf);
        if (kind <= BcIResult::kKindBlurry1d)
            leaf->setSource(sourceOfKind(kind));
    } else {
        leaf->setSource(BcRecognitionResult::kSourceNone);
        leaf->setStatus(locatedStatus(result.hasLocation() ? result.location()->score() : 0.0f));
    }
    leaves.push_back(std::move(leaf));
}

void sortByStatus(BcResultList& results) {
    std::stable_sort(results.begin(), results.end(),
                     [](const auto& a, const auto& b) { return a->status() < b->status(); });
}

}  // namespace

BcIRecognitionPipeline::BcIRecognitionPipeline(const BcActiveSymbologyManager& registry,
                                               std::shared_ptr<BcISharp1dReader> sharp1d,
                                               std::shared_ptr<BcIBlurry1dReader> blurry,
                                               std::shared_ptr<BcISharp2dReader> sharp2d)
    : workers_(1), symbologyManager_(registry), sharp1dReader_(std::move(sharp1d)), blurryReader_(std::move(blurry)),
      sharp2dReader_(std::move(sharp2d)) {
    const BcEngineComponents& components = BcEngineComponents::installed();
    if (components.eanAddOnFilter)
        if (std::unique_ptr<BcIRecognitionResultFilter> filter = components.eanAddOnFilter())
            filters_.push_back(std::move(filter));
    rotatedLocations_ = components.rotatedLocations;
    shiftedLocations_ = components.shiftedLocations;
}

BcIRecognitionPipeline::~BcIRecognitionPipeline() = default;

bool BcIRecognitionPipeline::hasValidParameters() const {
    const auto recognized = std::count_if(frame_.results.begin(), frame_.results.end(),
                                          [](const auto& result) { return result->isRecognized(); });
    return recognized <= maxCodesPerFrame_;
}

void BcIRecognitionPipeline::setFrame(std::shared_ptr<KbIImage> image, const KbRectangle<int>& searchRect) {
    imageWidth_ = image ? image->width() : 0;
    imageHeight_ = image ? image->height() : 0;
    image_ = std::move(image);
    searchRect_ = searchRect;
}

void BcIRecognitionPipeline::setWiggle(bool wiggleLocations, int32_t wiggleId) {
    wiggleLocations_ = wiggleLocations;
    wiggleId_ = wiggleId;
}

bool BcIRecognitionPipeline::run() {
    const KbTimer timer(true);
    localizations_.clear();
    frame_ = BcFrameRecord();
    if (!localize(localizations_))
        return false;
    frame_.localizationTime = static_cast<float>(timer.elapsedSeconds());
    const Localizations wiggled = wiggleLocations_ ? subLocations(localizations_) : Localizations();
    const Localizations& toRead = wiggleLocations_ ? wiggled : localizations_;
    if (!read(toRead, frame_))
        return false;
    collectResults(toRead);
    return applyFilters();
}

bool BcIRecognitionPipeline::read(const Localizations& localizations, BcFrameRecord& frame) {
    BcSharp1dReadings readings1d;
    std::future<AsyncResult> task2d = workers_.enqueue(readCodes2d, sharp2dReader_, image_, std::cref(localizations),
                                                       maxCodesPerFrame_, std::ref(readings1d));
    const JoinOnExit join(task2d, readings1d);
    std::optional<AsyncResult> read2d;
    // The 2D task may wait for the 1D readings; closing them first, this thread never waits
    // for a task that waits for it.
    const auto await2d = [&] {
        if (read2d)
            return;
        readings1d.close();
        read2d = task2d.get();
    };
    // Asked only where the blurry reader would run, so the 1D readers overlap the 2D task
    // until then.
    const auto readIn2d = [&](const BcBarcodeLocation& location) {
        await2d();
        return std::any_of(read2d->results.begin(), read2d->results.end(),
                           [&](const auto& read) { return bcCodeReadOver(read.second, location.getCenter()); });
    };
    if (!read1dCodes(localizations, frame, readings1d, readIn2d))
        return false;
    await2d();
    for (auto& [entry, result] : read2d->results)
        entry->children().push_back(std::move(result));
    frame.sharp2dTime = read2d->seconds;
    return true;
}

bool BcIRecognitionPipeline::read1dCodes(const Localizations& localizations, BcFrameRecord& frame,
                                         BcSharp1dReadings& readings, const ReadIn2d& readIn2d) {
    int32_t recognized = 0;
    float sharpSeconds = 0.0f;
    float blurrySeconds = 0.0f;
    for (size_t i = 0; i < localizations.size(); ++i) {
        const std::shared_ptr<BcLocalizationResult>& entry = localizations[i];
        if (!entry)
            continue;
        const int32_t before = recognized;
        const bool tookEarlier = takeEarlierReading(readings, *entry, recognized);
        if (!tookEarlier && !readSharp1d(*entry, recognized, sharpSeconds))
            return false;
        // A reading taken is among the readings already.
        readings.settle(i, tookEarlier ? BcSharp1dReadings::Reading() : codesRecognized(*entry));
        if (recognized != before)
            continue;
        if (before >= maxCodesPerFrame_)
            break;
        const bool isFor1dReaders = entry->hasLocation() && entry->location()->kind() == BcBarcodeLocation::kKind1d;
        if (isFor1dReaders && !readBlurry(*entry, recognized, blurrySeconds, readIn2d))
            return false;
    }
    frame.sharp1dTime = sharpSeconds;
    frame.blurryTime = blurrySeconds;
    return true;
}

bool BcIRecognitionPipeline::takeEarlierReading(const BcSharp1dReadings& readings, BcLocalizationResult& entry,
                                                int32_t& recognized) const {
    if (!entry.hasLocation())
        return false;
    const BcSharp1dReadings::Reading reading = readings.readingUnder(*entry.location());
    if (reading.empty())
        return false;
    appendResults(entry, reading, recognized);
    return true;
}

bool BcIRecognitionPipeline::readsAnEnabledSymbology(const BcIReader& reader) const {
    return (reader.supportedSymbologies() & symbologyManager_.getEnabledSymbologies()) != 0;
}

bool BcIRecognitionPipeline::readSharp1d(BcLocalizationResult& entry, int32_t& recognized, float& seconds) {
    if (!sharp1dReader_ || !readsAnEnabledSymbology(*sharp1dReader_))
        return true;
    sharp1dReader_->setScanlineCollection(nullptr);
    return runReader(*sharp1dReader_, entry, recognized, seconds);
}

bool BcIRecognitionPipeline::readBlurry(BcLocalizationResult& entry, int32_t& recognized, float& seconds,
                                        const ReadIn2d& readIn2d) {
    if (!blurryReader_ || !readsAnEnabledSymbology(*blurryReader_))
        return true;
    // A 1D location inside a 2D code read in this frame lies over that code's modules: a
    // blurry pass there finds nothing, or a wrong text.
    if (readIn2d(*entry.location()))
        return true;
    if (sharp1dReader_)
        blurryReader_->setScanlineCollection(sharp1dReader_->scanlineCollection());
    blurryReader_->setExtendedSearch(symbologyManager_.extendedBlurrySearch());
    // The blurry reader answers false where it finds no code ends on this location; that
    // ends nothing but its own attempt, and the frame's other locations are still read.
    runReader(*blurryReader_, entry, recognized, seconds);
    return true;
}

bool BcIRecognitionPipeline::runReader(BcIReader1d& reader, BcLocalizationResult& entry, int32_t& recognized,
                                       float& seconds) {
    const KbTimer timer(true);
    reader.setImage(image_);
    reader.setLocation(entry.location());
    if (!reader.run())
        return false;
    seconds += static_cast<float>(timer.elapsedSeconds());
    appendResults(entry, reader.results(), recognized);
    return true;
}

void BcIRecognitionPipeline::appendResults(BcLocalizationResult& entry,
                                           const std::vector<std::shared_ptr<BcReaderResult>>& results,
                                           int32_t& recognized) const {
    for (const std::shared_ptr<BcReaderResult>& result : results) {
        entry.children().push_back(result);
        if (result && result->isRecognized() && ++recognized >= maxCodesPerFrame_)
            return;
    }
}

BcIRecognitionPipeline::Localizations BcIRecognitionPipeline::subLocations(const Localizations& localizations) const {
    constexpr int kRotations = 5;
    constexpr int kShifts = 5;
    constexpr float kMaxAngle = 5.0f * std::numbers::pi_v<float> / 180.0f;
    Localizations toRead;
    if (!rotatedLocations_ || !shiftedLocations_)
        return toRead;
    for (const std::shared_ptr<BcLocalizationResult>& entry : localizations) {
        if (!entry || !entry->hasLocation())
            continue;
        int32_t index = 0;
        for (const std::shared_ptr<BcBarcodeLocation>& rotated : rotatedLocations_(*entry->location(), kRotations, kMaxAngle)) {
            const KbVector2<int> offset{0, rotated->getHeight() / 10};
            for (const std::shared_ptr<BcBarcodeLocation>& shifted : shiftedLocations_(*rotated, offset, kShifts)) {
                shifted->setSubLocationIndex(index);
                if (wiggleId_ < 0 || wiggleId_ == index)
                    toRead.push_back(std::make_shared<BcLocalizationResult>(shifted));
                ++index;
            }
        }
    }
    return toRead;
}

void BcIRecognitionPipeline::collectResults(const Localizations& localizations) {
    for (const std::shared_ptr<BcLocalizationResult>& entry : localizations) {
        if (!entry)
            continue;
        BcResultList leaves;
        flatten(*entry, leaves);
        if (leaves.empty())
            continue;
        sortByStatus(leaves);
        if (!leaves.front()->isRecognized()) {
            frame_.results.push_back(leaves.front());
            continue;
        }
        for (const KbCountedRef<BcRecognitionResult>& leaf : leaves) {
            if (!leaf->isRecognized())
                break;
            frame_.results.push_back(leaf);
        }
    }
    const auto cap = static_cast<size_t>(std::max(maxCodesPerFrame_, 0));
    if (frame_.results.size() > cap) {
        sortByStatus(frame_.results);
        frame_.results.resize(cap);
    }
}

bool BcIRecognitionPipeline::applyFilters() {
    if (filters_.empty())
        return true;
    BcResultList current = frame_.results;
    for (const std::unique_ptr<BcIRecognitionResultFilter>& filter : filters_) {
        BcResultList output;
        if (!filter->filter(current, output))
            return false;
        current = std::move(output);
    }
    frame_.results = std::move(current);
    return true;
}
