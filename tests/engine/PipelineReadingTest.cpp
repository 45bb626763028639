/*
 * Sends whole frames through the pipeline manager with fake readers and checks which reader is
 * asked about which location, on which thread, and what the frame reports. A test chooses the
 * places to read, either the scan areas or a list in made.localizer->found, scripts the readers
 * with produce functions, calls frame() and compares logs and results. The 2D reader works in a
 * task of its own beside the 1D readers, and many tests pin down what one side may take over from
 * the other and when it has to wait.
 */
#include "ManagerFixture.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using doubles::code;
using doubles::rectangle;

class PipelineReading : public ManagerFixture {
protected:
    // Reads only the 1D and 2D scan areas, on every frame.
    void readScanAreasOnly() {
        // Changes the settings and nothing else, so call it before buildWithSettings, which hands
        // them to the manager.
        settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::restrict);
        settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::restrict);
    }

    // The 1D reader finds these codes at every 1D location.
    void sharpFinds(std::vector<std::string> data, BcSymbology symbology = BcSymbology::ean13) {
        // made.sharp1d is set when the engine builds its reader, so call this after
        // buildWithSettings. The data is captured by value because the function runs long after
        // this call has returned.
        made.sharp1d->produce = [data, symbology](const BcBarcodeLocation& at) {
            BcIReader::Results found;
            // The 1D reader is asked about 2D locations too; without this check the codes would be
            // found at both scan areas.
            if (at.kind() == BcBarcodeLocation::kKind1d)
                for (const std::string& text : data)
                    found.push_back(code(BcIResult::kKindSharp1d, at, symbology, text));
            return found;
        };
    }

    // The frame's results in the order reported, with "-" for a place where no code was
    // recognized.
    std::vector<std::string> reportedData() const {
        std::vector<std::string> data;
        for (const auto& result : results())
            data.push_back(result->isRecognized() ? result->barcode()->data() : "-");
        return data;
    }
};

TEST_F(PipelineReading, WithoutAnyComponentAFrameRunsAndReportsOnlyLocations) {
    // Has to come before the build, so that the manager finds no factory at all. The fixture's
    // destructor still puts back the set it saved at the start.
    BcEngineComponents::installed() = BcEngineComponents();
    readScanAreasOnly();
    buildWithSettings();
    // What the manager answers when there is no localizer to ask; the next line is the same for
    // the blurry reader's tables.
    EXPECT_EQ(manager->localizerStatus(), -2);
    EXPECT_EQ(manager->blurryTableState(), 3);
    EXPECT_EQ(frame(), 1);
    // One result for the 1D scan area and one for the 2D one.
    ASSERT_EQ(results().size(), 2u);
    EXPECT_FALSE(anyResultRecognized(results()));
    EXPECT_EQ(results()[0]->status(), NO_BARCODE);
}

TEST_F(PipelineReading, TheCodeCapHoldsPerLocationAndPerFrame) {
    readScanAreasOnly();
    // With a cap of 1, two of the three codes at the 1D location are dropped, and so is the QR
    // Code, as its turn comes after the 1D reader's codes.
    settings->setMaxNumberOfCodesPerFrame(1);
    buildWithSettings();
    sharpFinds({"1", "2", "3"});
    made.sharp2d->produce = [](const BcBarcodeLocation& at) {
        return BcIReader::Results{code(BcIResult::kKindSharp2d, at, BcSymbology::qr, "q")};
    };
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(results()[0]->source(), BcRecognitionResult::kSourceSharp1d);
    EXPECT_TRUE(manager->pipeline()->hasValidParameters());

    // Three 1D codes fill the cap of 3 exactly, so the QR Code is still left out. The fakes go on
    // answering as scripted, since applySettings keeps the readers it has.
    settings->setMaxNumberOfCodesPerFrame(3);
    manager->applySettings(*settings);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(PipelineReading, ALocationReportsAllItsCodesOrItsBestGuess) {
    readScanAreasOnly();
    buildWithSettings();
    // At the 1D scan area the near miss gives way to the codes "a" and "b". At the 2D one it is
    // all there is, so it is reported as "-" with its own status.
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        auto nearly = std::make_shared<BcReaderResult>(BcIResult::kKindSharp1d, std::make_shared<BcBarcodeLocation>(at),
                                                       nullptr);
        nearly->setStatus(NEARLY_RECOGNIZED_WITH_LOCATION);
        if (at.kind() == BcBarcodeLocation::kKind2d)
            return BcIReader::Results{nearly};
        return BcIReader::Results{nearly, code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "a"),
                                  code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "b")};
    };
    frame();
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"a", "b", "-"}));
    EXPECT_EQ(results()[2]->status(), NEARLY_RECOGNIZED_WITH_LOCATION);
}

