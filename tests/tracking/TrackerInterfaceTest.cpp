/*
 * Exercises the object tracker through the C interface, from drawn barcodes to the caller's
 * callbacks. The fixture builds a context and scanner with a fixed time step, and process(),
 * start() and end() mark the calls during which reports may come. The callbacks write into a Seen
 * record passed as the user pointer, and the tests read it afterwards. Tests that need barcodes
 * have zint draw them and are skipped where it is not installed. A tracker is released by its test
 * before the fixture releases the context.
 */
#include "korvane/kv_interface.h"

#include "base/TemporaryDirectory.h"
#include "tests/readers/multiline/StackedFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What a C caller's callbacks saw, and whether each report came while the interface was
// inside one of the calls that may report.
struct Seen {
    bool insideCall = false;
    // Once set it stays set, so a single stray report among many is enough to fail a test.
    bool reportOutsideCall = false;
    std::vector<std::string> reports;
    // Ids by decoded text: a code that kept its identity has exactly one, and a second id means
    // that it was lost or swapped on the way.
    std::map<std::string, std::set<uint32_t>> idsOfData;
    std::set<uint32_t> lost;
    std::set<uint32_t> predicted;
    // Collected instead of checked on the spot, so the callbacks only record and the test judges.
    std::vector<uint32_t> wrongTypes;
    bool locationDiffers = false;
};

// The C struct has no comparison of its own. Exact equality is meant, since both locations should
// be the same numbers.
bool operator==(const KvPoint& a, const KvPoint& b) { return a.x == b.x && a.y == b.y; }

void noteReport(Seen& seen, const std::string& report) {
    seen.reportOutsideCall = seen.reportOutsideCall || !seen.insideCall;
    seen.reports.push_back(report);
}

// Shared by the appeared and updated callbacks; only the word in front of the id differs.
void noteCode(const KvOpaqueTrackedObject* object, void* user, const char* what) {
    Seen& seen = *static_cast<Seen*>(user);
    const uint32_t id = kv_tracked_object_get_id(object);
    noteReport(seen, what + std::to_string(id));
    if (kv_tracked_object_get_type(object) != KV_TRACKED_OBJECT_TYPE_BARCODE)
        seen.wrongTypes.push_back(id);
    // The tracked object is the frame's barcode.
    const KvOpaqueBarcode* barcode = reinterpret_cast<const KvOpaqueBarcode*>(object);
    const KvQuadrilateral tracked = kv_tracked_object_get_location(object);
    const KvQuadrilateral measured = kv_barcode_get_location(barcode);
    seen.locationDiffers = seen.locationDiffers || !(tracked.top_left == measured.top_left) ||
                           !(tracked.top_right == measured.top_right) ||
                           !(tracked.bottom_right == measured.bottom_right) ||
                           !(tracked.bottom_left == measured.bottom_left);
    // A code that was located but not read has no data to file its id under, though its report and
    // location have already been noted.
    if (!kv_barcode_is_recognized(barcode))
        return;
    const KvByteArray data = kv_barcode_get_data(barcode);
    // Built from pointer and size, as the data carries its own length and may hold zero bytes.
    seen.idsOfData[std::string(reinterpret_cast<const char*>(data.data), data.size)].insert(id);
}

// The entries follow the struct's order: appeared, updated, lost, predicted. The lambdas capture
// nothing, which lets them convert to C function pointers, so all they know comes through the user
// pointer.
const KvObjectTrackerCallbacks kAllCallbacks = {
    [](const KvOpaqueTrackedObject* object, void* user) { noteCode(object, user, "appeared "); },
    [](const KvOpaqueTrackedObject* object, void* user) { noteCode(object, user, "updated "); },
    [](KvTrackedObjectType type, uint32_t id, void* user) {
        Seen& seen = *static_cast<Seen*>(user);
        noteReport(seen, "lost " + std::to_string(id));
        seen.lost.insert(id);
        if (type != KV_TRACKED_OBJECT_TYPE_BARCODE)
            seen.wrongTypes.push_back(id);
    },
    [](uint32_t id, KvQuadrilateral, float seconds, void* user) {
        Seen& seen = *static_cast<Seen*>(user);
        noteReport(seen, "predicted " + std::to_string(id));
        // Only predictions that look forward in time count.
        if (seconds > 0.0f)
            seen.predicted.insert(id);
    },
};

