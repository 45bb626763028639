/*
 * Checks how scanner settings take effect in the recognition pipeline manager: named properties,
 * plain fields and per-symbology settings. A test fills a settings object, builds a manager with
 * it or applies it to a running one, and reads the outcome from the manager, the test doubles in
 * made or the device. Some values act at once and others only when a frame rebuilds the pipeline,
 * which is why several tests call frame() before they look. The large property tests are tables
 * whose rows bring their own observer function, so one loop serves them all.
 */
#include "ManagerFixture.h"

#include "base/KbThreadingConfig.h"
#include "engine/BcEngineProperties.h"
#include "platform/GlContext.h"

#include <climits>
#include <functional>
#include <string>

namespace {

class SettingsApplication : public ManagerFixture {
protected:
    // Applies the settings and runs a frame, so that what waits for the rebuild is in
    // force too.
    void applyAndRebuild() {
        // The order matters: the frame carries out the rebuild that applying the settings asked
        // for.
        manager->applySettings(*settings);
        frame();
    }
};

// One table row: the property name, the value in force when it is absent, and a way to read the
// effect back. The observer gets both the manager and the doubles because some switches show in
// only one of them.
struct BoolProperty {
    const char* name;
    bool defaultValue;
    std::function<bool(const BcRecognitionPipelineManager&, doubles::Made&)> observe;
};

// Tries each switch alone with four inputs: absent, 0, 7 and -1. Any number but 0 turns it on, and
// that includes -1, although getProperty also gives -1 for an absent name. The manager therefore
// has to tell absent from -1 by the map entry and not by that value.
TEST_F(SettingsApplication, EveryBoolPropertyWithItsDefault) {
    // Some effects are seen indirectly: use_pre4.6_defaults by the blurry double having no symbol
    // counts, and the resolution switches by the mode number from 1 to 5 that each one selects.
    const std::vector<BoolProperty> properties = {
        {"use_pre4.6_defaults", false, [](auto&, auto& made) { return made.blurry->symbolCounts.empty(); }},
        {"blurry_enabled", true, [](auto&, auto& made) { return made.blurry->enabled(); }},
        {"sharp_enabled", true, [](auto& manager, auto&) { return manager.usesSharp1d(); }},
        {"2d_enabled", true, [](auto& manager, auto&) { return manager.usesSharp2d(); }},
        {"force_2d_recognition", false, [](auto& manager, auto&) { return manager.force2dInjection(); }},
        {"force_scan_area_injection", false, [](auto& manager, auto&) { return manager.forceScanAreaInjection(); }},
        {"high_quality_localization_gradients", false,
         [](auto&, auto& made) { return made.localizer->highQualityGradients; }},
        {"glare_compensation_enabled", true,
         [](auto&, auto& made) { return made.sharp1d->options().glareCompensationEnabled; }},
        {"enable_multithreading", false, [](auto&, auto&) { return KbThreadingConfig::instance().multithreadingEnabled.load(); }},
        {"localization_fullhd", false, [](auto& manager, auto&) { return manager.localizationResolutionMode() == 1; }},
        {"localization_fullhd_fast", false,
         [](auto& manager, auto&) { return manager.localizationResolutionMode() == 2; }},
        {"localization_2k", false, [](auto& manager, auto&) { return manager.localizationResolutionMode() == 3; }},
        {"localization_4k", false, [](auto& manager, auto&) { return manager.localizationResolutionMode() == 4; }},
        {"localization_4k_fast", false, [](auto& manager, auto&) { return manager.localizationResolutionMode() == 5; }},
        {"false_positive_detection_enabled", true,
         [](auto& manager, auto&) { return manager.blurryOptions().falsePositiveDetection; }},
        {"blurry_overlap_check_enabled", true, [](auto& manager, auto&) { return manager.blurryOptions().overlapCheck; }},
        {"sharp_symbol_count_check_enabled", true,
         [](auto&, auto& made) { return made.sharp1d->options().symbolCountCheckEnabled; }},
        {"sharp_refined_barcode_locations", true,
         [](auto&, auto& made) { return made.sharp1d->options().refinedLocationsEnabled; }},
        {"height_refinement_enabled", true, [](auto& manager, auto&) { return manager.heightRefinement(); }},
        {"force_blurry_start_end_from_location", false,
         [](auto&, auto& made) { return made.blurry->options().forceStartEndFromLocation; }},
        {"wiggle_locations", false, [](auto& manager, auto&) { return manager.wiggleLocations(); }},
    };
    for (const BoolProperty& property : properties) {
        SCOPED_TRACE(property.name);
        for (const std::optional<int32_t> value : {std::optional<int32_t>(), std::optional<int32_t>(0),
                                                   std::optional<int32_t>(7), std::optional<int32_t>(-1)}) {
            // Fresh settings and a fresh manager for each round, or a value set earlier would
            // carry over.
            settings = baseSettings();
            if (value)
                settings->setProperty(property.name, *value);
            buildWithSettings();
            frame();
            const bool expected = value ? *value != 0 : property.defaultValue;
            // A 999 in the failure text marks the round in which the property was absent.
            EXPECT_EQ(property.observe(*manager, made), expected) << (value ? *value : 999);
        }
    }
    // The threading switch sits in a process-wide singleton that outlives the fixture, so it is
    // left off for the tests that follow.
    KbThreadingConfig::instance().multithreadingEnabled = false;
}

// The default applies only when the name is absent and may lie outside the range: wiggle_id
// defaults to -1 although its minimum is 0.
struct IntProperty {
    const char* name;
    int32_t defaultValue;
    int32_t min;
    int32_t max;
    std::function<int32_t(const BcRecognitionPipelineManager&, doubles::Made&)> observe;
};

// The properties whose value maps to a mode or a localizer option are in the tests after
// this one.
TEST_F(SettingsApplication, EveryIntPropertyWithItsDefaultAndRange) {
    // The scaling factor is set in percent and held as a fraction, so its observer multiplies by
    // 100 and adds 0.5 before the cast; a float just below a whole number would otherwise lose
    // one.
    const std::vector<IntProperty> properties = {
        {"conv_net_localization", 0, 0, 1, [](auto& manager, auto&) { return int32_t(manager.convNetLocalization()); }},
        {"blurry_scanline_count", 1, 1, 128, [](auto&, auto& made) { return made.blurry->options().scanlineCount; }},
        {"blur_acceptance_threshold", 100, 0, 100,
         [](auto&, auto& made) { return made.blurry->options().blurAcceptanceThreshold; }},
        {"blurry_synthetic_scanline_count", 0, 0, 64,
         [](auto&, auto& made) { return made.blurry->options().syntheticScanlineCount; }},
        {"blurry_location_scaling_factor_y", 60, 10, 100,
         [](auto&, auto& made) { return int32_t(made.blurry->options().locationScalingFactorY * 100.0f + 0.5f); }},
        {"wiggle_id", -1, 0, INT_MAX, [](auto& manager, auto&) { return manager.wiggleId(); }},
    };
    for (const IntProperty& property : properties) {
        SCOPED_TRACE(property.name);
        // The sum is formed in 64 bits so that a wide range cannot overflow it. The range 10 to
        // 100 gives 55, and 0 to 1 gives 0.
        const auto middle = static_cast<int32_t>((int64_t(property.min) + property.max) / 2);
        // The extremes of int32_t show the clamping at both ends, and the middle shows that a
        // value in range passes unchanged.
        const std::vector<std::pair<std::optional<int32_t>, int32_t>> cases = {
            {std::nullopt, property.defaultValue}, {INT_MIN, property.min}, {INT_MAX, property.max}, {middle, middle}};
        for (const auto& [value, expected] : cases) {
            settings = baseSettings();
            if (value)
                settings->setProperty(property.name, *value);
            buildWithSettings();
            frame();
            EXPECT_EQ(property.observe(*manager, made), expected) << (value ? *value : 999);
        }
    }
}

TEST_F(SettingsApplication, TwoDReaderModesAreMapped) {
    struct Case {
        // An empty optional leaves the property unset, so the first row pins the three defaults:
        // 2, 1 and 0.
        std::optional<int32_t> dataMatrix, localization, directPartMarking;
        int32_t expectedDataMatrix, expectedLocalization, expectedDirectPartMarking;
    };
    // The values are translated, not just clamped. For data_matrix_mode, 1 stays 1, 2 becomes 0
    // and the other inputs give 2. The localization mode keeps 0, 1 and 2, but -5 gives 0 while 99
    // gives the default 1. Direct part marking keeps 1 and 3 and falls back to 0 for 4, -5 and 99.
    const std::vector<Case> cases = {
        {{}, {}, {}, 2, 1, 0},       {1, 0, 1, 1, 0, 1},       {2, 2, 3, 0, 2, 3},
        {3, 1, 4, 2, 1, 0},          {-5, -5, -5, 2, 0, 0},    {99, 99, 99, 2, 1, 0},
    };
    for (const Case& c : cases) {
        settings = baseSettings();
        if (c.dataMatrix)
            settings->setProperty("data_matrix_mode", *c.dataMatrix);
        if (c.localization)
            settings->setProperty("data_matrix_localization_mode", *c.localization);
        if (c.directPartMarking)
            settings->setProperty("direct_part_marking_mode", *c.directPartMarking);
        buildWithSettings();
        // No frame is run first: these modes are in force as soon as the manager is built.
        EXPECT_EQ(made.sharp2d->dataMatrixMode, c.expectedDataMatrix);
        EXPECT_EQ(made.sharp2d->dataMatrixLocalizationMode, c.expectedLocalization);
        EXPECT_EQ(made.sharp2d->directPartMarkingMode, c.expectedDirectPartMarking);
    }
}

TEST_F(SettingsApplication, LocalizerOptions) {
    buildWithSettings();
    EXPECT_EQ(made.localizer->preScalingMaxSize, 320u);
    // Automatic: the classifier allows it, so a real GPU decides.
    EXPECT_EQ(made.localizer->gpuEnabled, korvane::platform::hasAcceleratedGles());
    EXPECT_FALSE(made.localizer->svm2dBlockClassification);
    EXPECT_EQ(made.localizer->levels, (std::vector<uint16_t>{8}));

    settings->setProperty("cpu_localization_pre_image_scaling_max_size", 1080);
    settings->setProperty("gpu_localization_enabled", 0);
    settings->setProperty("svm_2d_block_classification", 1);
    settings->setProperty("localization_level_0", 4);
    // Level values are capped at 100, so 200 becomes 100. That is still a multiple of 4, which
    // keeps the list acceptable.
    settings->setProperty("localization_level_1", 200);
    // Applied to a running manager and read without a frame, so these options must not wait for a
    // rebuild.
    manager->applySettings(*settings);
    EXPECT_EQ(made.localizer->preScalingMaxSize, 1080u);
    EXPECT_FALSE(made.localizer->gpuEnabled);
    EXPECT_TRUE(made.localizer->svm2dBlockClassification);
    EXPECT_EQ(made.localizer->levels, (std::vector<uint16_t>{4, 100}));

    // An explicit 1 turns the GPU on whatever the hardware check says; only the automatic choice
    // depends on it.
    settings->setProperty("gpu_localization_enabled", 1);
    manager->applySettings(*settings);
    EXPECT_TRUE(made.localizer->gpuEnabled);

    // A first level of 0 leaves the levels in force untouched, and the 12 behind it is not taken
    // up on its own.
    settings->setProperty("localization_level_0", 0);
    settings->setProperty("localization_level_1", 12);
    manager->applySettings(*settings);
    EXPECT_EQ(made.localizer->levels, (std::vector<uint16_t>{4, 100}));
}

TEST_F(SettingsApplication, LevelListsThatAreNotMultiplesAreRefusedAndLogged) {
    struct Case { std::vector<int32_t> properties; bool refused; };
    // Each level must be a whole multiple of the one before it: 8, 16, 48 has the factors 2 and 3,
    // and 6, 6 has the factor 1. In 8, 16, 40 only the last step fails, since 40 is a multiple of
    // 8 but not of 16, and that refuses the whole list.
    const std::vector<Case> cases = {
        {{8, 16, 48}, false}, {{6, 6}, false},
        {{16, 8}, true},  // a factor of 0 between the levels
        {{8, 12}, true},  {{8, 16, 40}, true},
    };
    for (const Case& c : cases) {
        settings = baseSettings();
        // The starting levels differ from the default of 8, so keeping the old list can be told
        // apart from falling back to the default.
        settings->setProperty("localization_level_0", 4);
        settings->setProperty("localization_level_1", 100);
        buildWithSettings();
        // Every case has at least two entries and so overwrites both starting levels; a single
        // entry would leave 100 in second place.
        for (size_t i = 0; i < c.properties.size(); ++i)
            settings->setProperty("localization_level_" + std::to_string(i), c.properties[i]);
        // Capturing starts after the build, so only messages from applying the new levels are
        // judged.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        manager->applySettings(*settings);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const std::vector<uint16_t> kept = {4, 100};
        const std::vector<uint16_t> requested(c.properties.begin(), c.properties.end());
        EXPECT_EQ(made.localizer->levels, c.refused ? kept : requested) << c.properties[1];
        EXPECT_EQ(logged.find("localization levels") != std::string::npos, c.refused) << logged;
    }
}

TEST_F(SettingsApplication, TheFirstResolutionModeWinsAndActsAtTheRebuild) {
    settings->setProperty("localization_4k", 1);
    // Set after the 4k switch, yet 2k wins as mode 3: a fixed precedence decides, not the order in
    // which the properties were set.
    settings->setProperty("localization_2k", 1);
    buildWithSettings();
    EXPECT_EQ(manager->localizationResolutionMode(), 3);
    // The mode number changes at once, but the localizer keeps 320 until a frame has run the
    // rebuild.
    EXPECT_EQ(made.localizer->preScalingMaxSize, 320u);
    frame();
    EXPECT_EQ(made.localizer->preScalingMaxSize, 1024u);
    EXPECT_FALSE(made.localizer->relativePolarityFilter);
    EXPECT_EQ(made.localizer->orientationBins, 10);

    // The 4k switch is still set, so turning 2k off lets it through: 1280 and 20 bins replace 1024
    // and 10.
    settings->setProperty("localization_2k", 0);
    applyAndRebuild();
    EXPECT_EQ(made.localizer->preScalingMaxSize, 1280u);
    EXPECT_EQ(made.localizer->orientationBins, 20);
}

TEST_F(SettingsApplication, FieldsAreCopiedAndTheCodeCapNeverTurnsNegative) {
    settings->setCodeDirectionHint(BcCodeDirection::vertical);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationArea1d({0.1f, 0.2f, 0.3f, 0.4f});
    settings->setFocusMode(BcFocusMode::fixed);
    // Read as a signed 32-bit number this would be -1; the manager must hold INT_MAX instead.
    settings->setMaxNumberOfCodesPerFrame(0xFFFFFFFFu);
    buildWithSettings();
    EXPECT_EQ(manager->codeDirectionHint(), 5);
    EXPECT_EQ(manager->codeLocation2dConstraint(), 2);
    EXPECT_EQ(manager->codeLocation1dArea(), (KbRectangle<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(device->mode(), 1);
    EXPECT_EQ(manager->maxCodesPerFrame(), INT_MAX);

    // A new focus mode reaches the device when it is applied, without a frame: fixed reads as 1,
    // autoFocus as 4.
    settings->setFocusMode(BcFocusMode::autoFocus);
    manager->applySettings(*settings);
    EXPECT_EQ(device->mode(), 4);
}

TEST_F(SettingsApplication, SymbologySettingsAreMergedAndNotifiedOnce) {
    build();
    int notifications = 0;
    // Added after the build, so the counter sees only what applySettings sends.
    const BcActiveSymbologyManager::Listener listener([&](const BcActiveSymbologyManager&) { ++notifications; });
    manager->symbologyManager().addListener(listener);

    settings->setSymbologyEnabled(BcSymbology::msiPlessey, true);
    settings->findSymbologySettings(BcSymbology::msiPlessey)->checksums().assign({1, 2});
    settings->setActiveSymbolCounts(BcSymbology::code128, {5, 6, 7});
    settings->findSymbologySettings(BcSymbology::upca)->setExtensionEnabled("remove_leading_zero", true);
    manager->applySettings(*settings);

    const BcActiveSymbologyManager& registry = manager->symbologyManager();
    // Several symbologies changed in one call, but the listener is called once. Notifications must
    // be switched on again afterwards, which is checked below.
    EXPECT_EQ(notifications, 1);
    // Code 128 and UPC-A are not in this mask, yet their changed counts and extension are expected
    // below: settings of disabled symbologies are merged too.
    EXPECT_EQ(registry.getEnabledSymbologies(), symbologyBit(BcSymbology::ean13) | symbologyBit(BcSymbology::qr) |
                                                    symbologyBit(BcSymbology::msiPlessey));
    // Checksums 1 and 2 were both assigned, but only 1 is in force.
    EXPECT_EQ(registry.findSymbologySettings(BcSymbology::msiPlessey)->checksums().values(),
              (BcBarcodeSymbologySettings::Checksums::Values{1}));
    EXPECT_EQ(registry.findSymbologySettings(BcSymbology::code128)->activeSymbolCounts().values(),
              (BcBarcodeSymbologySettings::SymbolCounts::Values{5, 6, 7}));
    EXPECT_EQ(made.blurry->symbolCounts.at(BcSymbology::code128), (std::set<uint16_t>{5, 6, 7}));
    EXPECT_TRUE(registry.findSymbologySettings(BcSymbology::upca)->isExtensionEnabled("remove_leading_zero"));
    EXPECT_TRUE(registry.notificationsEnabled());

    // With no checksum chosen the result is 0 where 0 is allowed and empty otherwise, so the
    // expectation is worked out from the allowed values.
    settings->findSymbologySettings(BcSymbology::msiPlessey)->checksums().assign(std::vector<int32_t>{});
    manager->applySettings(*settings);
    const auto& allowed = registry.findSymbologySettings(BcSymbology::msiPlessey)->checksums().allowedValues();
    const BcBarcodeSymbologySettings::Checksums::Values expected =
        allowed.contains(0) ? BcBarcodeSymbologySettings::Checksums::Values{0}
                            : BcBarcodeSymbologySettings::Checksums::Values{};
    EXPECT_EQ(registry.findSymbologySettings(BcSymbology::msiPlessey)->checksums().values(), expected);
    // The manager belongs to the fixture and outlives this test body, while the callback refers to
    // a local counter, so the listener has to go before the scope ends.
    manager->symbologyManager().removeListener(listener.id);
}

TEST_F(SettingsApplication, ExtendedBlurrySearchByFocusCameraAndDirection) {
    struct Case {
        bool lowEnd;
        BcFocusMode focus;
        KbDeviceProperties::Camera camera;
        BcCodeDirection direction;
        bool expected;
    };
    using C = KbDeviceProperties::Camera;
    // Off low-end devices fixed focus is enough. With auto focus the direction decides: horizontal
    // and none turn the search on, leftToRight and bottomToTop do not. On a low-end device the
    // back camera rules it out even with fixed focus, whereas the front camera does not.
    const std::vector<Case> cases = {
        {false, BcFocusMode::fixed, C::BackFacing, BcCodeDirection::leftToRight, true},
        {false, BcFocusMode::autoFocus, C::BackFacing, BcCodeDirection::leftToRight, false},
        {false, BcFocusMode::autoFocus, C::BackFacing, BcCodeDirection::horizontal, true},
        {false, BcFocusMode::autoFocus, C::BackFacing, BcCodeDirection::none, true},
        {false, BcFocusMode::autoFocus, C::BackFacing, BcCodeDirection::bottomToTop, false},
        {true, BcFocusMode::fixed, C::BackFacing, BcCodeDirection::leftToRight, false},
        {true, BcFocusMode::fixed, C::FrontFacing, BcCodeDirection::leftToRight, true},
        {true, BcFocusMode::autoFocus, C::FrontFacing, BcCodeDirection::vertical, true},
    };
    for (const Case& c : cases) {
        // Camera, focus and direction are set before the build because the decision is read
        // straight after it.
        device->setCamera(c.camera);
        settings->setFocusMode(c.focus);
        settings->setCodeDirectionHint(c.direction);
        buildWithSettings(c.lowEnd);
        EXPECT_EQ(manager->extendedBlurrySearch(), c.expected);
        // The manager's own answer is there after the build; the symbology manager is checked once
        // a frame has run.
        frame();
        EXPECT_EQ(manager->symbologyManager().extendedBlurrySearch(), c.expected);
    }
}

TEST(EngineProperties, AbsentGivesTheDefaultUnclampedPresentIsClamped) {
    const BcBarcodeScannerSettings::Properties properties = {{"a", 50}, {"b", 0}, {"c", -3}};
    // The stored 50 is cut to 10 and -3 is raised to 0, but the default -7 comes back as it is,
    // although it lies below the minimum.
    EXPECT_EQ(readIntProperty(properties, "a", 1, 0, 10), 10);
    EXPECT_EQ(readIntProperty(properties, "c", 1, 0, 10), 0);
    EXPECT_EQ(readIntProperty(properties, "missing", -7, 0, 10), -7);
    // In these first two calls the default is the opposite of the expected result, so a reader
    // that ignored the stored entry would fail.
    EXPECT_TRUE(readBoolProperty(properties, "c", false));
    EXPECT_FALSE(readBoolProperty(properties, "b", true));
    EXPECT_TRUE(readBoolProperty(properties, "missing", true));
}

}  // namespace
