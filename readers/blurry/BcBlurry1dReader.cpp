/*
 * Decodes 1D barcodes from blurred scanlines with pattern tables that a background worker
 * prepares. A read runs on the caller's thread: it picks scanlines, finds candidate start and end
 * positions, and hands both to the decoder until one scanline gives a barcode. The worker sleeps
 * until the enabled symbologies or the blur settings differ from what the cache holds, or an
 * unload is asked for, and then makes one pass over the tables. workerMutex_ covers starting,
 * stopping and the pass itself, maskMutex_ the enabled mask and the settings; code that needs both
 * takes workerMutex_ first.
 */
#include "readers/blurry/BcBlurry1dReader.h"

#include "base/KbSegmentGeometry.h"
#include "base/KbTimer.h"
#include "engine/BcBarcodeLocation.h"
#include "localization/BcRoughLocalizationBinnedEdges.h"
#include "readers/blurry/BcBlurryReaderResult.h"
#include "readers/blurry/SettingsBlurryProfiles.h"
#include "readers/sharp1d/BcScanlineCollectionDefault.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace {

// Scanlines fewer than this give the rough localization nothing to compare.
constexpr size_t minCentralScanlines = 3;

KbVector2<int> midpoint(const BcScanline& scanline) {
    return {(scanline.start().x + scanline.end().x) / 2, (scanline.start().y + scanline.end().y) / 2};
}

KbVector2<int> roundedPoint(KbVector2<float> point) {
    return {static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
}

int32_t state(BcBlurryTableState value) { return static_cast<int32_t>(value); }

}  // namespace

BcBlurry1dReader::BcBlurry1dReader(const BcActiveSymbologyManager& manager, CameraModel cameraModel,
                                   KbDeviceProperties::Camera camera, const std::string& dataDirectory)
    : BcIBlurry1dReader(manager, kReadableSymbologies), cache_(dataDirectory), source_(cache_), registry_(manager),
      decoder_(source_, manager), cameraModel_(cameraModel), camera_(camera) {
    decoder_.options.minStartEndSpan = minStartEndSpan;
    registry_.updateActiveSymbologies();
    refreshEnabledMask();
    blurSettings_ = makeBlurrySettings(cameraModel_, camera_);
    cache_.setSettings(blurSettings_);
    listener_ = BcActiveSymbologyManager::Listener([this](const BcActiveSymbologyManager&) {
        registry_.updateActiveSymbologies();
        // A settings change must not fail for want of a thread: the tables then stay stale.
        try {
            startWorker();
        } catch (const std::system_error&) {
        }
    });
    // Registered last, once the registry, mask and settings that the callback works on are in
    // place.
    manager.addListener(listener_);
}