// The null entry turns predictions off. This must stay below kAllCallbacks, from which it copies.
const KvObjectTrackerCallbacks kNoPredictions = {kAllCallbacks.object_appeared, kAllCallbacks.object_updated,
                                                 kAllCallbacks.object_lost, nullptr};

struct Placement {
    float x;
    float y;
    float angle;
};

// In frame t the code is drawn at from + t * step. A start at x = 330 with a step of 18 puts it at
// 456 in frame 7.
struct MovingCode {
    stackedframe::Symbol symbol;
    std::string data;
    float moduleSize;
    Placement from;
    Placement step;
};

class TrackerInterface : public ::testing::Test {
protected:
    // The context is given the cache directory's path, so cache_ must stay declared before
    // context_. settings_ and description_ are made by their own initializers, before this body
    // uses them.
    TrackerInterface()
        : context_(kv_recognition_context_new_full(cache_.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr)) {
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_EAN13, 1);
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_CODE128, 1);
        kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(settings_, 4);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        // Every frame counts as 1/30 second, however long decoding takes, so the tracker's time
        // limits do not depend on the machine.
        kv_recognition_context_set_fake_dt(context_, 1.0f / 30.0f);
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, codeframe::kWidth);
        kv_image_description_set_height(description_, codeframe::kHeight);
        // One byte per pixel with no padding between rows, matching the buffer that process()
        // passes.
        kv_image_description_set_memory_size(description_, codeframe::kWidth * codeframe::kHeight);
    }
    ~TrackerInterface() override {
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_image_description_release(description_);
        kv_recognition_context_release(context_);
    }

    // The flag is up only for the duration of the call, which is how noteReport() tells a report
    // made inside it from one made at another time.
    void process(const codeframe::Gray& frame) {
        seen_.insideCall = true;
        kv_recognition_context_process_frame(context_, description_, frame.pixels.data());
        seen_.insideCall = false;
    }
    void start() {
        seen_.insideCall = true;
        kv_recognition_context_start_new_frame_sequence(context_);
        seen_.insideCall = false;
    }
    void end() {
        seen_.insideCall = true;
        kv_recognition_context_end_frame_sequence(context_);
        seen_.insideCall = false;
    }

    // Frames of the codes moving and turning, then empty frames until they are lost.
    void run(const std::vector<MovingCode>& codes, int frames) {
        // The sequence is started but not ended here, so losses seen after run() come from the
        // empty frames and not from closing the sequence.
        start();
        for (int f = 0; f < frames; ++f) {
            codeframe::Gray frame;
            const float t = static_cast<float>(f);
            for (const MovingCode& c : codes)
                stackedframe::drawSymbol(frame, c.symbol, c.moduleSize, c.from.angle + t * c.step.angle,
                                         c.from.x + t * c.step.x, c.from.y + t * c.step.y);
            process(frame);
        }
        // Three empty frames let codes be lost by being missed.
        for (int f = 0; f < 3; ++f)
            process(codeframe::Gray());
    }

    TemporaryDirectory cache_;
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    KvOpaqueImageDescription* description_ = kv_image_description_new();
    Seen seen_;
};

} // namespace

