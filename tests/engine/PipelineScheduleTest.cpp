/*
 * Drives the manager frame by frame and checks when the localizer runs, when scan areas are
 * injected as results, and where on the frame those areas lie. The usual path is to change the
 * shared settings, build the manager from them, process frames, then compare the results with what
 * the localizer recorded. The order matters: apart from reader options that act at once, changed
 * settings reach the pipeline when the next frame is processed. The geometry helpers are also
 * called directly, with expected values that can be worked out by hand.
 */
#include "ManagerFixture.h"

#include "engine/BcLocalizationResult.h"
#include "engine/BcScanArea.h"

#include <cmath>
#include <string>

namespace {

using Frames = std::vector<int>;

// Both lists hold frame numbers counted from 1, so a search with period 4 over eight frames shows
// up as 1 and 5.
struct Schedule {
    Frames localized;
    Frames injected;
};

class PipelineSchedule : public ManagerFixture {
protected:
    // Over eight frames, the frames in which the localizer ran and those in which the
    // scan areas were read. The localizer finds nothing, so every result of a frame is
    // an injected scan area.
    Schedule run(int frames = 8) {
        Schedule schedule;
        for (int i = 1; i <= frames; ++i) {
            // The run counter grows from frame to frame, so a run in this frame shows as a
            // difference from the value taken just before it.
            const int runsBefore = made.localizer->runs;
            // EXPECT is needed here because the ASSERT macros return without a value and so do not
            // compile in a function that returns a Schedule.
            EXPECT_EQ(frame(), 1);
            if (made.localizer->runs != runsBefore)
                schedule.localized.push_back(i);
            if (!results().empty()) {
                // One 1D and one 2D area are injected together, hence two results or none.
                EXPECT_EQ(results().size(), 2u) << "frame " << i;
                schedule.injected.push_back(i);
            }
        }
        return schedule;
    }
};

TEST_F(PipelineSchedule, NormalManagerLocalizesEveryFrameAndInjectsEverySecond) {
    buildWithSettings();
    const Schedule schedule = run();
    EXPECT_EQ(schedule.localized, (Frames{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(schedule.injected, (Frames{1, 3, 5, 7}));
    // Eight entries, all true, show that each of the eight runs looked for 1D and 2D codes alike.
    EXPECT_EQ(made.localizer->localized1d, std::vector<bool>(8, true));
    EXPECT_EQ(made.localizer->localized2d, std::vector<bool>(8, true));
}

TEST_F(PipelineSchedule, LowEndManagerLocalizesEveryFourthFrameAndInjectsEveryFrame) {
    buildWithSettings(true);
    const Schedule schedule = run();
    EXPECT_EQ(schedule.localized, (Frames{1, 5}));
    EXPECT_EQ(schedule.injected, (Frames{1, 2, 3, 4, 5, 6, 7, 8}));
}

// No frame is processed here, so the periods must already be in place after the build. The first
// number is the localizer's period and the second the injection's: {4, 1} gives localizer runs in
// frames 1 and 5 and injection in each frame.
TEST_F(PipelineSchedule, LowEndManagerKeepsItsScheduleBeforeAnySettings) {
    build(true);
    EXPECT_EQ(manager->searchPeriods1d(), (BcSearchPeriods{4, 1}));
    EXPECT_EQ(manager->searchPeriods2d(), (BcSearchPeriods{4, 1}));
}

// Injection needs a direction as well as the hint constraint, restrict replaces the localizer by
// injection, and ignore drops injection even with a direction set. The forcing property overrides
// that last rule without stopping the localizer.
TEST_F(PipelineSchedule, ConstraintsDirectionAndForcedInjection) {
    struct Case {
        std::string name;
        BcCodeDirection direction;
        BcCodeLocationConstraint constraint;
        const char* property;
        Schedule expected;
    };
    const std::vector<Case> cases = {
        {"hint without direction", BcCodeDirection::none, BcCodeLocationConstraint::hint, nullptr,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {}}},
        {"restrict", BcCodeDirection::leftToRight, BcCodeLocationConstraint::restrict, nullptr,
         {{}, {1, 2, 3, 4, 5, 6, 7, 8}}},
        {"ignore", BcCodeDirection::leftToRight, BcCodeLocationConstraint::ignore, nullptr,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {}}},
        {"forced injection", BcCodeDirection::none, BcCodeLocationConstraint::ignore, "force_scan_area_injection",
         {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setCodeDirectionHint(c.direction);
        settings->setCodeLocationConstraint1d(c.constraint);
        settings->setCodeLocationConstraint2d(c.constraint);
        // The settings object is shared by the cases and the property is not reset afterwards, so
        // a case that sets one has to come last or it would leak into those after it.
        if (c.property)
            settings->setProperty(c.property, 1);
        buildWithSettings();
        const Schedule schedule = run();
        // Schedule has no equality operator, so the two lists are compared one by one, which also
        // tells which of them differs.
        EXPECT_EQ(schedule.localized, c.expected.localized);
        EXPECT_EQ(schedule.injected, c.expected.injected);
    }
}

TEST_F(PipelineSchedule, Forced2dRecognitionInjectsOnlyThe2dAreaEveryFrame) {
    settings->setProperty("force_2d_recognition", 1);
    buildWithSettings();
    // The frame puts the settings into force before the periods are read. An injection period of 2
    // for 1D and 1 for 2D means both areas in frame 1 and the 2D area alone in frame 2.
    frame();
    EXPECT_EQ(manager->searchPeriods1d(), (BcSearchPeriods{1, 2}));
    EXPECT_EQ(manager->searchPeriods2d(), (BcSearchPeriods{1, 1}));
}

// The localizer looks for 2D codes smaller than its cells where a symbology of symbols that small
// is enabled; with only larger ones (or no 2D symbology) the look would be read in vain.
TEST_F(PipelineSchedule, SmallCodesAreLookedForOnlyForSymbologiesThatSmall) {
    struct Case {
        BcSymbology symbology;
        bool small;
    };
    for (const Case& c : {Case{BcSymbology::microQr, true}, Case{BcSymbology::dataMatrix, true},
                          Case{BcSymbology::aztec, true}, Case{BcSymbology::qr, false},
                          Case{BcSymbology::maxicode, false}, Case{BcSymbology::pdf417, false},
                          Case{BcSymbology::ean13, false}}) {
        SCOPED_TRACE(static_cast<int>(c.symbology));
        // Symbologies enabled by an earlier case would stay on, and one small symbology left over
        // would turn the expected false into true.
        settings->disableAllSymbologies();
        settings->setSymbologyEnabled(c.symbology, true);
        buildWithSettings();
        frame();
        // Calling back() on an empty vector is undefined, so the test stops here if the localizer
        // recorded nothing. It does run for EAN-13 alone, with the small look switched off.
        ASSERT_FALSE(made.localizer->localizedSmall2d.empty());
        EXPECT_EQ(made.localizer->localizedSmall2d.back(), c.small);
    }
}

// Having nothing to look for counts as success: the frame returns 1, not an error, and the
// localizer is not started.
TEST_F(PipelineSchedule, NothingEnabledRunsNothingAndSucceeds) {
    settings->disableAllSymbologies();
    buildWithSettings();
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(made.localizer->runs, 0);
    EXPECT_TRUE(results().empty());
}

TEST_F(PipelineSchedule, SettingsTakeEffectAtTheNextFrameAndRestartTheSchedule) {
    buildWithSettings();
    frame();
    frame();
    // Kept to tell a rebuild from a mere change of options: applySettings must leave this pipeline
    // in place, and the next frame must replace it.
    const auto before = manager->pipeline();
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::restrict);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::restrict);
    settings->setProperty("glare_compensation_enabled", 0);
    settings->setProperty("sharp_symbol_count_check_enabled", 0);
    manager->applySettings(*settings);

    // Reader options marked to act at once have; the rest waits for the rebuild.
    EXPECT_FALSE(made.sharp1d->options().glareCompensationEnabled);
    // Both options were set to 0, but this one still reads true because it waits for the rebuild.
    EXPECT_TRUE(made.sharp1d->options().symbolCountCheckEnabled);
    EXPECT_TRUE(manager->isDirty());
    EXPECT_EQ(manager->pipeline(), before);

    const int runsBefore = made.localizer->runs;
    frame();
    EXPECT_NE(manager->pipeline(), before);
    EXPECT_FALSE(manager->isDirty());
    // The reader must have had the new options when it ran, so the rebuild has to come before the
    // readers within the same frame.
    EXPECT_FALSE(made.sharp1d->optionsAtRun.symbolCountCheckEnabled);
    // Restrict is now in force, so the localizer stays idle and both results are injected areas.
    EXPECT_EQ(made.localizer->runs, runsBefore);
    EXPECT_EQ(results().size(), 2u);
}

// The location that the given scan area and direction are read at, on a 1200 x 600 frame.
KbQuadrilateral<int> injected1d(KbRectangle<float> area, BcCodeDirection direction) {
    return scanAreaLocation(narrowed1dArea(area, static_cast<int32_t>(direction)), static_cast<int32_t>(direction),
                            1200, 600)
        .quadrilateral();
}

using Quad = KbQuadrilateral<int>;

TEST_F(PipelineSchedule, InjectedLocationsFollowTheDirection) {
    // On 600 rows this area covers y from 0.4 * 600 = 240 to 0.6 * 600 = 360.
    settings->setCodeLocationArea1d({0.0f, 0.4f, 1.0f, 0.2f});
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::restrict);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::restrict);
    buildWithSettings();
    frame();
    // The results are indexed below, so a wrong count has to end the test. The 1D area comes
    // first, then the 2D area.
    ASSERT_EQ(results().size(), 2u);
    // Left to right over the full width: 1/12 to 11/12 of the frame, start side left.
    EXPECT_EQ(results()[0]->location()->quadrilateral(), Quad({100, 240}, {1100, 240}, {1100, 360}, {100, 360}));
    EXPECT_EQ(results()[0]->location()->kind(), BcBarcodeLocation::kKind1d);
    EXPECT_EQ(results()[0]->location()->score(), 0.0f);
    // The 2D area as it is, inside the frame.
    EXPECT_EQ(results()[1]->location()->quadrilateral(), Quad({0, 0}, {1199, 0}, {1199, 599}, {0, 599}));
    EXPECT_EQ(results()[1]->location()->kind(), BcBarcodeLocation::kKind2d);