TEST_F(PipelineReading, TwoDReadsOnTheWorkerWhileOneDReadsOnTheCallerAndTheFrameWaits) {
    readScanAreasOnly();
    buildWithSettings();
    std::mutex mutex;
    std::condition_variable sharpRan;
    bool sharpStarted = false;
    bool overlapped = false;
    // Atomic because the worker writes it and the test thread reads it.
    std::atomic<bool> twoDFinished{false};
    // Signals that the 1D reader has started. The flag under the mutex keeps the signal from being
    // lost when the 1D reader runs before the 2D reader starts to wait.
    const auto sharpProduce = [&](const BcBarcodeLocation&) {
        {
            const std::lock_guard lock(mutex);
            sharpStarted = true;
        }
        sharpRan.notify_all();
        return BcIReader::Results{};
    };
    made.sharp1d->produce = sharpProduce;
    made.sharp2d->beforeRun = [&] {
        std::unique_lock lock(mutex);
        // Holds the 2D run until the 1D reader has started. If the engine ran one after the other
        // with 2D first, the wait would time out after 5 seconds and leave overlapped false, so
        // the test fails and does not hang.
        overlapped = sharpRan.wait_for(lock, std::chrono::seconds(5), [&] { return sharpStarted; });
    };
    made.sharp2d->produce = [&](const BcBarcodeLocation& at) {
        // Makes the 2D reader finish after the 1D reader, so that twoDFinished shows that the
        // frame waited for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        twoDFinished = true;
        return BcIReader::Results{code(BcIResult::kKindSharp2d, at, BcSymbology::qr, "late")};
    };

    EXPECT_EQ(frame(), 1);
    EXPECT_TRUE(twoDFinished);
    EXPECT_TRUE(overlapped);
    // Both 1D runs, one for each scan area, took place on the thread that called frame().
    EXPECT_EQ(made.sharp1d->log.threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
    ASSERT_EQ(made.sharp2d->log.runs(), 2u);
    EXPECT_NE(made.sharp2d->log.threads[0], std::this_thread::get_id());
    // The 2D reader returns "late" at both scan areas, and the frame reports it as one code.
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"late"}));
    EXPECT_EQ(results()[0]->source(), BcRecognitionResult::kSourceSharp2d);
}

TEST_F(PipelineReading, AFailingOneDReaderStillJoinsTheTwoDTask) {
    readScanAreasOnly();
    buildWithSettings();
    std::atomic<bool> twoDFinished{false};
    made.sharp2d->produce = [&](const BcBarcodeLocation&) {
        // Long enough for the 1D reader to have failed while the 2D task is still at work, so a
        // frame that did not join the task would return with the flag unset.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        twoDFinished = true;
        return BcIReader::Results{};
    };
    for (const bool throws : {false, true}) {
        // The round before left the flag set, which would hide a missing join.
        twoDFinished = false;
        // The first round lets the reader return false, the second lets it throw. In both, the
        // frame answers with status 2, so the exception does not leave processFrame.
        made.sharp1d->fails = !throws;
        made.sharp1d->throws = throws;
        EXPECT_EQ(frame(), 2);
        // The join matters beyond the result: the task's produce function refers to this test's
        // local flag, and the task works on the frame's own data.
        EXPECT_TRUE(twoDFinished) << throws;
        EXPECT_TRUE(results().empty());
    }
}

TEST_F(PipelineReading, TwoDFailuresEndItsReadingOrTheFrame) {
    readScanAreasOnly();
    buildWithSettings();
    // A failed 2D run ends the 2D reading without failing the frame: one run for two scan areas,
    // and status 1.
    made.sharp2d->fails = true;
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(made.sharp2d->log.runs(), 1u);

    made.sharp2d->fails = false;
    // An exception is thrown on the worker thread, yet has to come out as status 2 of the frame,
    // with no results.
    made.sharp2d->produce = [](const BcBarcodeLocation&) -> BcIReader::Results { throw std::runtime_error("2D"); };
    EXPECT_EQ(frame(), 2);
    EXPECT_TRUE(results().empty());
}

TEST_F(PipelineReading, TwoDRunsOfAFrameAreBracketedHoweverTheReadingEnds) {
    readScanAreasOnly();
    buildWithSettings();
    using Events = std::vector<std::string>;
    EXPECT_EQ(frame(), 1);
    // One run for each of the two scan areas, inside a single begin and end.
    EXPECT_EQ(made.sharp2d->frameEvents, (Events{"begin", "run", "run", "end"}));

    // The events add up over the frames, so they are cleared to see the next frame by itself.
    made.sharp2d->frameEvents.clear();
    made.sharp2d->fails = true;
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(made.sharp2d->frameEvents, (Events{"begin", "run", "end"}));

    made.sharp2d->frameEvents.clear();
    made.sharp2d->fails = false;
    made.sharp2d->produce = [](const BcBarcodeLocation&) -> BcIReader::Results { throw std::runtime_error("2D"); };
    EXPECT_EQ(frame(), 2);
    // The end has to come even though the first run threw, so that nothing begun for this frame is
    // left open for the next.
    EXPECT_EQ(made.sharp2d->frameEvents, (Events{"begin", "run", "end"}));
}

