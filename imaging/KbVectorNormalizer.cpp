/*
 * Wraps dlib's feature normaliser in a private Model that is either learned by train() or read
 * from a stream. Both normalize() overloads check sample lengths against the learned one before
 * converting to dlib vectors and back, so they throw until one of the two has happened.
 */
#include "imaging/KbVectorNormalizer.h"

#include "imaging/KbDlibVectors.h"
#include "imaging/KbModelFiles.h"

#include <dlib/statistics.h>

#include <stdexcept>

struct KbVectorNormalizer::Model {
    dlib::vector_normalizer<KbDlibVector> normalizer;

    // A length of 0 means nothing has been learned, and is refused even for an empty sample, which
    // would otherwise match.
    void requireLength(const std::vector<float>& sample) const {
        if (normalizer.in_vector_size() == 0 || static_cast<long>(sample.size()) != normalizer.in_vector_size())
            throw std::invalid_argument("normalisation: sample length differs from the learned one");
    }
};

KbVectorNormalizer::KbVectorNormalizer() : model_(std::make_unique<Model>()) {}

// Delegating first ensures that a Model exists to read into.
KbVectorNormalizer::KbVectorNormalizer(const std::string& path) : KbVectorNormalizer() {
    std::ifstream in = kbOpenModelForReading(path);
    dlib::deserialize(model_->normalizer, in);
}

KbVectorNormalizer::KbVectorNormalizer(std::istream& in) : KbVectorNormalizer() {
    dlib::deserialize(model_->normalizer, in);
}

KbVectorNormalizer::KbVectorNormalizer(KbVectorNormalizer&&) noexcept = default;
KbVectorNormalizer& KbVectorNormalizer::operator=(KbVectorNormalizer&&) noexcept = default;
KbVectorNormalizer::~KbVectorNormalizer() = default;

void KbVectorNormalizer::train(const std::vector<std::vector<float>>& samples) {
    kbRequireSamplesOfOneLength(samples, "normaliser training");
    // Starts from a new Model only after the samples passed the check, so refused samples leave
    // the earlier scales in place.
    model_ = std::make_unique<Model>();
    model_->normalizer.train(kbToDlibVectors(samples));
}

void KbVectorNormalizer::normalize(std::vector<std::vector<float>>& samples) const {
    // A separate pass before any change, so that one bad sample cannot leave the batch half
    // normalised.
    for (const std::vector<float>& sample : samples)
        model_->requireLength(sample);
    for (std::vector<float>& sample : samples)
        sample = kbFromDlibVector(KbDlibVector(model_->normalizer(kbToDlibVector(sample))));
}

void KbVectorNormalizer::normalize(std::vector<float>& sample) const {
    model_->requireLength(sample);
    sample = kbFromDlibVector(KbDlibVector(model_->normalizer(kbToDlibVector(sample))));
}

void KbVectorNormalizer::save(const std::string& path) const {
    std::ofstream out = kbOpenModelForWriting(path);
    dlib::serialize(model_->normalizer, out);
    kbFinishModelFile(out, path);
}