// The two codes move toward each other and turn in opposite directions, so that position alone
// changes from frame to frame while the ids must hold.
TEST_F(TrackerInterface, MovingAndTurningCodesKeepOneIdEachUntilLost) {
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    // The first symbol is given 12 digits and zint adds the check digit: 17 + 3 * 22 = 83, and 7
    // more makes 90, hence the 7 at the end of the expected data.
    const std::vector<MovingCode> codes = {
        {stackedframe::zintSymbol(13, "-d 590123412345", {60}), "5901234123457", 3.0f, {330, 200, -8}, {18, 6, 3}},
        {stackedframe::zintSymbol(20, "-d TRACK-128", {50}), "TRACK-128", 3.0f, {900, 520, 10}, {-20, -8, -3}},
    };
    KvOpaqueObjectTracker* tracker = kv_object_tracker_new(context_, &kAllCallbacks, &seen_);
    ASSERT_NE(tracker, nullptr);
    run(codes, 8);

    // This has to be an ASSERT: the lines below dereference begin(), which needs a non-empty set.
    // A code that was never read fails here with size 0.
    for (const MovingCode& c : codes)
        ASSERT_EQ(seen_.idsOfData[c.data].size(), 1u) << c.data;
    const uint32_t first = *seen_.idsOfData[codes[0].data].begin();
    const uint32_t second = *seen_.idsOfData[codes[1].data].begin();
    EXPECT_NE(first, second);
    EXPECT_TRUE(seen_.lost.contains(first) && seen_.lost.contains(second));
    EXPECT_TRUE(seen_.predicted.contains(first) && seen_.predicted.contains(second));
    EXPECT_FALSE(seen_.reportOutsideCall);
    EXPECT_TRUE(seen_.wrongTypes.empty());
    // What is reported is the measured place, not the filtered or predicted one.
    EXPECT_FALSE(seen_.locationDiffers) << "a tracked object reports the corners measured in its frame";

    // Codes that stay in view are lost at the end of the sequence, inside that call.
    seen_ = {};
    // The same tracker goes into a second sequence. The record was cleared just before, so ids
    // from the first cannot hide a wrong start.
    start();
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, codes[0].symbol, 3.0f, 0.0f, 640, 360);
    process(frame);
    process(frame);
    ASSERT_EQ(seen_.idsOfData[codes[0].data], (std::set<uint32_t>{0})) << "ids start again with the sequence";
    // Drops the reports of the two frames, leaving only what ending the sequence adds.
    seen_.reports.clear();
    end();
    EXPECT_EQ(seen_.reports, (std::vector<std::string>{"lost 0"}));
    EXPECT_FALSE(seen_.reportOutsideCall);
    kv_object_tracker_release(tracker);
}

TEST_F(TrackerInterface, AMovingAndTurningQrCodeKeepsOneId) {
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_QR, 1);
    // The scanner was built before QR was switched on, so the changed settings have to be applied
    // to it again.
    kv_barcode_scanner_apply_settings(scanner_, settings_);
    // Matrix rows are one module high.
    const stackedframe::Symbol qr = stackedframe::zintSymbol(58, "-d 'TRACK QR'", std::vector<int>(64, 1));
    KvOpaqueObjectTracker* tracker = kv_object_tracker_new(context_, &kAllCallbacks, &seen_);
    // The id must hold while the square symbol turns by 5 and moves by (25, 10) in each frame.
    run({{qr, "TRACK QR", 6.0f, {500, 300, 0}, {25, 10, 5}}}, 6);
    EXPECT_EQ(seen_.idsOfData["TRACK QR"].size(), 1u);
    EXPECT_FALSE(seen_.reportOutsideCall);
    kv_object_tracker_release(tracker);
}