    // The first edge of the quadrilateral runs in the reading direction: for topToBottom it goes
    // from (1199, 240) down to (1199, 360). The undirected horizontal is laid out like
    // leftToRight, and vertical like bottomToTop. This flat area is not shortened when read
    // vertically, and its right side is held at the last column, 1199.
    const std::vector<std::pair<BcCodeDirection, Quad>> cases = {
        {BcCodeDirection::rightToLeft, Quad({1100, 360}, {100, 360}, {100, 240}, {1100, 240})},
        {BcCodeDirection::topToBottom, Quad({1199, 240}, {1199, 360}, {0, 360}, {0, 240})},
        {BcCodeDirection::bottomToTop, Quad({0, 360}, {0, 240}, {1199, 240}, {1199, 360})},
        {BcCodeDirection::horizontal, Quad({100, 240}, {1100, 240}, {1100, 360}, {100, 360})},
    };
    for (const auto& [direction, expected] : cases)
        EXPECT_EQ(injected1d({0.0f, 0.4f, 1.0f, 0.2f}, direction), expected)
            << static_cast<int>(direction);
    // A tall area read vertically is cut to 1/1.2 of the height.
    EXPECT_EQ(injected1d({0.4f, 0.0f, 0.2f, 1.0f}, BcCodeDirection::vertical),
              Quad({480, 550}, {480, 50}, {720, 50}, {720, 550}));
}