TEST_F(PipelineReading, AFailingLocalizerFailsTheFrame) {
    // Keeps the base settings, since with the scan areas alone the localizer's answer would not
    // come into play.
    buildWithSettings();
    made.localizer->fails = true;
    EXPECT_EQ(frame(), 2);
}

TEST_F(PipelineReading, BlurryReadsOnlyWhereTheSharpReaderFoundNothing) {
    // With both constraints at ignore the scan areas are left out, so the readers get the
    // localizer's locations and nothing else. The run counts and logs below depend on that, here
    // and in the tests that follow.
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // The sharp reader reads the first location and fails at the other two. The blurry reader then
    // gets the second, but not the third, which is a 2D location.
    made.localizer->found = {rectangle(0, 0, 100, 20, 1), rectangle(0, 100, 100, 20, 1), rectangle(0, 200, 50, 50, 2)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        if (at.corner(0).y != 0)
            return BcIReader::Results{};
        return BcIReader::Results{code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "sharp")};
    };
    made.blurry->produce = [](const BcBarcodeLocation& at) {
        return BcIReader::Results{code(BcIResult::kKindBlurry1d, at, BcSymbology::ean13, "blurry")};
    };
    frame();
    // The sharp reader is tried at the 2D location as well, hence three runs.
    EXPECT_EQ(made.sharp1d->log.runs(), 3u);
    ASSERT_EQ(made.blurry->log.runs(), 1u);
    EXPECT_EQ(made.blurry->log.locations[0], made.localizer->found[1]->quadrilateral());
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"sharp", "blurry", "-"}));
    EXPECT_EQ(results()[1]->source(), BcRecognitionResult::kSourceBlurry1d);
    EXPECT_EQ(results()[2]->status(), LOCATED_WITH_LOW_CONFIDENCE);
}

// A location whose centre lies in a code the sharp reader located at an earlier location
// takes that reading; one beside the code, one far larger than it (a scan area), one before
// it and one in a code read without a location of its own are read.
TEST_F(PipelineReading, ALocationOverACodeReadEarlierInTheFrameTakesThatReading) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // "c0" is read at index 1, over x 0 to 200 and y 0 to 40. The centres of 2, (95, 20), and 3,
    // (90, 20), lie in it, so both take it. The centre of 4, (100, 20), does too, but at 1000 by
    // 1000 it is far larger. Index 6 lies in 5, whose reading has no outline.
    made.localizer->found = {rectangle(0, 100, 100, 20, 1),       rectangle(0, 0, 200, 40, 1),
                             rectangle(20, 10, 150, 20, 1),       rectangle(40, 0, 100, 40, 2),
                             rectangle(-400, -480, 1000, 1000, 1), rectangle(300, 0, 200, 40, 1),
                             rectangle(320, 10, 150, 20, 1)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        const int x = at.corner(0).x;
        if (at.corner(0).y == 100)
            return BcIReader::Results{};
        auto read = code(BcIResult::kKindSharp1d, at, BcSymbology::code128, "c" + std::to_string(x));
        // Gives an outline to "c0" but not to "c-400" or "c300", so neither of those can be taken
        // over by another location.
        if (x >= 0 && x < 300)
            read->setRefinedLocation(std::make_shared<BcBarcodeLocation>(at));
        return BcIReader::Results{read};
    };
    made.blurry->produce = [](const BcBarcodeLocation&) { return BcIReader::Results{}; };
    frame();
    const auto& found = made.localizer->found;
    EXPECT_EQ(made.sharp1d->log.locations,
              (std::vector<KbQuadrilateral<int>>{found[0]->quadrilateral(), found[1]->quadrilateral(),
                                                 found[4]->quadrilateral(), found[5]->quadrilateral(),
                                                 found[6]->quadrilateral()}));
    // Index 0 is the one location left without a sharp reading, so it alone goes to the blurry
    // reader.
    EXPECT_EQ(made.blurry->log.runs(), 1u);
    // Seven locations give five results, as those at indices 2 and 3 repeat "c0" at the same
    // place.
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"-", "c0", "c-400", "c300", "c320"}));
}

// The results of a reading that a second location takes are refined each on a location of
// its own: refined twice, one place would move off the code. The code is reported once.
TEST_F(PipelineReading, TheResultsOfATakenReadingRefineTheirOwnLocations) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // The centre of the second location, (95, 20), lies in the first, so the reader runs once and
    // the second location takes its result.
    made.localizer->found = {rectangle(0, 0, 200, 40, 1), rectangle(20, 10, 150, 20, 1)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        auto read = code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "ean");
        read->setRefinedLocation(std::make_shared<BcBarcodeLocation>(at));
        return BcIReader::Results{read};
    };
    frame();
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"ean"}));
    // The refiner sees both results although one is reported, and a refiner changes the location
    // it is given. The two addresses have to differ, or the second pass would start from the
    // outcome of the first.
    ASSERT_EQ(made.refinedLocations.size(), 2u);
    EXPECT_NE(made.refinedLocations[0], made.refinedLocations[1]);
}

