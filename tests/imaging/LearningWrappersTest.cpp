/*
 * Trains a projection, a normaliser and a classifier on two well separated clusters and checks
 * what they do with samples. Each one is then saved and loaded again, and the copy must give
 * exactly the same numbers as the original. Wrong feature counts, unusable training sets and
 * unreadable files must raise exceptions. Data comes from fixed seeds, and files go into a
 * temporary directory owned by the fixture.
 */
#include "imaging/KbLdaProjection.h"
#include "imaging/KbSvmClassifier.h"
#include "imaging/KbVectorNormalizer.h"

#include "base/TemporaryDirectory.h"

#include <dlib/serialize.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

// Two clusters in 3 features: positives around (2, 0, 1), negatives around (-1, 1, 0).
struct Samples {
    std::vector<std::vector<float>> features;
    std::vector<float> labels;
};

Samples twoClusters(int perClass, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.4f);
    Samples samples;
    for (int i = 0; i < 2 * perClass; ++i) {
        const bool positive = i % 2 == 0;
        const std::vector<float> centre = positive ? std::vector<float>{2, 0, 1} : std::vector<float>{-1, 1, 0};
        std::vector<float> sample;
        for (const float c : centre)
            sample.push_back(c + noise(random));
        samples.features.push_back(sample);
        samples.labels.push_back(positive ? 1.0f : -1.0f);
    }
    return samples;
}

// A directory of its own per test process: test programs of several builds can run at once.
class LearningFiles : public testing::Test {
protected:
    // This has to be declared before directory, which is initialised from its path.
    TemporaryDirectory temporary;
    const std::filesystem::path directory{temporary.path()};
};

}  // namespace

TEST_F(LearningFiles, LdaSeparatesTheClassesAndSurvivesSaving) {
    const Samples training = twoClusters(30, 1);
    KbLdaProjection lda;
    lda.train(training.features, training.labels);
    // Another seed gives samples that were not used for training.
    const Samples test = twoClusters(20, 2);
    const std::vector<float> projected = lda.project(test.features);
    float lowestPositive = 1e9f, highestPositive = -1e9f, lowestNegative = 1e9f, highestNegative = -1e9f;
    for (size_t i = 0; i < projected.size(); ++i) {
        // The references select the pair of extremes for the sample's class, so one pass finds the
        // range of both classes.
        float& low = test.labels[i] > 0 ? lowestPositive : lowestNegative;
        float& high = test.labels[i] > 0 ? highestPositive : highestNegative;
        low = std::min(low, projected[i]);
        high = std::max(high, projected[i]);
    }
    // The sign of a discriminant axis is arbitrary, so either class may come out on top. What
    // matters is that the two ranges do not overlap.
    EXPECT_TRUE(highestPositive < lowestNegative || highestNegative < lowestPositive);

    // The projection is saved to a directory, not to a single file as the other two are.
    lda.save(directory.string());
    EXPECT_EQ(KbLdaProjection(directory.string()).project(test.features), projected);

    EXPECT_THROW(KbLdaProjection(directory.string() + "/missing"), dlib::serialization_error);
    // The model was trained on 3 features and must refuse a sample of 2.
    EXPECT_THROW(lda.project({{1.0f, 2.0f}}), std::invalid_argument);
    KbLdaProjection oneClass;
    // Separation needs two classes. The next calls cover samples of unequal length and projecting
    // before any training.
    EXPECT_THROW(oneClass.train(training.features, std::vector<float>(training.labels.size(), 1.0f)),
                 std::invalid_argument);
    EXPECT_THROW(oneClass.train({{1, 2}, {3}}, {1, -1}), std::invalid_argument);
    EXPECT_THROW(KbLdaProjection().project({{1.0f}}), std::invalid_argument);
}

