/*
 * Checks which add-on codes the EAN add-on filter keeps, using results built by hand instead of
 * read from images. One helper turns a start point, an angle and a length into a located result;
 * another passes a main code and an add-on through a fresh filter and tells whether the add-on is
 * still recognized. A refused add-on stays in the output at its place with a lower status, so the
 * tests look at the status and not for a missing entry.
 */
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcRecognitionResult.h"
#include "engine/BcRecognitionStatus.h"
#include "readers/sharp1d/BcEANAddOnFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A code read from `start` along `degrees` (counter-clockwise on screen) for
// `length` pixels, 40 pixels high.
KbCountedRef<BcRecognitionResult> code(BcSymbology symbology, KbVector2<float> start, float degrees, float length) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    // Image y grows downwards, so the sine is negated to make positive angles turn
    // counter-clockwise on screen. At 90 degrees u is (0, -1), straight up.
    const KbVector2<float> u{std::cos(a), -std::sin(a)};
    const KbVector2<float> v{-u.y, u.x};
    const KbVector2<float> end = start + u * length;
    const auto at = [](KbVector2<float> p) { return KbVector2<int>{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; };
    // The corners run from the start along one long side and back along the other. For start (100,
    // 300), 0 degrees and length 200 they are (100, 280), (300, 280), (300, 320) and (100, 320).
    auto location = std::make_shared<BcBarcodeLocation>(
        std::vector<KbVector2<int>>{at(start - v * 20.0f), at(end - v * 20.0f), at(end + v * 20.0f), at(start + v * 20.0f)});
    KbCountedRef<BcRecognitionResult> result(
        new BcRecognitionResult(location, std::make_shared<BcIBarcode>(symbology, "12")));
    result->setStatus(RECOGNIZED_WITH_LOCATION);
    return result;
}

// Also expects that the main code comes out first and still recognized, whatever happens to the
// add-on.
bool keptAddOn(const KbCountedRef<BcRecognitionResult>& main, const KbCountedRef<BcRecognitionResult>& addOn) {
    BcEANAddOnFilter filter;
    const BcResultList in{main, addOn};
    BcResultList out;
    EXPECT_TRUE(filter.filter(in, out));
    EXPECT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0]->isRecognized());
    return out[1]->isRecognized();
}

constexpr KbVector2<float> kMainStart{100.0f, 300.0f};
constexpr float kMainLength = 200.0f;

TEST(EANAddOnFilterTest, KeepsAnAddOnJustAfterItsCodeInLineWithIt) {
    struct Case {
        const char* name;
        KbVector2<float> start;
        float degrees;
        bool kept;
    };
    // The main code runs from x 100 to 300 at y 300. The cases bracket two limits: a tilt between
    // 14 and 16 degrees, and a sideways offset between 0.59 and 0.61 code lengths, here 118 pixels
    // below and 122 above the axis.
    const Case cases[] = {
        {"after the code", {320, 300}, 0, true},
        {"far after the code", {900, 300}, 0, true},
        {"before the code's end", {250, 300}, 0, false},
        {"left of the code", {20, 300}, 0, false},
        {"tilted 14 degrees", {320, 300}, 14, true},
        {"tilted 16 degrees", {320, 300}, 16, false},
        {"0.59 lengths beside the axis", {320, 300 + 0.59f * kMainLength}, 0, true},
        {"0.61 lengths beside the axis", {320, 300 - 0.61f * kMainLength}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const BcSymbology main : {BcSymbology::ean13, BcSymbology::upca, BcSymbology::ean8, BcSymbology::upce})
            EXPECT_EQ(keptAddOn(code(main, kMainStart, 0, kMainLength), code(BcSymbology::fiveDigitAddOn, c.start, c.degrees, 60)),
                      c.kept);
    }
}

TEST(EANAddOnFilterTest, DemotesLoneAndDegenerateAddOnsInPlace) {
    BcEANAddOnFilter filter;
    const auto lone = code(BcSymbology::twoDigitAddOn, {320, 300}, 0, 40);
    // Code 128 is no main code for an add-on, so its presence must not save the lone one.
    const auto other = code(BcSymbology::code128, kMainStart, 0, kMainLength);
    const auto point = code(BcSymbology::twoDigitAddOn, {320, 300}, 0, 0);
    const BcResultList in{lone, other, point};
    BcResultList out;
    EXPECT_TRUE(filter.filter(in, out));
    ASSERT_EQ(out.size(), 3u);
    // The output holds the same object as the input, so the demotion is visible through the
    // caller's own reference.
    EXPECT_EQ(out[0].get(), lone.get());
    EXPECT_FALSE(lone->isRecognized());
    EXPECT_EQ(lone->status(), NEARLY_RECOGNIZED_WITH_LOCATION);
    EXPECT_TRUE(other->isRecognized());
    EXPECT_FALSE(point->isRecognized());

    // A degenerate main code carries nothing.
    const auto flat = code(BcSymbology::ean13, kMainStart, 0, 0);
    // The add-on lies where one is kept beside a main code of full length, so the refusal comes
    // from the zero length of the main code.
    EXPECT_FALSE(keptAddOn(flat, code(BcSymbology::twoDigitAddOn, {320, 300}, 0, 40)));
}

} // namespace
