/*
 * Checks when a scanner session reports a code as newly recognized and how long it remembers it.
 * The fixture owns a manual clock that drives the session's timer, so caching duration and
 * duplicate filter are tested at chosen times without waiting. A test must call start before it
 * touches the session; reportsOver then moves the clock, feeds one code per frame and collects the
 * frames that reported it. Other tests call update directly to look at symbologies, location-only
 * results and timestamps.
 */
#include "engine/BcBarcodeScannerSession.h"

#include "EngineDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using doubles::rectangle;

// A session on a clock that moves only when told, fed one frame at a time.
class SessionTimeline : public ::testing::Test {
protected:
    // Replaces any earlier session. Both values are in milliseconds; -1 means that cached codes do
    // not expire, or that a cached code is not reported again.
    void start(int32_t cachingDuration, int32_t duplicateFilter) {
        session = KbCountedRef<BcBarcodeScannerSession>(new BcBarcodeScannerSession(
            std::make_shared<KbTimer>(false, clock), cachingDuration, duplicateFilter));
    }

    static KbCountedRef<BcRecognitionResult> recognized(BcSymbology symbology, std::string data) {
        return KbCountedRef<BcRecognitionResult>(new BcRecognitionResult(
            rectangle(0, 0, 100, 30, 1), std::make_shared<BcIBarcode>(symbology, std::move(data))));
    }

    // The null barcode makes this a location without data; the score then decides whether the
    // session lists it.
    static KbCountedRef<BcRecognitionResult> located(float score) {
        return KbCountedRef<BcRecognitionResult>(new BcRecognitionResult(rectangle(0, 0, 100, 30, 1, score), nullptr));
    }

    // Frames at the given times (milliseconds) that each see the code; returns the
    // frames, counted from 1, in which it was newly recognized.
    std::vector<int> reportsOver(const std::vector<int>& millis, BcSymbology symbology = BcSymbology::ean13) {
        std::vector<int> reports;
        // Starts at 0 on each call while the clock runs on, so the times of a second call are
        // added to what has already passed.
        int now = 0;
        for (size_t i = 0; i < millis.size(); ++i) {
            clock.advanceSeconds((millis[i] - now) / 1000.0);
            now = millis[i];
            // Each frame gets a new result object, so the session has to match codes by content
            // and not by pointer.
            session->update({recognized(symbology, "4006381333931")}, static_cast<uint32_t>(i + 1));
            if (!session->getNewlyRecognizedCodes().empty())
                reports.push_back(static_cast<int>(i + 1));
        }
        return reports;
    }

    static std::vector<int> framesAt25Fps(int count) {
        std::vector<int> millis;
        for (int i = 0; i < count; ++i)
            millis.push_back(i * 40);
        return millis;
    }

    // Declared before the session, so it is destroyed after it and outlives the timer built on it.
    KbManualClock clock;
    KbCountedRef<BcBarcodeScannerSession> session;
};

TEST_F(SessionTimeline, DefaultFilterReportsAgainHalfASecondAfterTheLastReport) {
    start(-1, 500);
    // Frame n is at (n - 1) * 40 ms: the first frame 500 ms after a report at 0 is
    // frame 14 (520 ms), the next frame 27 (1040 ms).
    EXPECT_EQ(reportsOver(framesAt25Fps(30)), (std::vector<int>{1, 14, 27}));
    // Every report adds an entry of its own, even for the same code, and without expiry all three
    // stay.
    EXPECT_EQ(session->getAllRecognizedCodes().size(), 3u);
    EXPECT_EQ(session->lastProcessedFrameId(), 30u);
}

TEST_F(SessionTimeline, FilterMinusOneReportsOncePerSessionUntilCleared) {
    start(-1, -1);
    EXPECT_EQ(reportsOver({0, 1000, 60000}), (std::vector<int>{1}));
    session->clear();
    EXPECT_EQ(reportsOver({60000}), (std::vector<int>{1}));
    EXPECT_EQ(session->getAllRecognizedCodes().size(), 1u);
}

TEST_F(SessionTimeline, FilterZeroReportsEveryFrameAndCachesEveryReport) {
    start(-1, 0);
    EXPECT_EQ(reportsOver({0, 33, 66}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(session->getAllRecognizedCodes().size(), 3u);
}

TEST_F(SessionTimeline, CachingDurationDropsOldCodesSoTheyAreReportedAgain) {
    start(1000, -1);
    // The entry from 0 ms is still there at 999 and gone at 1001. The sightings at 500 and 999 do
    // not prolong its life. The report at 1001 has likewise expired at 2002.
    EXPECT_EQ(reportsOver({0, 500, 999, 1001, 1500, 2002}), (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(session->getAllRecognizedCodes().size(), 1u);
}

TEST_F(SessionTimeline, CachingDurationZeroReportsEveryLaterFrame) {
    start(0, -1);
    // The second frame comes at the same instant as the first, so the entry's age of 0 does not
    // exceed the limit yet; 10 ms does.
    EXPECT_EQ(reportsOver({0, 0, 10, 20}), (std::vector<int>{1, 3, 4}));
}

TEST_F(SessionTimeline, SameDataInTwoSymbologiesIsTwoCodes) {
    start(-1, -1);
    // The third result repeats the first, so duplicates must be dropped within a frame too.
    session->update({recognized(BcSymbology::code39, "123"), recognized(BcSymbology::code128, "123"),
                     recognized(BcSymbology::code39, "123")},
                    1);
    const BcResultList reported = session->getNewlyRecognizedCodes();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0]->barcode()->symbology(), BcSymbology::code39);
    EXPECT_EQ(reported[1]->barcode()->symbology(), BcSymbology::code128);
    EXPECT_EQ(reported[0]->frameId(), 1u);
}

TEST_F(SessionTimeline, LocatedCodesNeedAScoreAndNeverEnterTheCache) {
    start(-1, 500);
    const auto seen = located(0.5f);
    session->update({located(0.0f), seen, recognized(BcSymbology::ean8, "96385074")}, 7);
    EXPECT_EQ(session->getNewlyLocalizedCodes().size(), 1u);
    EXPECT_EQ(session->getNewlyLocalizedCodes()[0].get(), seen.get());
    EXPECT_EQ(seen->frameId(), 7u);
    EXPECT_EQ(session->getAllRecognizedCodes().size(), 1u);

    // A frame without codes resets both lists of new codes, but the cache stays and the frame id
    // still advances.
    session->update({}, 8);
    EXPECT_TRUE(session->getNewlyLocalizedCodes().empty());
    EXPECT_TRUE(session->getNewlyRecognizedCodes().empty());
    EXPECT_EQ(session->getAllRecognizedCodes().size(), 1u);
    EXPECT_EQ(session->lastProcessedFrameId(), 8u);
}

TEST_F(SessionTimeline, ReportsAreStampedWithSessionTime) {
    start(-1, 500);
    clock.advanceSeconds(2.0);
    const auto code = recognized(BcSymbology::qr, "hello");
    session->update({code}, 1);
    // Timestamps are in seconds, unlike the millisecond values given to start.
    EXPECT_FLOAT_EQ(code->timestamp(), 2.0f);
    // Clearing empties the cache but keeps the last frame id and the configured filter.
    session->clear();
    EXPECT_TRUE(session->getAllRecognizedCodes().empty());
    EXPECT_EQ(session->lastProcessedFrameId(), 1u);
    EXPECT_EQ(session->codeDuplicateFilter(), 500);
}

}  // namespace