// A 1D location over a 2D code read in the frame is that code's modules; one over a 2D
// location where nothing was read, or beside the code, is still read blurry.
TEST_F(PipelineReading, BlurryLeavesTheLocationsInsideATwoDCodeReadInTheFrame) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // Index 1 has its centre, (100, 100), in the QR Code read at index 0. Index 3 lies in the same
    // way in index 2, where nothing is read, and index 4 is below both.
    made.localizer->found = {rectangle(0, 0, 200, 200, 2),   rectangle(50, 90, 100, 20, 1),
                             rectangle(300, 0, 200, 200, 2), rectangle(350, 90, 100, 20, 1),
                             rectangle(0, 300, 100, 20, 1)};
    made.sharp2d->produce = [](const BcBarcodeLocation& at) {
        if (at.kind() != BcBarcodeLocation::kKind2d || at.corner(0).x != 0)
            return BcIReader::Results{};
        return BcIReader::Results{code(BcIResult::kKindSharp2d, at, BcSymbology::qr, "qr")};
    };
    made.blurry->produce = [](const BcBarcodeLocation&) { return BcIReader::Results{}; };
    frame();
    // Whether a location lies in a 2D code is known only when the 2D task has read the frame, so
    // the blurry reader has to wait for it before deciding.
    ASSERT_EQ(made.blurry->log.runs(), 2u);
    EXPECT_EQ(made.blurry->log.locations[0], made.localizer->found[3]->quadrilateral());
    EXPECT_EQ(made.blurry->log.locations[1], made.localizer->found[4]->quadrilateral());
}

// The 2D reader reads the 2D location around a 1D location first and leaves the 1D one where
// a code was read over it; it still reads a 1D location in a 2D location where nothing was
// read, one far larger than the code around its centre (a scan area) and one outside any.
// Codes count towards the cap in the locations' order: the code read early is not reported
// when a 1D location before it reached the cap.
TEST_F(PipelineReading, TwoDLeavesTheOneDLocationsOverACodeItReadsAroundThem) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    settings->setMaxNumberOfCodesPerFrame(1);
    buildWithSettings();
    // Indices 0 and 1 are 1D locations inside the 2D locations 4 and 5. Index 2 has its centre,
    // (50, 50), in 4 but is 700 wide against 200. Index 3 lies outside both.
    made.localizer->found = {rectangle(50, 90, 100, 20, 1),     rectangle(350, 90, 100, 20, 1),
                             rectangle(-300, -300, 700, 700, 1), rectangle(0, 300, 100, 20, 1),
                             rectangle(0, 0, 200, 200, 2),       rectangle(300, 0, 200, 200, 2)};
    made.sharp2d->produce = [](const BcBarcodeLocation& at) {
        if (at.corner(0).y == 300)
            return BcIReader::Results{code(BcIResult::kKindSharp2d, at, BcSymbology::rm4scc, "postal")};
        if (at.kind() != BcBarcodeLocation::kKind2d || at.corner(0).x != 0)
            return BcIReader::Results{};
        return BcIReader::Results{code(BcIResult::kKindSharp2d, at, BcSymbology::qr, "qr")};
    };
    frame();
    const auto& found = made.localizer->found;
    // For index 0 the reader goes to 4 first, reads "qr" and skips 0. For index 1 it tries 5,
    // finds nothing and then reads 1 itself. Indices 2 and 3 follow, and 4 and 5 are not read a
    // second time when their turn comes.
    EXPECT_EQ(made.sharp2d->log.locations,
              (std::vector<KbQuadrilateral<int>>{found[4]->quadrilateral(), found[5]->quadrilateral(),
                                                 found[1]->quadrilateral(), found[2]->quadrilateral(),
                                                 found[3]->quadrilateral()}));
    // "postal" at index 3 uses up the cap of 1 before index 4, where "qr" was read, has its turn,
    // although "qr" was read first.
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"postal"}));
}

// The sharp reader reads an EAN-13 at the 1D location (slowly, so that the 2D task would get
// there first) and a stacked code at a 2D location, each with its own outline. The 2D reader
// leaves the locations lying over them: the EAN-13's own, a 2D location around it read after
// it and the stacked code's. It reads the 2D location around the EAN-13 that comes before it
// in the frame, and one elsewhere.
TEST_F(PipelineReading, TwoDLeavesTheLocationsOverACodeTheSharpReaderRead) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // The EAN-13 is read at index 1, over x 0 to 200 and y 10 to 90, and the centre of index 2,
    // (100, 50), lies in it. Index 0 lies around the code too, but comes before it.
    made.localizer->found = {rectangle(0, 0, 200, 100, 2), rectangle(0, 10, 200, 80, 1), rectangle(5, 5, 190, 90, 2),
                             rectangle(400, 0, 200, 200, 2), rectangle(700, 0, 200, 200, 2)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        const bool ean = at.kind() == BcBarcodeLocation::kKind1d;
        // At the 2D locations the sharp reader finds the stacked code at x = 400 and nothing
        // elsewhere.
        if (!ean && at.corner(0).x != 400)
            return BcIReader::Results{};
        if (ean)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto read = code(BcIResult::kKindSharp1d, at, ean ? BcSymbology::ean13 : BcSymbology::pdf417,
                         ean ? "ean" : "stacked");
        read->setRefinedLocation(std::make_shared<BcBarcodeLocation>(at));
        return BcIReader::Results{read};
    };
    frame();
    const auto& found = made.localizer->found;
    EXPECT_EQ(made.sharp2d->log.locations,
              (std::vector<KbQuadrilateral<int>>{found[0]->quadrilateral(), found[4]->quadrilateral()}));
    // Five locations give four results: index 2 takes over the EAN-13 reading, which is then
    // reported once.
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"-", "ean", "stacked", "-"}));
}

