/*
 * Checks the steps that merge, thin, order and vary lists of barcode locations, using upright
 * rectangles from one helper. The list functions and the filters edit the list they are given, so
 * the tests read the outcome from its size, order and scores. The filters hold the list through a
 * shared pointer; one list passes through several of them in turn, and later expectations depend
 * on the earlier runs. The variant generators leave their input alone and return new locations.
 */
#include "engine/BcBarcodeLocation.h"
#include "localization/BcBarcodeLocalizationHog.h"
#include "localization/BcLocationFilters.h"
#include "localization/BcLocationVariants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Locations = std::vector<std::shared_ptr<BcBarcodeLocation>>;

// An upright rectangle from (x, y) of the given size, reading to the right.
std::shared_ptr<BcBarcodeLocation> box(int x, int y, int width, int height, float score = 0.5f, uint64_t changes = 0) {
    // Corners go from the top left to the top right, bottom right and bottom left, so the side
    // from corner 0 to corner 1 is the reading direction and its extent is the length.
    auto location = std::make_shared<BcBarcodeLocation>(
        std::vector<KbVector2<int>>{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
    location->setScore(score);
    location->setKind(BcBarcodeLocation::kKind1d);
    location->setTransitionCount(changes);
    return location;
}

TEST(LocationLists, QuadrilateralsOverlapWhenTheyTouch) {
    // Sharing the line x = 10 is enough to overlap, while one pixel further right is apart. The
    // last pair has one rectangle wholly inside the other, where no sides cross.
    EXPECT_TRUE(BcBarcodeLocalizationHog::polygonsOverlap(*box(0, 0, 10, 10), *box(10, 0, 10, 10)));
    EXPECT_FALSE(BcBarcodeLocalizationHog::polygonsOverlap(*box(0, 0, 10, 10), *box(11, 0, 10, 10)));
    EXPECT_TRUE(BcBarcodeLocalizationHog::polygonsOverlap(*box(0, 0, 10, 10), *box(5, 5, 2, 2)));
}

TEST(LocationLists, MergingKeepsTheLongerOfTwoCloseScores) {
    struct Case {
        float weakerScore;
        int weakerLength;
        bool weakerWins;
    };
    // Against a score of 1.0 and a length of 200, a score of 0.75 is close enough for the longer
    // location to win, and 0.6 is not, however long it is.
    for (const Case& c : {Case{0.75f, 300, true}, Case{0.75f, 100, false}, Case{0.6f, 300, false}}) {
        Locations list{box(0, 0, 200, 50, 1.0f), box(10, 10, c.weakerLength, 50, c.weakerScore)};
        BcBarcodeLocalizationHog::mergeCandidates(list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->getLength() == c.weakerLength, c.weakerWins) << c.weakerScore << " " << c.weakerLength;
        // The survivor carries the better score even when its corners come from the weaker
        // location.
        EXPECT_FLOAT_EQ(list[0]->score(), 1.0f);
    }
    // Equal centres and angles: only the better score stays, apart ones all stay.
    Locations list{box(0, 0, 100, 40, 0.4f), box(0, 0, 100, 40, 0.9f), box(500, 0, 100, 40, 0.5f)};
    BcBarcodeLocalizationHog::mergeCandidates(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0]->score(), 0.9f);
}

TEST(LocationLists, FewPolarityChangesAgainstTheBestAreDropped) {
    // The best has 20 changes, so 3 (a share of 0.15) stays and 2 (a share of 0.1) goes.
    Locations list{box(0, 0, 100, 40, 0.5f, 20), box(200, 0, 100, 40, 0.5f, 3), box(400, 0, 100, 40, 0.5f, 2)};
    BcBarcodeLocalizationHog::filterByRelativePolarityChanges(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->transitionCount(), 3u);
    // The bound is relative: a lone location is its own best and stays even with a single change.
    Locations single{box(0, 0, 100, 40, 0.5f, 1)};
    BcBarcodeLocalizationHog::filterByRelativePolarityChanges(single);
    EXPECT_EQ(single.size(), 1u);
}

TEST(LocationLists, AddedLocationsOverOnesKeptAreLeftOut) {
    const auto kept = box(0, 0, 200, 50, 0.5f);
    // Better scored but over the kept one, or apart from it; two added ones that
    // overlap each other both come.
    Locations list{kept};
    // The first added box spans x from 150 to 350 and y from 20 to 70, so it runs into the kept
    // one despite its better score. The other two are compared with the kept one only, and come in
    // the order given.
    BcBarcodeLocalizationHog::appendApart(
        list, {box(150, 20, 200, 50, 0.9f), box(400, 0, 100, 40, 0.3f), box(450, 10, 100, 40, 0.4f)});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], kept);
    EXPECT_FLOAT_EQ(list[1]->score(), 0.3f);
    EXPECT_FLOAT_EQ(list[2]->score(), 0.4f);
}

TEST(LocationLists, GridSpannedLocationsGiveWayToAnyOther) {
    // One code found at its angle and spanned along the grid too, better scored; another only
    // spanned, from two seeds: the angled location stands alone over the first, one spanned
    // location comes for the second.
    const auto angled = box(0, 0, 100, 100, 0.5f);
    Locations found{angled};
    Locations spanned{box(20, 20, 32, 32, 0.9f), box(300, 0, 32, 32, 0.6f), box(304, 4, 32, 32, 0.7f)};
    BcBarcodeLocalizationHog::addGridSpanned(found, spanned);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], angled);
    // Either of the two seeds may be the one that stays, with its centre at x = 316 or 320.
    EXPECT_GE(found[1]->getCenter().x, 300);
}