TEST_F(TrackerInterface, ACallbackMayLetGoOfTheTrackerThatCallsIt) {
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    // Carries the handles into the callback, which can reach nothing but its user pointer.
    struct Replacing {
        KvOpaqueRecognitionContext* context;
        KvOpaqueObjectTracker* tracker = nullptr;
        KvOpaqueObjectTracker* replacement = nullptr;
    } replacing{context_};
    KvObjectTrackerCallbacks callbacks = {};
    // Drops both references to the reporting tracker while it is still at work.
    callbacks.object_appeared = [](const KvOpaqueTrackedObject*, void* user) {
        Replacing& r = *static_cast<Replacing*>(user);
        // The swap is done once. A later call would release a tracker whose reference has already
        // been given up.
        if (r.replacement != nullptr)
            return;
        kv_object_tracker_release(r.tracker);
        const KvObjectTrackerCallbacks none = {};
        // The debug constructor puts its tracker in place of the context's current one, which lets
        // go of the context's reference to the old one.
        r.replacement = kv_object_tracker_new_debug(r.context, &none, nullptr, nullptr);
    };
    // The handle is stored before any frame is processed, so the callback finds it set.
    replacing.tracker = kv_object_tracker_new(context_, &callbacks, &replacing);
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, stackedframe::zintSymbol(20, "-d LETGO", {50}), 3.0f, 0.0f, 640, 360);
    start();
    process(frame);
    // The first frame goes on after the swap, and this one runs with the replacement in place.
    process(frame);
    end();
    EXPECT_NE(replacing.replacement, nullptr);
    // Only the replacement is released here; the reference to the first tracker was dropped in the
    // callback.
    kv_object_tracker_release(replacing.replacement);
}

// Leaving out the prediction callback must not silence the others: the code still gets one id and
// one loss.
TEST_F(TrackerInterface, TrackersWithoutPredictionsStillReport) {
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    KvOpaqueObjectTracker* tracker = kv_object_tracker_new(context_, &kNoPredictions, &seen_);
    run({{stackedframe::zintSymbol(20, "-d NOPRED", {50}), "NOPRED", 3.0f, {640, 360, 0}, {10, 0, 0}}}, 3);
    EXPECT_EQ(seen_.idsOfData["NOPRED"].size(), 1u);
    EXPECT_EQ(seen_.lost.size(), 1u);
    EXPECT_TRUE(seen_.predicted.empty());
    kv_object_tracker_release(tracker);
}

TEST_F(TrackerInterface, OneTrackerPerContext) {
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    // Each tracker gets its own record, so the test can tell which one reported.
    Seen other;
    KvOpaqueObjectTracker* first = kv_object_tracker_new(context_, &kAllCallbacks, &seen_);
    ASSERT_NE(first, nullptr);
    // A second tracker is refused with null, not put in place of the first.
    EXPECT_EQ(kv_object_tracker_new(context_, &kAllCallbacks, &other), nullptr);
    EXPECT_EQ(kv_object_tracker_is_enabled(first), 1);

    // The extra reference keeps the handle valid after the release, so its state can still be
    // asked for.
    kv_object_tracker_retain(first);
    kv_object_tracker_release(first);
    // A release stops the tracker even though references to it remain.
    EXPECT_EQ(kv_object_tracker_is_enabled(first), 0) << "released trackers stop";
    EXPECT_EQ(kv_object_tracker_new(context_, &kAllCallbacks, &other), nullptr) << "the context still holds it";
    kv_object_tracker_set_enabled(first, 1);
    EXPECT_EQ(kv_object_tracker_is_enabled(first), 1);
    // Only 1 enables: another non-zero value such as 2 switches the tracker off.
    kv_object_tracker_set_enabled(first, 2);
    EXPECT_EQ(kv_object_tracker_is_enabled(first), 0);
    // Enabled again on purpose, so that its silence below can only come from having been replaced.
    kv_object_tracker_set_enabled(first, 1);

    // The debug constructor replaces the tracker; a missing debug record adds nothing.
    KvOpaqueObjectTracker* replacement = kv_object_tracker_new_debug(context_, &kAllCallbacks, nullptr, &other);
    ASSERT_NE(replacement, nullptr);
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, stackedframe::zintSymbol(20, "-d DEBUG", {50}), 3.0f, 0.0f, 640, 360);
    start();
    process(frame);
    end();
    EXPECT_TRUE(seen_.reports.empty()) << "the replaced tracker is not stepped";
    // The replacement starts its own ids at 0.
    EXPECT_EQ(other.idsOfData["DEBUG"], (std::set<uint32_t>{0}));
    // Gives back the reference that kv_object_tracker_retain() added.
    kv_object_tracker_release(first);
    kv_object_tracker_release(replacement);
    // Releasing null does nothing, unlike the other tracker functions, which abort on it.
    kv_object_tracker_release(nullptr);
}

