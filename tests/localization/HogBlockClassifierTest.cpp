/*
 * Checks the path from a picture to a verdict on one cell. The picture becomes a grid of HOG
 * cells, the block descriptor sums the 5 x 5 cells around a position into 12 values, and the
 * classifier turns these into a class, or into no value when it cannot answer. The descriptor
 * needs its grid set before it computes. Training runs on synthetic vectors, so those checks need
 * no picture.
 */
#include "localization/BcHogBlockClassifier.h"

#include "localization/BarcodeLocalizationFixture.h"

#include "base/TemporaryDirectory.h"

#include "imaging/KbComputeGradientAngles.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbExtractHOGLight.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each step fills the input of the next: gradients, then angles, then cells. Both calls take gy
// before gx; the two share a type, so a swap would still compile.
KbDescriptorHog gridOf(const KbIImage& image) {
    auto gy = std::make_shared<KbImageGray8S>(image.width(), image.height());
    auto gx = std::make_shared<KbImageGray8S>(image.width(), image.height());
    KbComputeGradients(&image, gy.get(), gx.get()).run();
    KbDescriptorGradient gradients;
    KbComputeGradientAngles(gy, gx, &gradients).run();
    KbDescriptorHog grid;
    KbExtractHOGLight(&gradients, 10, 8, &grid, 1).run();
    return grid;
}

TEST(HogBlockDescriptor, SumsTheFeaturesOfTheFiveByFiveCellsAround) {
    KbDescriptorHog grid(11, 1, 1);
    grid.layout = KbHogLayout::Interleaved;
    for (uint64_t k = 0; k < 11; ++k)
        grid.value(0, k) = 0.0f;
    const BcHogBlockClassifier pair = bcCreateHogBlockClassifier();
    pair.blockDescriptor->setGrid(&grid);
    // An empty cell is ten zeros, magnitude 0 and entropy 1; a grid of one cell counts it 25 times.
    std::vector<float> expected(12, 0.0f);
    // Sums of 0 and 1 are exact in float, so the vectors can be compared without a tolerance.
    expected[11] = 25.0f;
    EXPECT_EQ(pair.blockDescriptor->compute(0, 0), expected);
    EXPECT_EQ(pair.blockDescriptor->name(), "area_sum_radius-2-separate_magnitude");
    // With both flags set the name gains both suffixes, with neither it gains none; the factory's
    // descriptor has only the first.
    EXPECT_EQ((BcHogBlockDescriptorAreaSum<2>(true, true).name()), "area_sum_radius-2-separate_magnitude-max_to_front");
    EXPECT_EQ((BcHogBlockDescriptorAreaSum<2>(false, false).name()), "area_sum_radius-2");
}

TEST(VectorClassifier, RefusesFeaturesOfAnotherLengthWithoutAWord) {
    const BcHogBlockClassifier pair = bcCreateHogBlockClassifierWithModel();
    testing::internal::CaptureStdout();
    // The model takes 12 features: 22 are too many and 11 one too few.
    EXPECT_FALSE(pair.classifier->classify(std::vector<float>(22, 0.0f)).has_value());
    EXPECT_FALSE(pair.classifier->addSample(std::vector<float>(11, 0.0f), true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pair.classifier->sampleCount(true), 0u);
}

TEST(VectorClassifier, TheShippedModelTellsADenseTextureFromAPlainPage) {
    const BcHogBlockClassifier pair = bcCreateHogBlockClassifierWithModel();
    const locfixture::Frame dense = locfixture::noisePatchFrame({160, 160}, 150, 3);
    const KbDescriptorHog grid = gridOf(*dense.image);
    pair.blockDescriptor->setGrid(&grid);
    // At 8 pixels a cell, cell (20, 20) begins at pixel (160, 160), the patch's position, and cell
    // (100, 60) at (800, 480), far from it.
    const auto inside = pair.classifier->classify(pair.blockDescriptor->compute(20, 20));
    const auto outside = pair.classifier->classify(pair.blockDescriptor->compute(100, 60));
    ASSERT_TRUE(inside && outside);
    EXPECT_TRUE(inside->first) << inside->second;
    EXPECT_FALSE(outside->first) << outside->second;
}

TEST(VectorClassifier, TrainsSavesLoadsAndClones) {
    std::unique_ptr<BcIVectorClassifier> classifier = bcCreateVectorClassifierSvm<12>();
    EXPECT_FALSE(classifier->train({1.0f, 0.001f}, nullptr));
    for (int i = 0; i < 20; ++i) {
        // Positives run from 1.00 to 1.19 and negatives mirror them, so 1.05 and -1.05 below fall
        // well inside their classes.
        std::vector<float> positive(12, 1.0f + 0.01f * static_cast<float>(i));
        std::vector<float> negative(12, -1.0f - 0.01f * static_cast<float>(i));
        classifier->addSample(positive, true);
        classifier->addSample(negative, false);
    }
    const std::unique_ptr<BcIVectorClassifier> copy = classifier->clone();
    copy->clear();
    EXPECT_EQ(classifier->sampleCount(true), 20u);
    ASSERT_TRUE(classifier->train({1.0f, 0.001f}, nullptr));
    EXPECT_TRUE(classifier->classify(std::vector<float>(12, 1.05f))->first);
    EXPECT_FALSE(classifier->classify(std::vector<float>(12, -1.05f))->first);

    const TemporaryDirectory directory;
    const std::string path = (std::filesystem::path(directory.path()) / "block_model.dat").string();
    // Keeps what save may print out of the test log; the text is not checked.
    testing::internal::CaptureStdout();
    classifier->save(path);
    testing::internal::GetCapturedStdout();
    std::unique_ptr<BcIVectorClassifier> loaded = bcCreateVectorClassifierSvm<12>();
    loaded->load("");
    EXPECT_FALSE(loaded->classify(std::vector<float>(12, 1.05f)).has_value());
    loaded->load(path);
    EXPECT_TRUE(loaded->classify(std::vector<float>(12, 1.05f))->first);
}

}  // namespace
