/*
 * Lets a test script what the engine's components answer and look afterwards at what they were
 * asked. ScopedDoubles replaces the installed BcEngineComponents with factories that build fakes
 * and leave a pointer to each in made. The engine calls the fakes, which log their input and
 * answer from the produce functions. So ScopedDoubles has to exist before the engine builds its
 * components, and a fake can be steered only once the engine has asked for it.
 */
#pragma once

// Stand-ins for the readers, the localizer, the height refiner and the tracker, plugged
// in through BcEngineComponents, and small builders for frames and results.

#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcode.h"
#include "engine/BcIBarcodeLocalization.h"
#include "engine/BcIBlurry1dReader.h"
#include "engine/BcILocationHeightRefiner.h"
#include "engine/BcISharp1dReader.h"
#include "engine/BcISharp2dReader.h"
#include "engine/BcReaderResult.h"
#include "engine/KbIObjectTracker.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace doubles {

// What the fake readers claim to read: the matrix codes for the 2D reader, the rest for
// the 1D readers.
constexpr uint32_t kAll2dBits = 0x100 | 0x200 | 0x10000 | 0x80000 | 0x2000000 | 0x4000000;
// The low 27 bits without the matrix ones, so the two masks share no bit and together cover bits 0
// to 26.
constexpr uint32_t kAll1dBits = 0x7FFFFFF & ~kAll2dBits;

// The fakes check at most that an image is there and never look at its pixels, so a frame is
// chosen by its size alone.
inline std::shared_ptr<KbIImage> grayFrame(int width, int height) {
    return std::make_shared<KbImageGray8U>(width, height);
}