TEST(LocationFilters, OrderAndCutTheList) {
    auto list = std::make_shared<Locations>(
        Locations{box(400, 0, 20, 20, 0.2f), box(100, 0, 20, 20, 0.9f), box(0, 0, 20, 20, 0.5f), box(300, 0, 20, 20)});
    // Centres start in the order 410, 110, 10, 310. With a count of 2 the leading pair is put in
    // order, while 10 keeps its third place although it is nearest; the count does not shorten the
    // list.
    BcLocationFilterDistanceToPoint nearest({0, 0});
    nearest.setMaxCount(2);
    nearest.setLocations(list);
    nearest.run();
    EXPECT_EQ((*list)[0]->getCenter().x, 110);
    EXPECT_EQ((*list)[2]->getCenter().x, 10);

    BcLocationFilterLikelihood likelihood;
    likelihood.setLocations(list);
    likelihood.run();
    EXPECT_FLOAT_EQ((*list)[0]->score(), 0.9f);

    // Centres at x = 10, 110, 310 and 410; the right edge of the rectangle is outside.
    BcLocationFilterRectangle rectangle({10, 0, 300, 100});
    // The rectangle covers x from 10 up to but not including 310: the centre at 10 on the left
    // edge stays, the one at 310 goes.
    rectangle.setLocations(list);
    rectangle.run();
    ASSERT_EQ(list->size(), 2u);
    // Now the corners count too: the box from x = 0 to 20 reaches past the left edge at 10, which
    // leaves the one from 100 to 120.
    rectangle.setCornersInside(true);
    rectangle.run();
    EXPECT_EQ(list->size(), 1u);
}

TEST(LocationFilters, TemporalFilterBoostsWhatReturnsAndKeepsWhatWasLost) {
    BcLocationFilterTemporal temporal;
    auto first = std::make_shared<Locations>(Locations{box(100, 100, 200, 50, 0.5f)});
    temporal.setLocations(first);
    temporal.run();
    EXPECT_FLOAT_EQ((*first)[0]->score(), 0.5f);

    auto again = std::make_shared<Locations>(Locations{box(105, 103, 200, 50, 0.5f)});
    temporal.setLocations(again);
    temporal.run();
    ASSERT_EQ(again->size(), 1u);
    // A location found again a few pixels away gains a twentieth of its score, and the earlier one
    // is not added beside it.
    EXPECT_FLOAT_EQ((*again)[0]->score(), 0.525f);

    // The bound for carrying a lost location over lies between these scores: 0.3 comes back as
    // 0.21, 0.29 is forgotten.
    for (const auto& [score, kept] : {std::pair{0.3f, true}, std::pair{0.29f, false}}) {
        BcLocationFilterTemporal fading;
        fading.setLocations(std::make_shared<Locations>(Locations{box(100, 100, 200, 50, score)}));
        auto lost = std::make_shared<Locations>(Locations{box(700, 100, 200, 50)});
        // Setting the next list is what turns the one held before into the previous result; no run
        // on the first list is needed.
        fading.setLocations(lost);
        fading.run();
        ASSERT_EQ(lost->size(), kept ? 2u : 1u) << score;
        if (kept) {
            EXPECT_FLOAT_EQ(lost->back()->score(), score * 0.7f);
        }
    }
}

TEST(LocationVariants, TurnAndStretchAboutTheCentre) {
    const BcBarcodeLocation location = *box(100, 100, 200, 20);
    EXPECT_EQ(generateRotatedLocations(location, 0, 0.1f).size(), 0u);
    ASSERT_EQ(generateRotatedLocations(location, 1, 0.1f).size(), 1u);
    const float fiveDegrees = 5.0f * 3.1415927f / 180.0f;
    const BcBarcodeLocation tilted(KbAngle(1.0f), {640, 360}, {600, 40}, BcBarcodeLocation::kKind1d);
    // Five variants spread evenly from 5 degrees below to 5 degrees above the location's angle, in
    // steps of 2.5, with the unturned one in the middle.
    const auto turned = generateRotatedLocations(tilted, 5, fiveDegrees);
    ASSERT_EQ(turned.size(), 5u);
    for (size_t i = 0; i < turned.size(); ++i) {
        // Integer corners hold the angle to within about a pixel over the length.
        EXPECT_NEAR(turned[i]->getAngle().radians(),
                    tilted.getAngle().radians() - fiveDegrees + static_cast<float>(i) * fiveDegrees / 2.0f, 0.005f);
        EXPECT_NEAR(turned[i]->getCenter().x, 640, 1);
        EXPECT_EQ(turned[i]->kind(), BcBarcodeLocation::kKind1d);
    }

    std::vector<int> heights;
    for (const auto& variant : generateShiftedLocations(location, {0, 2}, 5))
        heights.push_back(variant->getHeight());
    EXPECT_EQ(heights, (std::vector<int>{18, 19, 20, 21, 22}));
    heights.clear();
    // Five steps within one pixel of a height of 3 are half a pixel apart, so heights repeat after
    // rounding, and four variants remain with none lower than 3.
    for (const auto& variant : generateShiftedLocations(*box(100, 100, 200, 3), {0, 1}, 5))
        heights.push_back(variant->getHeight());
    EXPECT_EQ(heights, (std::vector<int>{3, 3, 4, 4}));
}

}  // namespace