// Locations holding a read EAN-13 and more are still read by the 2D reader: one holding a QR
// Code as large beside it, and a scan area.
TEST_F(PipelineReading, TwoDReadsALocationHoldingAOneDCodeReadAndMore) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // The place of the QR Code, to the right of the EAN-13. Its centre is (310, 100), and both 2D
    // locations below contain that point.
    const auto beside = rectangle(210, 0, 200, 200, 2);
    // The EAN-13 ends at x = 190, while the centre of index 1 is (205, 100), beside the code and
    // not in it. Index 2 has a score of 0, which makes it a scan area.
    made.localizer->found = {rectangle(0, 0, 190, 130, 1), rectangle(0, 0, 410, 200, 2),
                             rectangle(-100, -100, 1000, 800, 2, 0.0f)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        if (at.kind() != BcBarcodeLocation::kKind1d)
            return BcIReader::Results{};
        auto read = code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "ean");
        read->setRefinedLocation(std::make_shared<BcBarcodeLocation>(at));
        return BcIReader::Results{read};
    };
    made.sharp2d->produce = [&](const BcBarcodeLocation& at) {
        if (!at.quadrilateral().containsConvex(beside->getCenter()))
            return BcIReader::Results{};
        // Reports the code at its own place and not at the location asked about, so the readings
        // from both locations lie over each other and count as one code in the results.
        return BcIReader::Results{code(BcIResult::kKindSharp2d, *beside, BcSymbology::qr, "qr")};
    };
    frame();
    const auto& found = made.localizer->found;
    EXPECT_EQ(made.sharp2d->log.locations,
              (std::vector<KbQuadrilateral<int>>{found[1]->quadrilateral(), found[2]->quadrilateral()}));
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"ean", "qr"}));
}

// A scan area (a location without a score) is read beside the codes with outlines the sharp 1D
// reader read before it in the frame; a scored location beside none. A code without an outline
// stands for the whole place it was read at; the 2D reader's own codes it reads again at once.
TEST_F(PipelineReading, AScanAreaIsReadBesideTheOneDCodesReadBeforeIt) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // The score tells the two 2D locations apart: index 1 has the default of 0.5, index 2 has 0
    // and is a scan area.
    made.localizer->found = {rectangle(0, 0, 190, 130, 1), rectangle(300, 0, 200, 200, 2),
                             rectangle(-100, -100, 1000, 800, 2, 0.0f)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        if (at.kind() != BcBarcodeLocation::kKind1d)
            return BcIReader::Results{};
        auto outlined = code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "ean");
        outlined->setRefinedLocation(std::make_shared<BcBarcodeLocation>(at));
        // Two codes from one location, of which only the first has an outline; the list handed to
        // the 2D reader must show that difference.
        return BcIReader::Results{outlined, code(BcIResult::kKindSharp1d, at, BcSymbology::code128, "no outline")};
    };
    made.sharp2d->produce = [](const BcBarcodeLocation& at) {
        if (at.score() <= 0.0f)
            return BcIReader::Results{};
        auto read = code(BcIResult::kKindSharp2d, at, BcSymbology::qr, "qr");
        // An outline for the QR Code, so that it is not for want of one that the code is missing
        // from the scan area's list.
        read->setRefinedLocation(rectangle(310, 10, 150, 150, 2));
        return BcIReader::Results{read};
    };
    frame();
    const auto& found = made.localizer->found;
    EXPECT_EQ(made.sharp2d->log.locations,
              (std::vector<KbQuadrilateral<int>>{found[1]->quadrilateral(), found[2]->quadrilateral()}));
    // The first entry is the run at the scored location, which gets an empty list. The second is
    // the scan area's and holds the EAN-13's outline alone, without the second 1D code and without
    // the QR Code at (310, 10).
    EXPECT_EQ(made.sharp2d->codesReadAt,
              (std::vector<std::vector<KbQuadrilateral<int>>>{{}, {found[0]->quadrilateral()}}));
}

