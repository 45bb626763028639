/*
 * Checks how the reader prepares its pattern tables in a worker thread or in the caller's, and how
 * this interacts with camera switches, unloading, disabling, running and destruction. Tables start
 * out stale if a readable symbology is enabled; startWorker() or prepareTablesNow() makes them
 * ready, and waitForTables() blocks while a pass is due. The fixture gives each test its own
 * directory for the reader, and the tests watch the state, the cache and the result status. Most
 * runs use no scanlines, since the subject is the order of calls and not decoding.
 */
#include "readers/blurry/BcBlurry1dReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "readers/blurry/BcBlurryReaderResult.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <system_error>

namespace {

// States as tableState() and waitForTables() return them; a new reader with something to prepare
// begins as stale.
constexpr int32_t stale = 0;
constexpr int32_t ready = 3;
constexpr int32_t msiBit = 0x800;

// MSI Plessey alone keeps the tables small enough to prepare many times per test.
class BlurryReaderThreading : public testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of each other's
        // directories.
        directory_ = std::filesystem::temp_directory_path() /
                     ("blurry-threads-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
        manager_.setNotificationsEnabled(false);
        manager_.setSymbologyEnabled(BcSymbology::msiPlessey, true);
    }
    // The readers are locals of the test bodies, so they are destroyed before the directory is
    // removed.
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::unique_ptr<BcBlurry1dReader> makeReader(KbDeviceProperties::Camera camera = KbDeviceProperties::BackFacing) {
        // Model 11 has a profile per camera.
        return std::make_unique<BcBlurry1dReader>(manager_, 11, camera, directory_.string());
    }

    // Runs without scanlines and returns the first result's status, or -1 if there is no result at
    // all, so that a missing result differs from NO_BARCODE.
    static int32_t runStatus(BcBlurry1dReader& reader) {
        reader.setInputScanlines({});
        reader.run();
        return reader.results().empty() ? -1 : reader.results().front()->status();
    }

    std::filesystem::path directory_;
    BcActiveSymbologyManager manager_;
};

TEST_F(BlurryReaderThreading, StaleUntilPreparedThenReady) {
    auto reader = makeReader();
    EXPECT_EQ(reader->tableState(), stale);
    EXPECT_EQ(reader->waitForTables(), stale) << "no worker yet: nothing to wait for";
    reader->startWorker();
    EXPECT_EQ(reader->waitForTables(), ready);
    EXPECT_TRUE(reader->isPreparedFor(msiBit));
    EXPECT_TRUE(reader->cache().hasAllTables());
    EXPECT_GE(reader->tableLoadSeconds(), 0.0);
    EXPECT_GE(reader->tableGenerateSeconds(), 0.0);
}

// A pass in the caller's thread prepares the tables without any worker; a second call finds
// them prepared with the reader's settings and runs no pass (the step times stay).
TEST_F(BlurryReaderThreading, PreparesNowInTheCallersThreadOnlyWhatIsMissing) {
    auto reader = makeReader();
    reader->prepareTablesNow();
    EXPECT_EQ(reader->tableState(), ready);
    EXPECT_TRUE(reader->isPreparedFor(msiBit));
    EXPECT_TRUE(reader->cache().hasAllTables());
    const double generated = reader->tableGenerateSeconds();
    EXPECT_GE(generated, 0.0);
    reader->prepareTablesNow();
    // Exact equality is intended: a second pass would measure a new time, while a skipped one
    // leaves the stored value untouched.
    EXPECT_EQ(reader->tableGenerateSeconds(), generated);
    EXPECT_EQ(reader->waitForTables(), ready) << "no worker was started";
}

TEST_F(BlurryReaderThreading, NothingReadableEnabledStaysReadyAndReadsNothing) {
    manager_.setSymbologyEnabled(BcSymbology::msiPlessey, false);
    manager_.setSymbologyEnabled(BcSymbology::qr, true);
    auto reader = makeReader();
    // QR is not a symbology this reader handles, so there is nothing to prepare and the state is
    // ready without a worker.
    EXPECT_EQ(reader->tableState(), ready);
    EXPECT_EQ(runStatus(*reader), NO_BARCODE);
}

