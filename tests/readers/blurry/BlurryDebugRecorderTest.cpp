/*
 * Exercises the process-wide debug recorder, first through direct calls and then through a full
 * read of a blurred EAN-13. Setting an expected code with a symbology mask turns recording on;
 * matches and stages then fill one JSON document, and recording a stage hands that document to the
 * sink and empties it. The sinks here store copies in a local vector, so finished stages can be
 * examined after the fact. Rendering the expected waveform needs pattern tables, which the
 * recorder has only once a stage of a read has been recorded.
 */
#include "readers/blurry/BcBlurryDebugRecorder.h"

#include "engine/BcActiveSymbologyManager.h"
#include "readers/blurry/BcBlurry1dReader.h"
#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcBlurryReaderResult.h"
#include "readers/blurry/BcPatternTable.h"
#include "tests/base/TemporaryDirectory.h"
#include "tests/readers/blurry/BlurryTestTables.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <vector>

namespace {

// The recorder's state is process-wide: every test leaves it off.
class BlurryDebugRecorder : public testing::Test {
protected:
    void TearDown() override {
        BcBlurryDebugRecorder::setExpectedCode("", 0);
        // The sinks capture a vector local to the test body, so one left installed would write
        // through a dangling reference as soon as a later test recorded a stage.
        BcBlurryDebugRecorder::setDocumentSink(nullptr);
    }
};

TEST_F(BlurryDebugRecorder, RecordsOnlyTheExpectedSymbologyAndClearsAtEachStage) {
    const BcBlurrySymbologyCode128 code128;
    BcBlurryDebugRecorder::recordPositionMatch(code128, 0, 7, {});
    EXPECT_TRUE(BcBlurryDebugRecorder::document().isNull()) << "off until an expected code is set";

    BcBlurryDebugRecorder::setExpectedCode("590123412345", 1);
    // The mask 1 stands for EAN-13 and UPC-A, while 0x10 is the Code 128 bit, so an expected code
    // does not switch recording on for other symbologies.
    EXPECT_FALSE(BcBlurryDebugRecorder::isRecording(0x10));
    EXPECT_FALSE(BcBlurryDebugRecorder::expectedWaveform(code128, 0, 7).has_value());
    EXPECT_FALSE(BcBlurryDebugRecorder::expectedWaveform(BcBlurrySymbologyEAN13UPCA(), 0, 12).has_value())
        << "no stage recorded yet: no table to render from";

    std::vector<Json::Value> documents;
    BcBlurryDebugRecorder::setDocumentSink([&](const Json::Value& document) { documents.push_back(document); });
    BcBlurryDebugRecorder::recordCroppedStage(KbVector<unsigned char>(3), nullptr);
    BcBlurryDebugRecorder::recordStage(2, 1, 3);
    // Two record calls give one document: the cropped stage only adds its three samples, and
    // recordStage() sends the whole.
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]["cropped_stage_waveform"].size(), 3u);
    EXPECT_EQ(documents[0]["table_index"].asInt(), 2);
    EXPECT_EQ(documents[0]["stage_index"].asInt(), 1);
    EXPECT_EQ(documents[0]["stage_count"].asInt(), 3);
    EXPECT_TRUE(BcBlurryDebugRecorder::document().empty()) << "cleared after the stage";
}

// Decoding a blurred EAN-13 with its text expected: the stage that reads it shows at its last
// position the row the text renders there as the best match.
TEST_F(BlurryDebugRecorder, ShowsTheExpectedPatternBesideTheBestMatch) {
    constexpr float module = 3.0f;
    const auto profile = blurrytest::blurredProfile(BcSymbology::ean13, "4006381333931", module, 1.0f, 1.0f, 5, 1);
    const auto width = static_cast<int>(profile.samples.size());
    std::vector<BcScanline> lines;
    // Twelve copies of one profile on rows 0 to 11 act as parallel scanlines; segment ends are
    // inclusive, hence width - 1.
    for (int r = 0; r < 12; ++r)
        lines.emplace_back(profile.samples, BcScanlineSegment{{0, r}, {width - 1, r}});

    BcActiveSymbologyManager manager;
    manager.setNotificationsEnabled(false);
    manager.setSymbologyEnabled(BcSymbology::ean13, true);
    TemporaryDirectory directory;
    BcBlurry1dReader reader(manager, 0, KbDeviceProperties::BackFacing, directory.path());
    reader.startWorker();
    ASSERT_EQ(reader.waitForTables(), 3);
    reader.setInputScanlines(lines);

    std::vector<Json::Value> documents;
    BcBlurryDebugRecorder::setDocumentSink([&](const Json::Value& document) { documents.push_back(document); });
    BcBlurryDebugRecorder::setExpectedCode("4006381333931", 1);
    ASSERT_TRUE(reader.run());
    ASSERT_TRUE(reader.results().front()->isRecognized());
    ASSERT_FALSE(documents.empty());
    const Json::Value& last = documents.back();
    EXPECT_EQ(last["pre_matching_crop_size_start"].asInt(), 2);
    EXPECT_GT(last["cropped_stage_waveform"].size(), 0u);
    ASSERT_GT(last["matching"].size(), 0u);
    EXPECT_EQ(last["true_engine_waveform"], last["matching"][0]["engine_stage_wave"]);
    // The expected text ends in 1, so the best match at the last position must carry that digit.
    EXPECT_EQ(last["best_matches"][0][1].asInt(), 1) << "the check digit";

    // A UPC-A text of twelve digits renders as the EAN-13 text with a leading 0.
    const BcBlurrySymbologyEAN13UPCA ean13;
    BcBlurryDebugRecorder::setExpectedCode("036000291452", 1);
    // The tables seen during the read above still serve here, which is why this check follows it.
    const auto twelve = BcBlurryDebugRecorder::expectedWaveform(ean13, 3, 12);
    ASSERT_TRUE(twelve.has_value());
    BcBlurryDebugRecorder::setExpectedCode("0036000291452", 1);
    const auto thirteen = BcBlurryDebugRecorder::expectedWaveform(ean13, 3, 12);
    ASSERT_TRUE(thirteen.has_value());
    // The four-iterator form compares lengths too, so a waveform that is merely a prefix of the
    // other fails.
    EXPECT_TRUE(std::equal(twelve->begin(), twelve->end(), thirteen->begin(), thirteen->end()));
}

}  // namespace