TEST_F(PipelineSchedule, AreasAndSearchRectanglesStayInsideTheFrame) {
    EXPECT_FALSE(isRestrictedArea({0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(isRestrictedArea({0.0f, 0.0f, 1.0f, 0.99f}));
    EXPECT_TRUE(isRestrictedArea({0.01f, 0.0f, 0.99f, 1.0f}));
    // An area reaching past the frame loses the excess: from x = 0.5 a width of 1.0 becomes 0.5,
    // and from y = 0.2 the height becomes 0.8. NaN becomes 0 in the next check, so it cannot reach
    // the pixel arithmetic.
    EXPECT_EQ(clampArea({0.5f, 0.2f, 1.0f, 1.0f}), (KbRectangle<float>{0.5f, 0.2f, 0.5f, 0.8f}));
    EXPECT_EQ(clampArea({-1.0f, NAN, 2.0f, NAN}), (KbRectangle<float>{0.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(areaInPixels({0.5f, 0.5f, 1.0f, 1.0f}, 100, 50), (KbRectangle<int>{50, 25, 50, 25}));
    // A rectangle holds a size, so the full frame is 100 wide. Corners of a location are pixel
    // positions and must stay below the width, as the loop further down checks.
    EXPECT_EQ(areaInPixels({0.0f, 0.0f, 1.0f, 1.0f}, 100, 50), (KbRectangle<int>{0, 0, 100, 50}));

    // The area ends at 0.5 + 1.0 = 1.5 times the width and would reach x = 300 without the clamp.
    const Quad reaching = scanAreaLocation({0.5f, 0.4f, 1.0f, 0.2f}, 1, 200, 100).quadrilateral();
    for (const KbVector2<int>& corner : reaching.corners()) {
        EXPECT_LT(corner.x, 200);
        EXPECT_LT(corner.y, 100);
    }

    settings->setSearchArea({0.25f, 0.0f, 0.5f, 1.0f});
    buildWithSettings();
    frame(400, 300);
    // 0.25 * 400 = 100 is the left edge and 0.5 * 400 = 200 the width.
    EXPECT_EQ(made.localizer->area(), (KbRectangle<int>{100, 0, 200, 300}));
}

// A return value of 4 means the frame was refused, for a side under 2 pixels or for a null frame,
// and 1 means success. A refused frame still carries out the pending rebuild, so the manager is no
// longer dirty after the loop although the localizer has not run. 2 x 2 is the smallest size
// accepted.
TEST_F(PipelineSchedule, FramesUnder2x2AreRefusedAfterADueRebuild) {
    buildWithSettings();
    EXPECT_TRUE(manager->isDirty());
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 100}, {100, 1}, {1, 1}, {0, 0}}) {
        EXPECT_EQ(frame(width, height), 4);
        EXPECT_TRUE(results().empty());
    }
    EXPECT_FALSE(manager->isDirty());
    EXPECT_EQ(manager->processFrame(nullptr), 4);
    EXPECT_EQ(made.localizer->runs, 0);
    EXPECT_EQ(frame(2, 2), 1);
}

}  // namespace