// A code read at a located region and again by a scan area's sweep, which reports an upright
// box around it, is one code: reported once, with the region's outline. An equal code beside
// it and another code over it are codes of their own.
TEST_F(PipelineReading, ACodeReadAtTwoPlacesOfAFrameIsReportedOnceWithItsOwnOutline) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // The second location covers the whole frame of 1200 by 600 and has a score of 0, so it plays
    // the scan area.
    made.localizer->found = {rectangle(150, 120, 200, 60, 1), rectangle(0, 0, 1200, 600, 1, 0.0f)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        // Keeps the outline apart from the location asked about, as the scan area below finds
        // codes at several places within itself.
        const auto read = [&](const std::string& text, const std::shared_ptr<BcBarcodeLocation>& outline) {
            auto result = code(BcIResult::kKindSharp1d, at, BcSymbology::databar, text);
            result->setRefinedLocation(outline);
            return result;
        };
        if (at.score() > 0.0f)
            return BcIReader::Results{read("databar", std::make_shared<BcBarcodeLocation>(at))};
        // The first box, x 140 to 400 and y 100 to 600, contains the region at x 150 to 350 and y
        // 120 to 180, so it is the same code again. The second has equal data but starts at x =
        // 700, and the third lies over the region with other data.
        return BcIReader::Results{read("databar", rectangle(140, 100, 260, 500, 1)),
                                  read("databar", rectangle(700, 100, 260, 100, 1)),
                                  read("other", rectangle(140, 100, 260, 100, 1))};
    };
    frame();
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"databar", "databar", "other"}));
    ASSERT_EQ(results().size(), 3u);
    // The outline has to be the region's tight one, not the scan area's box, which is 500 high
    // where the code is 60.
    EXPECT_EQ(results()[0]->getCorners(), made.localizer->found[0]->quadrilateral());
    EXPECT_EQ(results()[1]->getCorners(), rectangle(700, 100, 260, 100, 1)->quadrilateral());
}

// The blurry reader waits for the 2D task at the first location, before the EAN-13 is read:
// the 2D task goes on without that reading and reads the 2D location around the code (first,
// as it holds the EAN-13's 1D location). The 1D task still takes its own readings.
TEST_F(PipelineReading, TwoDDoesNotWaitForAReadingAfterTheBlurryReaderWaitedForIt) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    // The sharp reader finds nothing at index 0, so the blurry reader gets its turn there and
    // waits for the 2D task before the EAN-13 at index 1 has been read.
    made.localizer->found = {rectangle(0, 300, 100, 20, 1), rectangle(0, 10, 200, 80, 1),
                             rectangle(0, 0, 200, 100, 2)};
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        if (at.corner(0).y != 10)
            return BcIReader::Results{};
        auto read = code(BcIResult::kKindSharp1d, at, BcSymbology::ean13, "ean");
        read->setRefinedLocation(std::make_shared<BcBarcodeLocation>(at));
        return BcIReader::Results{read};
    };
    made.blurry->produce = [](const BcBarcodeLocation&) { return BcIReader::Results{}; };
    // If the 2D task also waited for the reading at index 1, each side would wait for the other
    // and the frame would never end.
    EXPECT_EQ(frame(), BcRecognitionPipelineManager::kStatusSuccess);
    EXPECT_EQ(made.blurry->log.runs(), 1u);
    const auto& found = made.localizer->found;
    // After index 0 the task turns to index 1, tries index 2 around it first and then reads index
    // 1 itself, as it has no EAN-13 reading to leave it for.
    EXPECT_EQ(made.sharp2d->log.locations,
              (std::vector<KbQuadrilateral<int>>{found[0]->quadrilateral(), found[2]->quadrilateral(),
                                                 found[1]->quadrilateral()}));
    // Index 2 comes after the EAN-13 for the 1D task, which takes the reading over there, so the
    // code is reported once and no third result appears.
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"-", "ean"}));
}

TEST_F(PipelineReading, ALocationWithoutCodeEndsForTheBlurryReaderLeavesTheOthersRead) {
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    buildWithSettings();
    made.localizer->found = {rectangle(0, 0, 100, 20, 1), rectangle(0, 100, 100, 20, 1)};
    // The blurry reader answers false at the first location. That must count as nothing found
    // there, and neither fail the frame nor end the blurry reading before the second location.
    made.blurry->findsNoEndsAt = [](const BcBarcodeLocation& at) { return at.corner(0).y == 0; };
    made.blurry->produce = [](const BcBarcodeLocation& at) {
        if (at.corner(0).y == 0)
            return BcIReader::Results{};
        return BcIReader::Results{code(BcIResult::kKindBlurry1d, at, BcSymbology::ean13, "blurry")};
    };
    EXPECT_EQ(frame(), BcRecognitionPipelineManager::kStatusSuccess);
    EXPECT_EQ(made.blurry->log.runs(), 2u);
    // The 2D scan area is not switched off here and may add results of its own, so the test looks
    // for the code and does not compare the whole list.
    const std::vector<std::string> data = reportedData();
    EXPECT_NE(std::find(data.begin(), data.end(), "blurry"), data.end());
}