// The listener goes first, since a later settings change would call startWorker(), which clears
// stopRequested_ and may launch a thread. The flag is set under workerMutex_ so that the worker
// cannot miss it between testing its condition and falling asleep.
BcBlurry1dReader::~BcBlurry1dReader() {
    symbologyManager().removeListener(listener_.id);
    {
        const std::lock_guard lock(workerMutex_);
        stopRequested_ = true;
    }
    workCondition_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

bool BcBlurry1dReader::hasValidInput() const { return (image_ && location_) || !inputScanlines_.empty(); }

// Whether the single result on hand rests on one blur width. Without exactly one result of this
// reader's type it is false; with no decoded scanline it is true. Otherwise the matches of the
// first decoded scanline are compared with their first one: widths 3, 3, 4 give false, and an
// empty list gives true.
bool BcBlurry1dReader::hasValidParameters() const {
    if (results_.size() != 1)
        return false;
    const auto* result = dynamic_cast<const BcBlurryReaderResult*>(results_.front().get());
    if (result == nullptr)
        return false;
    const auto decoded = std::find_if(result->scanlines.begin(), result->scanlines.end(),
                                      [](const BlurryScanlineMetaData& entry) { return entry.decoded; });
    if (decoded == result->scanlines.end())
        return true;
    const auto& matches = decoded->symbolMatches;
    return std::all_of(matches.begin(), matches.end(), [&](const BcBlurrySymbolMatch& match) {
        return match.blurWidth == matches.front().blurWidth;
    });
}

void BcBlurry1dReader::appendEmptyResult() {
    auto result = std::make_shared<BcBlurryReaderResult>(location_);
    result->setStatus(NO_BARCODE);
    results_.push_back(std::move(result));
}

// True means that one result was appended, even if it only says NO_BARCODE. False means that
// readScanlines() could not choose a scanline to decode, and results_ is empty.
bool BcBlurry1dReader::run() {
    results_.clear();
    // -1 stands for no range found; readScanlines() and decodeScanlines() test for it.
    firstScanlineIndex_ = -1;
    lastScanlineIndex_ = -1;
    // The cache gets its symbologies in beginPass(), so this reflects the last pass and not a
    // change the manager has made since.
    if (!cache_.hasActiveSymbologies()) {
        appendEmptyResult();
        return true;
    }
    if (inputScanlines_.empty())
        return readFromImage();
    return readScanlines(inputScanlines_);
}

bool BcBlurry1dReader::readFromImage() {
    if (!image_ || !location_) {
        appendEmptyResult();
        return true;
    }
    updateScanlineCollection(image_, location_, direction_);
    std::vector<BcScanline> central;
    if (scanlineCollection_) {
        scanlineCollection_->setCentralRatio(options().locationScalingFactorY);
        for (const BcScanline* scanline : scanlineCollection_->centralScanlines())
            central.push_back(*scanline);
    }
    // A missing collection leaves the list empty and ends here too.
    if (central.size() < minCentralScanlines) {
        appendEmptyResult();
        return true;
    }
    return readScanlines(central);
}

// Works in up to two rounds. Synthetic scanlines, if asked for, come first, and the first one
// recognised ends the read. Otherwise scanlines near the middle of the found range are decoded
// against the candidates, and that result is kept whether or not it holds a barcode.
bool BcBlurry1dReader::readScanlines(const std::vector<BcScanline>& scanlines) {
    // A single short scanline rejects the whole set.
    if (std::any_of(scanlines.begin(), scanlines.end(),
                    [](const BcScanline& scanline) { return scanline.size() < minScanlineSamples; })) {
        appendEmptyResult();
        return true;
    }
    const bool reverse = extendedSearch();
    if (scanlineCollection_ && options().syntheticScanlineCount > 0) {
        for (const BcScanline* synthetic :
             scanlineCollection_->successfulScanlines(static_cast<size_t>(options().syntheticScanlineCount))) {
            std::vector<BcScanline> work{*synthetic};
            if (reverse) {
                work.push_back(*synthetic);
                work.back().reverse();
            }
            const auto samples = static_cast<int32_t>(synthetic->size());
            // Synthetic scanlines skip the candidate search and take one fixed start and end: 600
            // samples give 100 and 500.
            const Candidates around{{{100, false}}, {{samples - 100, false}}};
            auto result = decodeScanlines(work, around, scanlines);
            if (result->isRecognized()) {
                results_.push_back(std::move(result));
                return true;
            }
        }
    }

    Candidates candidates;
    // The return value is not tested, because a search that found no range leaves both indices at
    // -1. With a collection that ends the read just below; without one the middle scanline is
    // decoded all the same.
    findStartEndCandidates(scanlines, candidates);
    std::vector<BcScanline> work;
    if (scanlineCollection_) {
        // Two indices of -1 add up to -2, which means no range. Otherwise the selection centres on
        // the middle of the range: indices 4 and 9 give scanline 6.
        if (firstScanlineIndex_ + lastScanlineIndex_ < -1)
            return false;
        const size_t middle = static_cast<size_t>((firstScanlineIndex_ + lastScanlineIndex_) / 2);
        if (middle >= scanlines.size())
            return false;
        for (const BcScanline* chosen : scanlineCollection_->selectScanlines(
                 static_cast<size_t>(std::max(options().scanlineCount, 1)), midpoint(scanlines[middle])))
            work.push_back(*chosen);
    } else {
        if (scanlines.empty())
            return false;
        // Without a collection there is nothing to select from, so the middle scanline stands for
        // all: index 2 of 5.
        work.push_back(scanlines[scanlines.size() / 2]);
    }
    if (reverse) {
        // The count is taken before the loop because work grows in it. The reversed copies follow
        // all the forward scanlines, so decodeScanlines() tries them only when no forward one
        // decoded.
        const size_t forward = work.size();
        for (size_t i = 0; i < forward; ++i) {
            work.push_back(work[i]);
            work.back().reverse();
        }
    }
    results_.push_back(decodeScanlines(work, candidates, scanlines));
    return true;
}

// Fills the candidates and the scanline range, either from the given location, if the options
// force that, or from the rough localization. False means that a start or an end is missing.
bool BcBlurry1dReader::findStartEndCandidates(const std::vector<BcScanline>& scanlines, Candidates& candidates) {
    if (options().forceStartEndFromLocation && location_)
        return startEndFromLocation(scanlines, candidates);
    BcRoughLocalizationBinnedEdges rough(&scanlines);
    if (!rough.hasValidInput())
        return false;
    const auto& manager = symbologyManager();
    rough.searchAlternativeEnd =
        manager.isSymbologyEnabled(BcSymbology::ean13) || manager.isSymbologyEnabled(BcSymbology::upca);
    // Read backwards, a symbol has its add-on before its start, so this matters only when
    // extendedSearch() adds reversed scanlines.
    rough.searchAlternativeStart = rough.searchAlternativeEnd && extendedSearch();
    if (!rough.run())
        return false;
    // Only the ends added where an EAN/UPC symbol stops before an add-on carry the add-on flag,
    // which leaves them to EAN-13 and UPC-A; a found end that is merely tentative (more
    // code-like edges follow) is every symbology's.
    const auto copy = [](const std::vector<BcRoughBoundary>& boundaries, std::vector<BcBlurryCandidate>& out) {
        // The first boundary never carries the flag, even when it is tentative: three tentative
        // ones give false, true, true.
        for (size_t i = 0; i < boundaries.size(); ++i)
            out.push_back({boundaries[i].position, i > 0 && boundaries[i].tentative});
    };
    copy(rough.starts, candidates.starts);
    copy(rough.ends, candidates.ends);
    // The range is stored before the candidates are tested, so it holds even when one of the lists
    // is empty.
    firstScanlineIndex_ = static_cast<int32_t>(rough.firstScanline);
    lastScanlineIndex_ = static_cast<int32_t>(rough.lastScanline);
    return !candidates.starts.empty() && !candidates.ends.empty();
}

// The code's ends where the middle scanline crosses the location's start side (corners 3 to
// 0) and end side (corners 1 to 2).
bool BcBlurry1dReader::startEndFromLocation(const std::vector<BcScanline>& scanlines, Candidates& candidates) {
    if (scanlines.empty())
        return false;
    const BcScanline& middle = scanlines[scanlines.size() / 2];
    const KbVector2<float> along{static_cast<float>(middle.end().x - middle.start().x),
                                 static_cast<float>(middle.end().y - middle.start().y)};
    const float length = std::hypot(along.x, along.y);
    // Equal end points give no direction, and the division below would be by zero.
    if (length == 0)
        return false;
    const KbRay ray{middle.start(), {along.x / length, along.y / length}};
    const auto first = intersectRayWithSegment(ray, {location_->corner(3), location_->corner(0)});
    const auto second = intersectRayWithSegment(ray, {location_->corner(1), location_->corner(2)});
    // Unless both sides are crossed, the candidates and the indices stay as they were.
    if (first.kind != KbRaySegmentIntersection::crossing || second.kind != KbRaySegmentIntersection::crossing)
        return false;
    // The distance from the scanline's start serves as the sample position: from (10, 20) to a
    // point rounded to (13, 24) it is 5.
    const auto distance = [&](KbVector2<float> point) {
        const KbVector2<int> p = roundedPoint(point);
        return static_cast<int32_t>(
            std::lround(std::hypot(static_cast<float>(p.x - ray.origin.x), static_cast<float>(p.y - ray.origin.y))));
    };
    candidates.starts = {{distance(first.point), false}};
    candidates.ends = {{distance(second.point), false}};
    // No search narrowed the set, so all of it is the range: 7 scanlines give 0 to 6, with 3 in
    // the middle.
    firstScanlineIndex_ = 0;
    lastScanlineIndex_ = static_cast<int32_t>(scanlines.size()) - 1;
    return true;
}

// Tries the work scanlines in order and stops at the first that decodes; later entries keep their
// default metadata. The input is the set that the first and last scanline indices refer to, and it
// serves only to refine the location.
std::shared_ptr<BcBlurryReaderResult> BcBlurry1dReader::decodeScanlines(const std::vector<BcScanline>& work,
                                                                        const Candidates& candidates,
                                                                        const std::vector<BcScanline>& input) {
    auto result = std::make_shared<BcBlurryReaderResult>(location_);
    // One entry for each work scanline, made in the same order, so that index i means the same in
    // both lists.
    for (const BcScanline& scanline : work)
        result->scanlines.emplace_back(scanline.start(), scanline.end());
    registry_.updateActiveSymbologies();
    const std::vector<const BcBlurrySymbologyGeometry*> active(registry_.activeSymbologies().begin(),
                                                               registry_.activeSymbologies().end());
    decoder_.options.falsePositiveFilter = options().falsePositiveDetection;
    decoder_.options.overlapCheck = options().overlapCheck;
    decoder_.options.acceptanceThreshold = options().blurAcceptanceThreshold;

    // Negative points mean that nothing decoded, and then no location is refined below.
    KbVector2<int> startPoint{-1, -1};
    KbVector2<int> endPoint{-1, -1};
    bool reversed = false;
    for (size_t i = 0; i < work.size(); ++i) {
        BlurryScanlineMetaData& entry = result->scanlines[i];
        BcBlurryScanlineOutcome outcome;
        auto barcode = decoder_.decodeScanline(work[i].samples(), work[i].reversed(), candidates.starts,
                                               candidates.ends, active, outcome);
        entry.marked = false;
        entry.startEndFound = outcome.startEndFound;
        entry.blurryIndex = outcome.level;
        if (barcode) {
            entry.decoded = true;
            entry.startSample = outcome.startSample;
            entry.endSample = outcome.endSample;
            entry.reversed = work[i].reversed();
            entry.symbolMatches = std::move(outcome.records);
            startPoint = roundedPoint(work[i].pointAt(entry.startSample));
            endPoint = roundedPoint(work[i].pointAt(entry.endSample));
            reversed = entry.reversed;
            result->setBarcode(std::move(barcode));
            break;
        }
    }

    const bool located = startPoint.x >= 0 && startPoint.y >= 0 && endPoint.x >= 0 && endPoint.y >= 0;
    // While synthetic scanlines are switched on, no location is refined, whichever round decoded
    // the code.
    if (located && scanlineCollection_ && options().syntheticScanlineCount < 1 && scanlineCollection_->location()) {
        auto refined = std::make_shared<BcBarcodeLocation>(*scanlineCollection_->location());
        // The copy is turned round first so that its direction agrees with the start and end
        // points, which were taken from the reversed scanline.
        if (reversed)
            refined->reverseDirection();
        refined->setStartAndEnd(startPoint, endPoint);
        const auto count = static_cast<int32_t>(input.size());
        // Without a usable range the copied top and bottom stay.
        if (firstScanlineIndex_ >= 0 && lastScanlineIndex_ >= 0 && firstScanlineIndex_ < count &&
            lastScanlineIndex_ < count)
            refined->setTopAndBottom(midpoint(input[static_cast<size_t>(firstScanlineIndex_)]),
                                     midpoint(input[static_cast<size_t>(lastScanlineIndex_)]));
        result->setRefinedLocation(std::move(refined));
    }
    result->setStatus(result->isRecognized() ? RECOGNIZED_WITH_LOCATION : NO_BARCODE);
    return result;
}

void BcBlurry1dReader::setSymbolCounts(BcSymbology symbology, const std::set<uint16_t>& counts) {
    // A symbology that the registry does not hold is passed over.
    if (BcBlurrySymbologyGeometry* geometry = registry_.symbology(symbologyBit(symbology)))
        geometry->filterSymbolCounts(counts);
}

void BcBlurry1dReader::refreshEnabledMask() {
    const auto enabled = static_cast<int32_t>(symbologyManager().getEnabledSymbologies());
    const std::lock_guard lock(maskMutex_);
    // The exclusive or keeps the bits that changed, and the mask drops those this reader cannot
    // read. Going from 0010 to 0110 changes bit 0100; if that is not a readable symbology, the old
    // mask stays and no new pass follows.
    if (((enabled ^ enabledMask_) & static_cast<int32_t>(kReadableSymbologies)) == 0)
        return;
    enabledMask_ = enabled;
    tableState_ = state(BcBlurryTableState::stale);
}

std::thread BcBlurry1dReader::launchWorker() { return std::thread([this] { workerLoop(); }); }

// Launches the worker, or wakes the one there is; a disabled reader does neither. Throws
// std::system_error when no thread can be had, which the constructor's listener catches.
void BcBlurry1dReader::startWorker() {
    if (!enabled())
        return;
    {
        const std::lock_guard lock(workerMutex_);
        stopRequested_ = false;
        // A preparation asked for after an unload supersedes it: the unload must not clear
        // the tables this preparation is about to make.
        unloadRequested_ = false;
        // The mask is brought up to date before the launch, so the new thread's first needsPass()
        // already sees it.
        refreshEnabledMask();
        if (!worker_.joinable()) {
            try {
                worker_ = launchWorker();
            } catch (const std::system_error& error) {
                throw std::system_error(error.code(), "thread constructor failed");
            }
        }
    }
    workCondition_.notify_all();
}

// Tells whether the cache lags behind what is wanted. The wait tests this before it sleeps, so a
// new worker needs no notification. beginPass() settles the mask and the settings, and
// workerLoop() the unload; if one were left unsettled, the loop would run pass after pass.
bool BcBlurry1dReader::needsPass() const {
    const std::lock_guard lock(maskMutex_);
    return unloadRequested_ || !cache_.matchesActiveSymbologies(enabledMask_) || cache_.settings() != blurSettings_;
}

void BcBlurry1dReader::workerLoop() {
    // Held through each pass and released only while waiting, so startWorker() and waitForTables()
    // see the state between passes, never the middle of one.
    std::unique_lock lock(workerMutex_);
    while (!stopRequested_) {
        workCondition_.wait(lock, [this] { return stopRequested_ || needsPass(); });
        if (stopRequested_)
            break;
        beginPass();
        prepareTables();
        bool requested = true;
        // unloadTables() does not take workerMutex_, so a request may arrive during the pass. The
        // exchange tests and clears it in one step, so that none is lost in between.
        if (unloadRequested_.compare_exchange_strong(requested, false))
            cache_.clearTables();
        doneCondition_.notify_all();
    }
    // Wakes waiters once more on the way out, so that they see the stop and do not sleep on.
    doneCondition_.notify_all();
}

void BcBlurry1dReader::beginPass() {
    // One hold of the lock gives the pass a mask and settings that belong together. A change made
    // afterwards shows in needsPass() and brings another pass.
    const std::lock_guard lock(maskMutex_);
    tableState_ = state(BcBlurryTableState::stale);
    cache_.setSettings(blurSettings_);
    cache_.setActiveSymbologies(enabledMask_);
}

// Makes the same pass on the calling thread, unless the cache already matches. The lock ends with
// the inner block because beginPass() takes maskMutex_ itself.
void BcBlurry1dReader::prepareTablesNow() {
    {
        const std::lock_guard lock(maskMutex_);
        if (cache_.matchesActiveSymbologies(enabledMask_) && cache_.settings() == blurSettings_)
            return;
    }
    beginPass();
    prepareTables();
}

// Takes the state from preparing to ready, or to stopped if a stop was asked for. A stop is
// noticed only between steps, so a step that has begun runs to its end. Loading precedes
// generating so that only tables still missing have to be computed.
void BcBlurry1dReader::prepareTables() {
    tableState_ = state(BcBlurryTableState::preparing);
    const auto stopped = [this] {
        if (!stopRequested_)
            return false;
        tableState_ = state(BcBlurryTableState::stopped);
        return true;
    };
    if (stopped())
        return;
    const KbTimer loading(true);
    cache_.loadCachedTables();
    tableLoadSeconds_ = loading.elapsedSeconds();
    if (stopped())
        return;
    const KbTimer generating(true);
    cache_.generateMissingTables();
    if (stopped())
        return;
    cache_.writeTables();
    // This time includes writing the tables; a stopped pass leaves the earlier figure.
    tableGenerateSeconds_ = generating.elapsedSeconds();
    tableState_ = state(BcBlurryTableState::ready);
    if (!stopRequested_)
        cache_.removeStaleFiles();
}

// Blocks until the tables fit the current mask and settings, then returns the table state. It also
// returns when the reader is disabled, stopping or without a worker, so the state need not be
// ready.
int32_t BcBlurry1dReader::waitForTables() {
    std::unique_lock lock(workerMutex_);
    while (true) {
        // A disabled reader prepares nothing more: waiting would never end.
        if (!enabled() || stopRequested_)
            break;
        const bool noWorker = !worker_.joinable();
        bool prepared = false;
        bool current = false;
        {
            const std::lock_guard maskLock(maskMutex_);
            // beginPass() hands the cache the new mask before the tables are made. A match means
            // that the worker's pass is over only because the worker keeps workerMutex_ until
            // then.
            prepared = cache_.matchesActiveSymbologies(enabledMask_) && !unloadRequested_;
            current = cache_.settings() == blurSettings_;
        }
        if (noWorker || (prepared && current))
            break;
        // The mask or settings may have changed again by the time a pass ends, so the loop tests
        // everything anew.
        doneCondition_.wait(lock);
    }
    return tableState_;
}

void BcBlurry1dReader::setCameraAndRestart(KbDeviceProperties::Camera camera) {
    if (camera == camera_)
        return;
    camera_ = camera;
    auto settings = makeBlurrySettings(cameraModel_, camera_);
    {
        // Swapping the settings under workerMutex_ keeps the change out of a running worker pass,
        // and from slipping in between the worker's test and its sleep. The block ends before
        // startWorker(), which takes the same mutex.
        const std::lock_guard workerLock(workerMutex_);
        const std::lock_guard lock(maskMutex_);
        blurSettings_ = std::move(settings);
    }
    startWorker();
}

// Asks the worker to drop the tables and does not wait for it. Zeroing the mask lets the next
// startWorker() see the enabled symbologies as a change, so the tables are made again.
void BcBlurry1dReader::unloadTables() {
    {
        const std::lock_guard lock(maskMutex_);
        if ((enabledMask_ & static_cast<int32_t>(kReadableSymbologies)) != 0) {
            enabledMask_ = 0;
            tableState_ = state(BcBlurryTableState::stale);
        }
        unloadRequested_ = true;
    }
    workCondition_.notify_all();
}

int32_t BcBlurry1dReader::enabledSymbologyMask() const {
    const std::lock_guard lock(maskMutex_);
    return enabledMask_;
}

// Compares with the mask the cache was last given, which it gets at the start of a pass;
// waitForTables() is what waits for the end.
bool BcBlurry1dReader::isPreparedFor(int32_t mask) const {
    const std::lock_guard lock(maskMutex_);
    return cache_.matchesActiveSymbologies(mask);
}

// The caller shares ownership, so its settings stay alive when setCameraAndRestart() puts others
// in their place.
std::shared_ptr<const SettingsBlurryGeneral> BcBlurry1dReader::blurSettings() const {
    const std::lock_guard lock(maskMutex_);
    return blurSettings_;
}