TEST_F(LearningFiles, NormaliserGivesZeroMeanUnitVarianceAndSurvivesSaving) {
    Samples samples = twoClusters(40, 3);
    KbVectorNormalizer normalizer;
    normalizer.train(samples.features);
    std::vector<std::vector<float>> normalized = samples.features;
    normalizer.normalize(normalized);
    for (size_t k = 0; k < 3; ++k) {
        float sum = 0, squares = 0;
        for (const std::vector<float>& sample : normalized) {
            sum += sample[k];
            squares += sample[k] * sample[k];
        }
        const float n = static_cast<float>(normalized.size());
        EXPECT_NEAR(sum / n, 0.0f, 1e-4f) << k;
        // Scaling by the sample deviation divides by n - 1, so for 80 samples the mean square is
        // 79 / 80 = 0.9875, within the tolerance.
        EXPECT_NEAR(squares / n, 1.0f, 0.05f) << k;  // dlib scales by the sample deviation
    }

    const std::string path = (directory / "normalizer.dat").string();
    normalizer.save(path);
    std::vector<float> one = samples.features[5];
    // A single vector and a batch must give bit-identical results, here through the loaded copy.
    KbVectorNormalizer(path).normalize(one);
    EXPECT_EQ(one, normalized[5]);
    std::ostringstream bytes;
    {
        // Binary mode keeps the bytes as they were written, and the block closes the file before
        // the copy is used.
        std::ifstream in(path, std::ios::binary);
        bytes << in.rdbuf();
    }
    std::istringstream stream(bytes.str());
    KbVectorNormalizer fromStream(stream);
    one = samples.features[7];
    fromStream.normalize(one);
    EXPECT_EQ(one, normalized[7]);

    // The first sample is valid and the second is not. Lengths must be checked before anything is
    // changed, or the caller would be left with a half-normalised batch.
    std::vector<std::vector<float>> mixed = {samples.features[0], {1.0f}};
    EXPECT_THROW(normalizer.normalize(mixed), std::invalid_argument);
    EXPECT_EQ(mixed[0], samples.features[0]);
    EXPECT_THROW(KbVectorNormalizer().train({}), std::invalid_argument);
    EXPECT_THROW(KbVectorNormalizer((directory / "missing.dat").string()), dlib::serialization_error);
}

TEST_F(LearningFiles, SvmClassifiesAndSurvivesSaving) {
    // The values given here take effect in train. Until then gamma and c report the defaults 0.1
    // and 1.
    KbSvmClassifier fresh(5.0f, 0.5f);
    EXPECT_FLOAT_EQ(fresh.gamma(), 0.1f);
    EXPECT_FLOAT_EQ(fresh.c(), 1.0f);

    const Samples training = twoClusters(30, 4);
    KbSvmClassifier svm(5.0f, 0.5f);
    svm.train(training.features, training.labels);
    EXPECT_FLOAT_EQ(svm.gamma(), 0.5f);
    EXPECT_FLOAT_EQ(svm.c(), 5.0f);
    const Samples test = twoClusters(20, 5);
    const std::vector<float> values = svm.decisionValues(test.features);
    // The sign of the decision value is the predicted class.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i] > 0, test.labels[i] > 0) << i;

    const std::string path = (directory / "svm.dat").string();
    svm.save(path);
    KbSvmClassifier loaded(path);
    EXPECT_EQ(loaded.decisionValues(test.features), values);
    std::stringstream stream;
    svm.save(stream);
    EXPECT_EQ(KbSvmClassifier(stream).decisionValue(test.features[3]), values[3]);

    EXPECT_THROW(loaded.train(training.features, training.labels), std::invalid_argument);  // c, gamma -1
    // A loaded model can classify but does not bring its training parameters along, so they must
    // be set before it is trained again. The same data and parameters then reproduce the values
    // exactly.
    loaded.setTraining(5.0f, 0.5f);
    loaded.train(training.features, training.labels);
    EXPECT_EQ(loaded.decisionValues(test.features), values);

    EXPECT_THROW(svm.decisionValue({1.0f}), std::invalid_argument);
    EXPECT_THROW(svm.train(training.features, std::vector<float>(training.labels.size(), -1.0f)),
                 std::invalid_argument);
    EXPECT_THROW(KbSvmClassifier((directory / "missing.dat").string()), dlib::serialization_error);
    std::istringstream garbage("not a model");
    // The braces matter: with parentheses the statement would declare a new variable named garbage
    // instead of reading from the stream.
    EXPECT_THROW(KbSvmClassifier{garbage}, dlib::serialization_error);
}