TEST_F(PipelineReading, AFrameSized2dLocationIsLeftToTheWholeFrameScanAreaWhereThatIsRead) {
    buildWithSettings();
    // Reaches past the frame of 1200 by 600 on all sides: x from -20 to 1220 and y from -10 to
    // 610.
    const auto frameSized = rectangle(-20, -10, 1240, 620, BcBarcodeLocation::kKind2d);
    const auto small = rectangle(100, 100, 200, 200, BcBarcodeLocation::kKind2d);
    made.localizer->found = {frameSized, small};
    // Picks these two locations out of the 2D log, which also holds the scan areas' runs. The log
    // is not cleared between frames, so the second check below starts with the first frame's
    // entry.
    const auto readAt2d = [&] {
        std::vector<KbQuadrilateral<int>> read;
        for (const KbQuadrilateral<int>& at : made.sharp2d->log.locations)
            if (at == frameSized->quadrilateral() || at == small->quadrilateral())
                read.push_back(at);
        return read;
    };
    // The first frame reads the scan areas, the second not.
    frame();
    EXPECT_EQ(readAt2d(), (std::vector<KbQuadrilateral<int>>{small->quadrilateral()}));
    EXPECT_EQ(made.sharp2d->log.runs(), 3u); // the small location and both scan areas
    // Still reported as a place where nothing was read.
    const auto reported = std::find_if(results().begin(), results().end(), [&](const auto& result) {
        return result->hasLocation() && result->location()->quadrilateral() == frameSized->quadrilateral();
    });
    ASSERT_NE(reported, results().end());
    EXPECT_EQ((*reported)->status(), NO_BARCODE);

    // Without the scan areas nothing else would cover the frame-sized location, so this time it is
    // read itself: the list grows by frameSized and small.
    frame();
    EXPECT_EQ(readAt2d(), (std::vector<KbQuadrilateral<int>>{small->quadrilateral(), frameSized->quadrilateral(),
                                                             small->quadrilateral()}));
}

TEST_F(PipelineReading, UserDefinedLocationsAreReadOnceForEachKindOfReader) {
    buildWithSettings();
    // Both are given with kind 0, neither 1D nor 2D.
    manager->setUserDefinedLocations({rectangle(10, 10, 100, 30, 0), rectangle(-50, 500, 2000, 300, 0)});
    frame();
    EXPECT_EQ(manager->pipelineKind(), BcRecognitionPipelineManager::kPipelineUserDefinedLocations);
    EXPECT_EQ(made.localizer->runs, 0);
    // Each location is read as 1D and then as 2D before the next one, so the second location's
    // runs are at indices 2 and 3.
    EXPECT_EQ(made.sharp1d->log.kinds, (std::vector<int32_t>{1, 2, 1, 2}));
    ASSERT_EQ(made.sharp2d->log.runs(), 4u);
    // A location reaching past the frame is read inside it.
    EXPECT_EQ(made.sharp1d->log.locations[2], KbQuadrilateral<int>({0, 500}, {1199, 500}, {1199, 599}, {0, 599}));

    // An empty list does not bring the scan areas back: the 1D reader's log stays at the 4 runs of
    // the frame before, and nothing is reported.
    manager->setUserDefinedLocations({});
    frame();
    EXPECT_EQ(made.sharp1d->log.runs(), 4u);
    EXPECT_TRUE(results().empty());
}

TEST_F(PipelineReading, WiggledLocationsReplaceTheFoundOnes) {
    // The doubles leave this factory and the next one unset, so the test supplies its own. The
    // rotated copies are left unturned, so that any change in the corners comes from the shifts.
    BcEngineComponents::installed().rotatedLocations = [](const BcBarcodeLocation& location, int count, float) {
        BcEngineComponents::Locations copies;
        for (int i = 0; i < count; ++i)
            copies.push_back(std::make_shared<BcBarcodeLocation>(location));
        return copies;
    };
    BcEngineComponents::installed().shiftedLocations = [](const BcBarcodeLocation& location, KbVector2<int> offset,
                                                          int count) {
        BcEngineComponents::Locations copies;
        for (int i = 0; i < count; ++i) {
            auto copy = std::make_shared<BcBarcodeLocation>(location);
            // Moves one corner, not the whole outline; that is enough to tell from the log which
            // shift was read. Copy 0 stays where it was.
            copy->setCorner(0, location.corner(0) + offset * i);
            copies.push_back(copy);
        }
        return copies;
    };
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    settings->setProperty("wiggle_locations", 1);
    buildWithSettings();
    made.localizer->found = {rectangle(0, 0, 100, 50, 1)};
    frame();
    // One location becomes 5 rotations with 5 shifts each, which makes 25. There is no 26th run,
    // so the location found is not read in addition to its copies.
    EXPECT_EQ(made.sharp1d->log.runs(), 25u);

    settings->setProperty("wiggle_id", 12);
    manager->applySettings(*settings);
    frame();
    // With wiggle_id set a single copy is read, so the log goes from 25 to 26 and the new entry is
    // at index 25.
    ASSERT_EQ(made.sharp1d->log.runs(), 26u);
    // Index 12 is the third shift of the third rotation: moved by 2 x (0, 50 / 10).
    EXPECT_EQ(made.sharp1d->log.locations[25][0], (KbVector2<int>{0, 10}));
}