TEST_F(BlurryReaderThreading, CameraSwitchReloadsForTheNewProfileOnly) {
    auto reader = makeReader();
    reader->startWorker();
    ASSERT_EQ(reader->waitForTables(), ready);
    const auto back = reader->blurSettings();
    reader->setCameraAndRestart(KbDeviceProperties::BackFacing);
    EXPECT_EQ(reader->blurSettings(), back) << "the same camera changes nothing";

    reader->setCameraAndRestart(KbDeviceProperties::FrontFacing);
    EXPECT_NE(reader->blurSettings(), back);
    EXPECT_EQ(reader->waitForTables(), ready);
    // Ready alone would not tell whose tables are loaded; comparing the settings shows that they
    // belong to the front camera's profile.
    EXPECT_EQ(reader->cache().settings(), reader->blurSettings());
    EXPECT_TRUE(reader->cache().hasAllTables());
}

TEST_F(BlurryReaderThreading, WaitReturnsAfterDisablingAndSwitchingCamera) {
    auto reader = makeReader();
    reader->startWorker();
    ASSERT_EQ(reader->waitForTables(), ready);
    reader->setEnabled(false);
    reader->setCameraAndRestart(KbDeviceProperties::FrontFacing);
    // The wait runs in a thread of its own so that the test can put a time limit on it.
    auto waited = std::async(std::launch::async, [&] { return reader->waitForTables(); });
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "waited for a pass that never comes";
    // Passes on any exception from the waiting thread; the state it returned is left open, as only
    // the return matters here.
    waited.get();
}

TEST_F(BlurryReaderThreading, UnloadTwiceThenPrepareAgain) {
    auto reader = makeReader();
    reader->startWorker();
    ASSERT_EQ(reader->waitForTables(), ready);
    reader->unloadTables();
    // The second request may arrive while the first is still pending, and must do no harm then or
    // afterwards.
    reader->unloadTables();
    reader->waitForTables();
    EXPECT_EQ(reader->cache().tableCount(), 0u);
    EXPECT_EQ(runStatus(*reader), NO_BARCODE);

    // Unloaded tables do not come back by themselves: another startWorker() is needed.
    reader->startWorker();
    EXPECT_EQ(reader->waitForTables(), ready);
    EXPECT_TRUE(reader->cache().hasAllTables());
}

TEST_F(BlurryReaderThreading, AnUnloadOfNothingDoesNotClearLaterTables) {
    manager_.setSymbologyEnabled(BcSymbology::msiPlessey, false);
    auto reader = makeReader();
    // Nothing readable is enabled at this point, so the request finds no tables to drop and must
    // not stay pending until the worker has made some.
    reader->unloadTables();
    manager_.setSymbologyEnabled(BcSymbology::msiPlessey, true);
    reader->startWorker();
    EXPECT_EQ(reader->waitForTables(), ready);
    EXPECT_TRUE(reader->cache().hasAllTables()) << "the stale unload request cleared the fresh tables";
}

TEST_F(BlurryReaderThreading, DestructionDuringAPassWaitsForIt) {
    for (int i = 0; i < 3; ++i) {
        auto reader = makeReader();
        reader->startWorker();
        // A second start while the first pass may still be running; the destructor right after it
        // has to cope with both requests.
        reader->startWorker();
        reader.reset();
    }
}

TEST_F(BlurryReaderThreading, RunDuringPreparationUsesWhatIsThere) {
    auto reader = makeReader();
    reader->startWorker();
    // The runs overlap the worker's pass at changing moments. Without scanlines none can recognize
    // a code, so the loop tests that reading and preparing can go on side by side.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(runStatus(*reader), RECOGNIZED_WITH_LOCATION);
    EXPECT_EQ(reader->waitForTables(), ready);
}

// Replaces the launch of the worker thread with the error that the std::thread constructor reports
// when the system has no threads left, which cannot be provoked reliably otherwise.
class FailingLaunchReader : public BcBlurry1dReader {
public:
    using BcBlurry1dReader::BcBlurry1dReader;

protected:
    std::thread launchWorker() override {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

TEST_F(BlurryReaderThreading, FailedThreadCreationThrowsASystemError) {
    FailingLaunchReader reader(manager_, 11, KbDeviceProperties::BackFacing, directory_.string());
    try {
        reader.startWorker();
        FAIL() << "no exception";
    } catch (const std::system_error& error) {
        // The error thrown above carries only the system's own message, so this text must have
        // been added on the way out of startWorker().
        EXPECT_NE(std::string(error.what()).find("thread constructor failed"), std::string::npos);
    }
    // After the failed launch no worker counts as running, so the wait returns at once with the
    // tables still stale.
    EXPECT_EQ(reader.waitForTables(), stale);
}

}  // namespace