TEST_F(TrackerInterface, DebugCallbacksReportCreationAndRemoval) {
    struct Debug {
        std::vector<std::string> reports;
    } debug;
    // All ordinary callbacks are null, so the debug record alone receives reports, through the
    // same user pointer.
    const KvObjectTrackerCallbacks none = {};
    const KvObjectTrackerDebugCallbacks callbacks = {
        [](const KvOpaqueTrackedObject* object, void* user) {
            static_cast<Debug*>(user)->reports.push_back("created " + std::to_string(kv_tracked_object_get_id(object)));
        },
        [](KvTrackedObjectType, uint32_t id, void* user) {
            static_cast<Debug*>(user)->reports.push_back("removed " + std::to_string(id));
        },
    };
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    KvOpaqueObjectTracker* tracker = kv_object_tracker_new_debug(context_, &none, &callbacks, &debug);
    // Lost codes are then removed after ten frames.
    kv_recognition_context_set_fake_dt(context_, 0.1f);
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, stackedframe::zintSymbol(20, "-d GONE", {50}), 3.0f, 0.0f, 640, 360);
    start();
    process(frame);
    // The first empty frame loses the code, ten more pass while it stays lost, and the twelfth
    // removes it.
    for (int f = 0; f < 12; ++f)
        process(codeframe::Gray());
    EXPECT_EQ(debug.reports, (std::vector<std::string>{"created 0", "removed 0"}));
    kv_object_tracker_release(tracker);
}

TEST(TrackerInterfaceChecks, NullArgumentsAbortWithTheFunctionsName) {
    const KvObjectTrackerCallbacks callbacks = {};
    TemporaryDirectory cache;
    // A real context, so that in the calls that use it the null callbacks are the only bad
    // argument.
    KvOpaqueRecognitionContext* context =
        kv_recognition_context_new_full(cache.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr);
    struct Check {
        const char* message;
        // The call is stored, not made, so that each one runs only inside its death test.
        std::function<void()> call;
    };
    const Check checks[] = {
        {"kv_object_tracker_new: context must not be null", [&] { kv_object_tracker_new(nullptr, &callbacks, nullptr); }},
        {"kv_object_tracker_new: callbacks must not be null", [&] { kv_object_tracker_new(context, nullptr, nullptr); }},
        {"kv_object_tracker_new_debug: context must not be null",
         [&] { kv_object_tracker_new_debug(nullptr, &callbacks, nullptr, nullptr); }},
        {"kv_object_tracker_new_debug: callbacks must not be null",
         [&] { kv_object_tracker_new_debug(context, nullptr, nullptr, nullptr); }},
        {"kv_object_tracker_is_enabled: tracker must not be null", [] { kv_object_tracker_is_enabled(nullptr); }},
        {"kv_object_tracker_set_enabled: tracker must not be null", [] { kv_object_tracker_set_enabled(nullptr, 1); }},
        {"kv_object_tracker_retain: tracker must not be null", [] { kv_object_tracker_retain(nullptr); }},
        {"kv_tracked_object_get_type: object must not be null", [] { kv_tracked_object_get_type(nullptr); }},
        {"kv_tracked_object_get_id: object must not be null", [] { kv_tracked_object_get_id(nullptr); }},
        {"kv_tracked_object_get_location: object must not be null", [] { kv_tracked_object_get_location(nullptr); }},
    };
    // The child process runs the call and aborts, and its error output is matched from the start
    // of the message to the line break, so the function's name has to be right.
    for (const Check& check : checks)
        EXPECT_DEATH(check.call(), std::string("^") + check.message + "\n") << check.message;
    // The aborts happened in child processes, so the context is still whole here. It must outlive
    // the loop, as the checks refer to it.
    kv_recognition_context_release(context);
}
