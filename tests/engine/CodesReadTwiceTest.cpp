/*
 * Feeds hand-built frames to bcKeepOneReadingPerCode and checks which results stay and in what
 * order. Each Reading in the table becomes a result object, the function then changes the frame's
 * list in place, and what is left is compared by pointer, so a kept result must be the very object
 * that went in and not an equal copy.
 */
#include "engine/BcCodesReadTwice.h"

#include "EngineDoubles.h"
#include "engine/BcRecognitionStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using doubles::rectangle;

struct Reading {
    const char* data; // nullptr: located only
    int x, y, width, height;
    float score; // 0: read in a scan area
    int32_t status = RECOGNIZED_WITH_LOCATION;
};

KbCountedRef<BcRecognitionResult> result(const Reading& r) {
    auto barcode = r.data ? std::make_shared<BcIBarcode>(BcSymbology::databar, r.data) : nullptr;
    KbCountedRef<BcRecognitionResult> result(
        new BcRecognitionResult(rectangle(r.x, r.y, r.width, r.height, 1, r.score), std::move(barcode)));
    result->setStatus(r.status);
    return result;
}

// Each case: a frame's results in order, and the indices of those that stay, in the order
// reported.
TEST(CodesReadTwice, OneResultPerCodeReadAtPlacesOverEachOther) {
    // In the last case the readings 0, 2 and 3 are one code. Index 2, the one with a score, stays
    // and takes the place of index 0, so it comes before the "b" at index 1: {2, 1}.
    const struct {
        const char* name;
        std::vector<Reading> frame;
        std::vector<size_t> kept;
    } cases[] = {
        {"region, then a scan area's box around it", {{"a", 100, 100, 200, 50, 0.5f}, {"a", 90, 0, 220, 400, 0.0f}}, {0}},
        {"a scan area's box, then the region in it", {{"a", 90, 0, 220, 400, 0.0f}, {"a", 100, 100, 200, 50, 0.5f}}, {1}},
        {"two regions over parts of the code", {{"a", 100, 100, 200, 50, 0.5f}, {"a", 100, 90, 200, 80, 0.4f}}, {0}},
        {"a region read without an outline, then a scan area's outline",
         {{"a", 90, 0, 220, 400, 0.5f, RECOGNIZED_WITHOUT_LOCATION}, {"a", 100, 100, 200, 50, 0.0f}},
         {1}},
        {"equal codes side by side", {{"a", 100, 100, 200, 50, 0.5f}, {"a", 400, 100, 200, 50, 0.0f}}, {0, 1}},
        {"another code over it", {{"a", 100, 100, 200, 50, 0.5f}, {"b", 100, 100, 200, 50, 0.5f}}, {0, 1}},
        {"located only over a code", {{"a", 100, 100, 200, 50, 0.5f}, {nullptr, 100, 100, 200, 50, 0.5f}}, {0, 1}},
        {"three readings of one code and one of another",
         {{"a", 90, 0, 220, 400, 0.0f}, {"b", 500, 0, 100, 100, 0.5f}, {"a", 100, 100, 200, 50, 0.5f},
          {"a", 80, 80, 240, 90, 0.0f}},
         {2, 1}},
    };
    for (const auto& c : cases) {
        BcResultList frame;
        for (const Reading& r : c.frame)
            frame.push_back(result(r));
        // Picked before the call, because the indices count in the untouched frame, which the call
        // shortens and reorders.
        BcResultList expected;
        for (const size_t i : c.kept)
            expected.push_back(frame[i]);
        bcKeepOneReadingPerCode(frame);
        // Ends the test on a wrong size, so the loop below cannot index past a shorter frame.
        ASSERT_EQ(frame.size(), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(frame[i].get(), expected[i].get()) << c.name << " " << i;
    }
}

}  // namespace
