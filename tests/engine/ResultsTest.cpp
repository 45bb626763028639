/*
 * Checks what recognition, localization and reader results report about themselves and how a
 * recognition result takes over a better one. Locations come from the doubles' rectangle helper,
 * whose last argument is the location kind, and barcodes from a small local helper. The cases
 * cover identifiers, refined locations, status names, code equality and the order in which
 * statuses rank.
 */
#include "engine/BcRecognitionResult.h"

#include "EngineDoubles.h"
#include "engine/BcLocalizationResult.h"
#include "engine/BcRecognitionStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using doubles::rectangle;

std::shared_ptr<BcIBarcode> barcode(BcSymbology symbology, std::string data) {
    return std::make_shared<BcIBarcode>(symbology, std::move(data));
}

TEST(Results, IdentifierIsSymbologyColonAndTheRawData) {
    const BcRecognitionResult code128(rectangle(0, 0, 10, 5, 1), barcode(BcSymbology::code128, "ABC"));
    EXPECT_EQ(code128.getIdentifier(), "code128:ABC");

    // An octal escape takes at most three digits, so this is '1', a zero byte and '2'. The
    // explicit length keeps the text from ending at the zero byte; with "qr:" in front it is 3 + 3
    // = 6.
    const std::string withZero("1\0002", 3);
    const BcRecognitionResult binary(rectangle(0, 0, 10, 5, 2), barcode(BcSymbology::qr, withZero));
    EXPECT_EQ(binary.getIdentifier(), std::string("qr:1\0002", 6));

    const BcLocalizationResult located(rectangle(0, 0, 10, 5, 1));
    EXPECT_EQ(located.getIdentifier(), "");
    EXPECT_FALSE(located.isRecognized());
    EXPECT_EQ(located.kind(), BcIResult::kKindLocalization);
}

TEST(Results, RefinedLocationGivesCornersAndDirectionButNotTheKind) {
    BcReaderResult result(BcIResult::kKindSharp1d, rectangle(0, 0, 100, 20, 1), nullptr);
    auto refined = rectangle(10, 40, 50, 10, 2);
    // Reversing turns the direction to (-1, 0), which shows that getDirection reads the refined
    // location.
    refined->reverseDirection();
    result.setRefinedLocation(refined);

    EXPECT_EQ(result.getLocation(), refined);
    EXPECT_EQ(result.getCorners(), refined->quadrilateral());
    EXPECT_EQ(result.getDirection(), (KbVector2<float>{-1.0f, 0.0f}));
    // The refined location was made with kind 2; the result still reports the 1 of its original
    // location.
    EXPECT_EQ(result.getKind(), 1);
    EXPECT_EQ(result.trackingId(), -1);
}

TEST(Results, StatusNames) {
    // 3 lies inside the range but has no name of its own; 8 and -1 test both sides of it.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "RECOGNIZED_WITH_LOCATION"},    {1, "RECOGNIZED_WITHOUT_LOCATION"},
        {2, "NEARLY_RECOGNIZED_WITH_LOCATION"}, {3, "NOT IMPLEMENTED"},
        {4, "LOCATED_WITH_LOW_CONFIDENCE"}, {5, "LOCATED_WITH_HIGH_CONFIDENCE"},
        {6, "NO_BARCODE"},                  {7, "UNKNOWN"},
        {8, "NOT IMPLEMENTED"},             {-1, "NOT IMPLEMENTED"},
    };
    for (const auto& [status, name] : cases)
        EXPECT_EQ(recognitionStatusToString(status), name) << status;
}

TEST(Results, SameCodeNeedsBarcodesWithEqualDataAndSymbology) {
    const auto at = rectangle(0, 0, 10, 10, 1);
    const BcRecognitionResult code39(at, barcode(BcSymbology::code39, "123"));
    const BcRecognitionResult otherPlace(rectangle(50, 50, 30, 10, 1), barcode(BcSymbology::code39, "123"));
    const BcRecognitionResult code128(at, barcode(BcSymbology::code128, "123"));
    const BcRecognitionResult longer(at, barcode(BcSymbology::code39, "1234"));
    const BcRecognitionResult none(at, nullptr);

    EXPECT_TRUE(code39.isSameCode(otherPlace));
    EXPECT_FALSE(code39.isSameCode(code128));
    EXPECT_FALSE(code39.isSameCode(longer));
    // Without a barcode a result does not even match itself.
    EXPECT_FALSE(none.isSameCode(none));
}

TEST(Results, TakeBetterResultCopiesOnlyALowerStatus) {
    BcRecognitionResult target(rectangle(0, 0, 10, 10, 1), nullptr);
    // A lower status is better, so 5 is replaced by 0 but not by another 5. After the equal offer
    // the target must be untouched, with source still 0.
    target.setStatus(5);
    target.setFrameId(9);

    auto equal = std::make_shared<BcReaderResult>(3, rectangle(1, 1, 5, 5, 2), barcode(BcSymbology::qr, "x"));
    equal->setStatus(5);
    target.takeBetterResult(2, equal);
    EXPECT_FALSE(target.isRecognized());
    EXPECT_EQ(target.source(), 0);

    auto better = std::make_shared<BcReaderResult>(3, rectangle(1, 1, 5, 5, 2), barcode(BcSymbology::qr, "x"));
    better->setStatus(0);
    better->setReaderFlag(true);
    better->setRefinedLocation(rectangle(2, 2, 3, 3, 2));
    target.takeBetterResult(2, better);
    EXPECT_EQ(target.barcode(), better->barcode());
    EXPECT_EQ(target.location(), better->location());
    // A copy of its own, which the height refinement may move.
    ASSERT_TRUE(target.hasRefinedLocation());
    EXPECT_NE(target.refinedLocation(), better->refinedLocation());
    EXPECT_EQ(target.refinedLocation()->quadrilateral(), better->refinedLocation()->quadrilateral());
    EXPECT_EQ(target.status(), 0);
    EXPECT_TRUE(target.readerFlag());
    EXPECT_EQ(target.source(), 2);
    // The frame number and the kind belong to the target and survive the copy, although the reader
    // result was built with kind 3.
    EXPECT_EQ(target.frameId(), 9u);
    EXPECT_EQ(target.kind(), BcIResult::kKindRecognition);
}

}  // namespace
