/*
 * Learns a linear projection that separates two classes and applies it to feature vectors. A model
 * comes either from train or from the two files read by the constructor; project then uses it and
 * save writes it in the form the constructor reads. All of them share the transform and mean held
 * in Model.
 */
#include "imaging/KbLdaProjection.h"

#include "imaging/KbDlibVectors.h"
#include "imaging/KbModelFiles.h"

#include <dlib/serialize.h>
#include <dlib/statistics/lda.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

const char* const kTransformFile = "/LDA_X.dat";
const char* const kMeanFile = "/LDA_mean.dat";

}  // namespace

// Defined here so that the dlib types stay out of the header.
struct KbLdaProjection::Model {
    dlib::matrix<float> transform;
    dlib::matrix<float, 0, 1> mean;
};

KbLdaProjection::KbLdaProjection() : model_(std::make_unique<Model>()) {}

// Delegating first creates the Model that the files are read into.
KbLdaProjection::KbLdaProjection(const std::string& directory) : KbLdaProjection() {
    std::ifstream transform = kbOpenModelForReading(directory + kTransformFile);
    dlib::deserialize(model_->transform, transform);
    std::ifstream mean = kbOpenModelForReading(directory + kMeanFile);
    dlib::deserialize(model_->mean, mean);
}

// Defaulted here, where Model is complete, as the unique_ptr needs to delete it.
KbLdaProjection::~KbLdaProjection() = default;

void KbLdaProjection::train(const std::vector<std::vector<float>>& samples, const std::vector<float>& labels) {
    kbRequireSamplesOfOneLength(samples, "LDA training");
    if (labels.size() != samples.size())
        throw std::invalid_argument("LDA training: one label per sample needed");
    // The second test is written !(l > 0), matching the assignment of classes below, so a NaN
    // label counts as class 0 in both.
    const bool bothClasses = std::any_of(labels.begin(), labels.end(), [](float l) { return l > 0; }) &&
                             std::any_of(labels.begin(), labels.end(), [](float l) { return !(l > 0); });
    if (!bothClasses)
        throw std::invalid_argument("LDA training: samples of two classes needed");
    if (ldaDimensions == 0)
        throw std::invalid_argument("LDA training: no output dimension");

    dlib::matrix<float> rows(static_cast<long>(samples.size()), static_cast<long>(samples.front().size()));
    std::vector<unsigned long> classes(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        for (size_t k = 0; k < samples[i].size(); ++k)
            rows(static_cast<long>(i), static_cast<long>(k)) = samples[i][k];
        classes[i] = labels[i] > 0 ? 1 : 0;
    }
    dlib::matrix<float, 0, 1> mean;
    // dlib replaces rows, the samples on entry, with the transform. The model is assigned only
    // afterwards, so an exception here keeps the former one.
    dlib::compute_lda_transform(rows, mean, classes, ldaDimensions, extraPcaDimensions);
    model_->transform = rows;
    model_->mean = mean;
}

std::vector<float> KbLdaProjection::project(const std::vector<std::vector<float>>& samples) const {
    const dlib::matrix<float>& transform = model_->transform;
    std::vector<float> values;
    values.reserve(samples.size());
    for (const std::vector<float>& sample : samples) {
        // An untrained model has no rows, so it throws here before row 0 is read.
        if (transform.nr() == 0 || static_cast<long>(sample.size()) != transform.nc())
            throw std::invalid_argument("LDA projection: sample length differs from the trained one");
        // With transform row (2, 1), mean 5 and sample (3, 4), the value is 6 + 4 - 5 = 5.
        float value = 0.0f;
        for (long k = 0; k < transform.nc(); ++k)
            value += transform(0, k) * sample[static_cast<size_t>(k)];
        for (const float m : model_->mean)
            value -= m;
        values.push_back(value);
    }
    return values;
}

void KbLdaProjection::save(const std::string& directory) const {
    std::ofstream transform = kbOpenModelForWriting(directory + kTransformFile);
    dlib::serialize(model_->transform, transform);
    std::ofstream mean = kbOpenModelForWriting(directory + kMeanFile);
    dlib::serialize(model_->mean, mean);
    // Flushing brings out write errors still hidden in the stream's buffer.
    kbFinishModelFile(transform, directory + kTransformFile);
    kbFinishModelFile(mean, directory + kMeanFile);
}