// Corners run from (x, y) along the width and then down the height: rectangle(50, 90, 100, 20, 1)
// gives (50, 90), (150, 90), (150, 110), (50, 110). Tests rely on corner(0) being (x, y) to tell
// locations apart. Pass a score of 0 for a scan area; the default stands for a located region.
inline std::shared_ptr<BcBarcodeLocation> rectangle(int x, int y, int width, int height, int32_t kind,
                                                    float score = 0.5f) {
    auto location = std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{
        {x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
    location->setKind(kind);
    location->setScore(score);
    return location;
}

// A reader result with a decoded barcode of the given symbology and data.
inline std::shared_ptr<BcReaderResult> code(int32_t kind, const BcBarcodeLocation& at, BcSymbology symbology,
                                            std::string data) {
    // The location is copied, so the result has a place of its own and does not change with the
    // one the reader was given. No refined location is set; a test that wants the code to have an
    // outline adds it with setRefinedLocation.
    auto result = std::make_shared<BcReaderResult>(kind, std::make_shared<BcBarcodeLocation>(at),
                                                   std::make_shared<BcIBarcode>(symbology, std::move(data)));
    result->setStatus(0);
    return result;
}

// What each reader produces for a location; records where and on which thread it ran.
struct ReaderLog {
    // Guards the vectors below, since a reader may run on the engine's worker thread. Tests read
    // the vectors without it, but after the frame has returned, when no reader is running.
    std::mutex mutex;
    // Entry i of this and of the next two vectors belongs to run i. They grow over all frames, so
    // a test with several frames has to count the earlier runs too.
    std::vector<std::thread::id> threads;
    std::vector<KbQuadrilateral<int>> locations;
    std::vector<int32_t> kinds;

    void record(const BcBarcodeLocation& location) {
        const std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        locations.push_back(location.quadrilateral());
        kinds.push_back(location.kind());
    }
    size_t runs() {
        const std::lock_guard lock(mutex);
        return threads.size();
    }
};

using Produce = std::function<BcIReader::Results(const BcBarcodeLocation&)>;

class FakeSharp1dReader : public BcISharp1dReader {
public:
    FakeSharp1dReader(const BcActiveSymbologyManager& registry, uint32_t symbologies = kAll1dBits)
        : BcISharp1dReader(registry, symbologies) {}
    bool hasValidInput() const override { return image_ && location_; }
    bool hasValidParameters() const override { return true; }
    // Dereferences location_, so hasValidInput must hold before the call. The run is logged first
    // and counts even when it then throws or fails; throws is looked at before fails.
    bool run() override {
        log.record(*location_);
        optionsAtRun = options_;
        if (throws)
            throw std::runtime_error("reader failed");
        // Leaves results_ as the run before left it, so a caller must not use the results after a
        // false answer.
        if (fails)
            return false;
        // Without a produce function the reader succeeds and finds nothing.
        results_ = produce ? produce(*location_) : Results{};
        return true;
    }

    Produce produce;
    bool fails = false;
    bool throws = false;
    Options optionsAtRun;
    ReaderLog log;
};

class FakeBlurryReader : public BcIBlurry1dReader {
public:
    FakeBlurryReader(const BcActiveSymbologyManager& registry, CameraModel model, KbDeviceProperties::Camera camera,
                     std::string dataPath)
        : BcIBlurry1dReader(registry, kAll1dBits), model(model), camera(camera), dataPath(std::move(dataPath)) {}
    bool hasValidInput() const override { return image_ && location_; }
    bool hasValidParameters() const override { return true; }
    bool run() override {
        log.record(*location_);
        extendedSearchAtRun = extendedSearch_;
        // Kept as an address to compare with; it does not keep the collection alive.
        scanlinesAtRun = scanlineCollection_.get();
        results_ = produce ? produce(*location_) : Results{};
        // The results are already set at this point, so a test can return false and still hand out
        // codes. With findsNoEndsAt unset the answer is true.
        return !findsNoEndsAt || !findsNoEndsAt(*location_);
    }
    void setSymbolCounts(BcSymbology symbology, const std::set<uint16_t>& counts) override {
        symbolCounts[symbology] = counts;
    }
    void startWorker() override { ++workerStarts; }
    int32_t tableState() const override { return state; }
    // Returns at once instead of waiting, with whatever state the test has set.
    int32_t waitForTables() override { return state; }
    void setCameraAndRestart(KbDeviceProperties::Camera newCamera) override { camera = newCamera; }
    void unloadTables() override { ++unloads; }

    CameraModel model;
    KbDeviceProperties::Camera camera;
    std::string dataPath;
    Produce produce;
    // Where run answers false, as the reader does when it finds no code ends.
    std::function<bool(const BcBarcodeLocation&)> findsNoEndsAt;
    std::map<BcSymbology, std::set<uint16_t>> symbolCounts;
    int workerStarts = 0;
    int unloads = 0;
    // Ready from the start, so a test need not load tables. Another value shows up in both
    // tableState and waitForTables.
    int32_t state = kTablesReady;
    bool extendedSearchAtRun = false;
    const BcScanlineCollectionDefault* scanlinesAtRun = nullptr;
    ReaderLog log;
};

// Unlike the 1D fakes, this one gets its input as arguments and returns its results, so it keeps
// no location between calls. An empty list means nothing was read, while nullopt means the run
// failed.
class FakeSharp2dReader : public BcISharp2dReader {
public:
    explicit FakeSharp2dReader(const BcActiveSymbologyManager& registry) : BcISharp2dReader(registry, kAll2dBits) {}
    bool hasValidInput(const KbIImage&) const override { return true; }
    bool hasValidParameters() const override { return true; }
    std::optional<Results> run(const KbIImage&, const BcBarcodeLocation& location) override {
        log.record(location);
        note("run");
        // Called with no lock held, so it may block and hold the run back, as a test does to see
        // whether two readers overlap. The run is already in the log by then.
        if (beforeRun)
            beforeRun();
        if (fails)
            return std::nullopt;
        return produce ? produce(location) : Results{};
    }
    std::optional<Results> runBeside(const KbIImage& image, const BcBarcodeLocation& location,
                                     const std::vector<KbQuadrilateral<int>>& codesRead) override {
        {
            // The inner scope releases the mutex before run(), which locks it again in record()
            // and note(); a std::mutex locked twice by one thread would hang or worse.
            const std::lock_guard lock(log.mutex);
            codesReadAt.push_back(codesRead);
        }
        return run(image, location);
    }
    void beginFrame() override { note("begin"); }
    void endFrame() override { note("end"); }
    void setDataMatrixMode(int32_t mode) override { dataMatrixMode = mode; }
    void setDataMatrixLocalizationMode(int32_t mode) override { dataMatrixLocalizationMode = mode; }
    void setDirectPartMarkingMode(int32_t mode) override { directPartMarkingMode = mode; }
    BcDebugImages getDebugImages() const override { return debugImages; }

    Produce produce;
    // The outlines of the codes read beside each location, in the order of the runs.
    std::vector<std::vector<KbQuadrilateral<int>>> codesReadAt;
    // "begin", "run" and "end", in the order of the calls.
    std::vector<std::string> frameEvents;
    std::function<void()> beforeRun;
    bool fails = false;
    // This and the next two stay -1 until the engine calls the matching setter.
    int32_t dataMatrixMode = -1;
    int32_t dataMatrixLocalizationMode = -1;
    int32_t directPartMarkingMode = -1;
    BcDebugImages debugImages;
    ReaderLog log;

private:
    // Takes the log's mutex itself, so it must not be called with that mutex held.
    void note(const char* event) {
        const std::lock_guard lock(log.mutex);
        frameEvents.emplace_back(event);
    }
};

class FakeLocalizer : public BcIBarcodeLocalization {
public:
    // run() writes through result_, so it has to point to a result before the first run.
    FakeLocalizer() { result_ = std::make_shared<BcBarcodeLocalizationResult>(); }
    bool hasValidInput() const override { return image_ != nullptr; }
    bool hasValidParameters() const override { return true; }
    bool run() override {
        ++runs;
        // Records which kinds of code each run was asked for; entry i of the three lists belongs
        // to run i.
        localized1d.push_back(localize1d_);
        localized2d.push_back(localize2d_);
        localizedSmall2d.push_back(localizeSmall2d_);
        // Copies the pointers and not the locations, so the next frame is given the same objects
        // again. The list is filled even when the run then reports failure.
        result_->locations = found;
        return !fails;
    }
    void setHighQualityGradients(bool enabled) override { highQualityGradients = enabled; }
    void setGpuEnabled(bool enabled) override { gpuEnabled = enabled; }
    void setSvm2dBlockClassification(bool enabled) override { svm2dBlockClassification = enabled; }
    void setLocalizationLevels(std::vector<uint16_t> newLevels) override { levels = std::move(newLevels); }
    void setPreScalingMaxSize(uint32_t size) override { preScalingMaxSize = size; }
    void setOrientationBins(uint16_t bins) override { orientationBins = bins; }
    void setRelativePolarityFilter(bool enabled) override { relativePolarityFilter = enabled; }
    void releaseResources() override { ++releases; }
    int32_t status() const override { return 0; }
    BcDebugImages debugImages() const override { return images; }

    std::vector<std::shared_ptr<BcBarcodeLocation>> found;
    bool fails = false;
    int runs = 0;
    std::vector<bool> localized1d;
    std::vector<bool> localized2d;
    std::vector<bool> localizedSmall2d;
    bool highQualityGradients = false;
    bool gpuEnabled = false;
    bool svm2dBlockClassification = false;
    std::vector<uint16_t> levels{8};
    uint32_t preScalingMaxSize = 320;
    uint16_t orientationBins = 10;
    bool relativePolarityFilter = true;
    int releases = 0;
    BcDebugImages images;
};

// Writes to vectors it does not own. The engine owns the refiner and gets a new one from the
// factory each time, so the records have to live elsewhere, in Made, to be there after the refiner
// is gone.
class FakeHeightRefiner : public BcILocationHeightRefiner {
public:
    FakeHeightRefiner(std::vector<uint32_t>& refined, std::vector<const BcBarcodeLocation*>& locations)
        : refined_(refined), locations_(locations) {}
    void refine(BcBarcodeLocation& location, uint32_t symbology, bool) override {
        refined_.push_back(symbology);
        // Only the address is kept, to tell whether two refinements worked on the same object. The
        // location may be gone when the test looks, so do not dereference it.
        locations_.push_back(&location);
    }

private:
    std::vector<uint32_t>& refined_;
    std::vector<const BcBarcodeLocation*>& locations_;
};

struct TrackerUpdate {
    std::vector<std::string> identifiers;
    std::vector<KbQuadrilateral<int>> corners;
    float interval;
};

class FakeTracker : public KbIObjectTracker {
public:
    // Copies identifiers and corners out of the trackables, so the record holds even if these
    // change or go away after the call.
    void update(const Trackables& trackables, float interval) override {
        TrackerUpdate update{{}, {}, interval};
        for (const KbCountedRef<KbITrackable>& trackable : trackables) {
            update.identifiers.push_back(trackable->getIdentifier());
            update.corners.push_back(trackable->getCorners());
        }
        updates.push_back(std::move(update));
    }
    void reset() override { ++resets; }

    std::vector<TrackerUpdate> updates;
    int resets = 0;
};

// The doubles the installed constructors made last, for a test to steer and inspect.
struct Made {
    std::shared_ptr<FakeSharp1dReader> sharp1d;
    std::shared_ptr<FakeBlurryReader> blurry;
    std::shared_ptr<FakeSharp2dReader> sharp2d;
    std::shared_ptr<FakeLocalizer> localizer;
    std::vector<uint32_t> refinedSymbologies;
    std::vector<const BcBarcodeLocation*> refinedLocations;
    KbCountedRef<FakeTracker> tracker;
};

// Installs the doubles for the lifetime of the object and restores what was there.
class ScopedDoubles {
public:
    ScopedDoubles() : saved_(BcEngineComponents::installed()) {
        // Starts from an empty set and not from the installed one, so a factory not set below,
        // such as rotatedLocations, is left at its default. A test that needs one sets it on
        // installed() itself.
        BcEngineComponents components;
        // This factory and the ones below capture this and write to made, so they must not be
        // called after the object is gone.
        components.sharp1dReader = [this](const BcActiveSymbologyManager& registry) {
            return made.sharp1d = std::make_shared<FakeSharp1dReader>(registry);
        };
        components.blurry1dReader = [this](const BcActiveSymbologyManager& registry, int32_t model,
                                           KbDeviceProperties::Camera camera, const std::string& path) {
            return made.blurry = std::make_shared<FakeBlurryReader>(registry, model, camera, path);
        };
        components.sharp2dReader = [this](const BcActiveSymbologyManager& registry) {
            return made.sharp2d = std::make_shared<FakeSharp2dReader>(registry);
        };
        components.localizer = [this] { return made.localizer = std::make_shared<FakeLocalizer>(); };
        components.heightRefiner = [this](const std::shared_ptr<KbIImage>&) {
            return std::make_unique<FakeHeightRefiner>(made.refinedSymbologies, made.refinedLocations);
        };
        // The callbacks are dropped, so the fake never reports anything back to the engine.
        components.objectTracker = [this](std::shared_ptr<KbObjectTrackerCallbacks>) {
            made.tracker = KbCountedRef<FakeTracker>(new FakeTracker());
            // A second counted reference to the same object, which relies on the count being kept
            // in the object; made and the engine then share one tracker.
            return KbCountedRef<KbIObjectTracker>(made.tracker.get());
        };
        BcEngineComponents::installed() = std::move(components);
    }
    // A copy's factories would still write to the made of the first object, and both destructors
    // would put back a saved set.
    ScopedDoubles(const ScopedDoubles&) = delete;
    ScopedDoubles& operator=(const ScopedDoubles&) = delete;
    // Also takes the factories holding this out of use before made is destroyed.
    ~ScopedDoubles() { BcEngineComponents::installed() = saved_; }

    Made made;

private:
    BcEngineComponents saved_;
};

}  // namespace doubles