TEST_F(PipelineReading, TheDebugSequenceTurnsItsLastCodeIntoZeros) {
    readScanAreasOnly();
    buildWithSettings();
    sharpFinds({"3916258027508"});
    frame();
    // By itself the code is reported as it was read. The same digits come back as zeros further
    // down, once the other codes have been seen.
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"3916258027508", "-"}));

    // One code in each frame. What was seen is kept in the manager between the frames, so the same
    // manager has to take them all.
    for (const char* data : {"5172869305925", "2958613729383", "3916258027492"}) {
        sharpFinds({data});
        frame();
    }
    EXPECT_TRUE(manager->debugSequence().firstCodeSeen());
    EXPECT_FALSE(manager->debugSequence().secondCodeSeen());

    // Both codes come in one frame here: the first is reported as it is, and the one after it is
    // replaced.
    sharpFinds({"5172869305925", "3916258027508"});
    frame();
    EXPECT_EQ(reportedData(), (std::vector<std::string>{"5172869305925", "0000000000000", "-"}));
    EXPECT_EQ(results()[1]->barcode()->symbology(), BcSymbology::ean13);
    // Twelve values for thirteen digits, since an EAN-13 carries its first digit in the parity
    // pattern of the left half and not as a symbol of its own.
    EXPECT_EQ(results()[1]->barcode()->symbolValues(), std::vector<int32_t>(12, 0));
    // Thirteen zeros are a valid EAN-13, as a weighted sum of 0 gives the check digit 0.
    EXPECT_TRUE(results()[1]->barcode()->isChecksumValid());
}

TEST_F(PipelineReading, HeightRefinementTakesTheQualifyingResults) {
    readScanAreasOnly();
    buildWithSettings();
    made.sharp1d->produce = [](const BcBarcodeLocation& at) {
        BcIReader::Results found;
        if (at.kind() != BcBarcodeLocation::kKind1d)
            return found;
        // One result that qualifies and two that do not: the EAN-8 has the reader flag set, and
        // the MicroPDF417 is passed over without it.
        for (const auto& [symbology, flag] : std::vector<std::pair<BcSymbology, bool>>{
                 {BcSymbology::ean13, false}, {BcSymbology::ean8, true}, {BcSymbology::microPdf417, false}}) {
            auto result = code(BcIResult::kKindSharp1d, at, symbology, "1");
            // All three get an outline, so a missing one cannot be why a result is passed over.
            result->setRefinedLocation(std::make_shared<BcBarcodeLocation>(at));
            result->setReaderFlag(flag);
            found.push_back(result);
        }
        return found;
    };
    frame();
    EXPECT_EQ(made.refinedSymbologies, (std::vector<uint32_t>{symbologyBit(BcSymbology::ean13)}));

    settings->setProperty("height_refinement_enabled", 0);
    manager->applySettings(*settings);
    frame();
    // The list adds up over the frames, so a size of still 1 means that the second frame refined
    // nothing.
    EXPECT_EQ(made.refinedSymbologies.size(), 1u);
}

TEST_F(PipelineReading, ForwardingToTheBlurryReaderAndTheLocalizer) {
    // Has to be set before the build, because the path is handed to the blurry reader's
    // constructor.
    device->setWritableDataPath("/data");
    buildWithSettings();
    EXPECT_EQ(made.blurry->model, 1);
    EXPECT_EQ(made.blurry->dataPath, "/data");
    // Building the manager and applying settings must not start the worker; that takes the
    // explicit call.
    EXPECT_EQ(made.blurry->workerStarts, 0);
    manager->startBlurryWorker();
    EXPECT_EQ(made.blurry->workerStarts, 1);
    manager->setCameraFacingDirection(1);
    EXPECT_EQ(made.blurry->camera, KbDeviceProperties::FrontFacing);
    manager->unloadBlurryTables();
    EXPECT_EQ(made.blurry->unloads, 1);
    // A value other than the fake's default, so that the answer can only have come from the
    // reader.
    made.blurry->state = 1;
    EXPECT_EQ(manager->waitForBlurryTables(), 1);
    manager->releaseLocalizationResources();
    EXPECT_EQ(made.localizer->releases, 1);
    EXPECT_EQ(manager->localizerStatus(), 0);

    const auto image = doubles::grayFrame(2, 2);
    // Both components offer an image named "shared", so four entries make three names. The check
    // on the pointer shows that the localizer's image is the one kept.
    made.localizer->images = {{"probability", image}, {"shared", image}};
    made.sharp2d->debugImages = {{"shared", doubles::grayFrame(3, 3)}, {"binary", image}};
    const BcDebugImages images = manager->collectDebugImages();
    EXPECT_EQ(images.size(), 3u);
    EXPECT_EQ(images.at("shared"), image);
}

}  // namespace
