/*
 * Decides whether a block of HOG cells belongs to a learned class. A descriptor turns the cells
 * around a position into one feature vector, and a kernel classifier maps that vector to a signed
 * decision value. The classifier either collects samples and is then trained, or loads a stored
 * function; until then it gives no answer. Descriptor and classifier are handed out as a pair
 * because the vector length of the one must equal the fixed dimension of the other.
 */
#include "localization/BcHogBlockClassifier.h"

#include "base/KbBinaryContentWrapper.h"
#include "localization/BcSvmBlockModel.h"

#include <dlib/rand.h>
#include <dlib/svm.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <ostream>

namespace {

// Kernel width and basis size of the trained function.
constexpr double kGamma = 0.1;
// Classifying evaluates the kernel once per basis vector, so this cap also bounds the time spent
// on each block.
constexpr unsigned long kMaxBasisVectors = 400;
// Scales a cell's mean magnitude (0..255) to the size of its normalized bins.
constexpr float kMagnitudeDivisor = 200.0f;

// Entropy of the values taken as shares of their sum, divided by log(n): an even spread gives 1, a
// single peak about 0, and {1, 1, 0, 0} gives 0.5. An empty or nearly zero cell counts as fully
// even. The floor on q keeps log away from zero.
float normalizedEntropy(const float* values, size_t n) {
    float sum = 0.0f;
    for (size_t k = 0; k < n; ++k)
        sum += values[k];
    if (n == 0 || sum < FLT_EPSILON)
        return 1.0f;
    float accumulated = 0.0f;
    for (size_t k = 0; k < n; ++k) {
        const float q = std::max(FLT_EPSILON, values[k] / sum);
        accumulated += q * std::log(q);
    }
    return -accumulated / static_cast<float>(std::log(static_cast<double>(n)));
}

// Keeps raw samples apart from the learned function, so clearing the samples leaves a trained or
// loaded function usable. Vectors of a length other than N are refused, not cut or padded.
template <size_t N>
class VectorClassifierSvm : public BcIVectorClassifier {
public:
    using Sample = dlib::matrix<double, N, 1>;
    using Kernel = dlib::radial_basis_kernel<Sample>;
    using Function = dlib::normalized_function<dlib::decision_function<Kernel>>;

    VectorClassifierSvm() { learned_.function.kernel_function = Kernel(kGamma); }

    size_t featureLength() const override { return N; }
    void clear() override {
        positive_.clear();
        negative_.clear();
    }
    bool addSample(const std::vector<float>& features, bool positive) override {
        if (features.size() != N)
            return false;
        (positive ? positive_ : negative_).push_back(toSample(features));
        return true;
    }
    bool train(const TrainingParameters& parameters, std::ostream* log) override {
        const size_t wantedNegatives =
            static_cast<size_t>(static_cast<double>(positive_.size()) * parameters.negativesPerPositive);
        if (positive_.empty() || (wantedNegatives > 0 && negative_.empty()))
            return false;
        dlib::rand random;
        // Shuffled so that a random part is taken when there are more negatives than wanted. The
        // generator has its default seed, so equal input gives equal order.
        dlib::randomize_samples(negative_, random);
        if (log)
            *log << "positive samples: " << positive_.size() << " negative samples: " << negative_.size() << "\n";
        std::vector<Sample> samples(positive_);
        std::vector<double> labels(positive_.size(), 1.0);
        // Negatives are reused in turn when too few: 100 positives at a ratio of 3 want 300, so
        // 120 negatives are used twice each and the first 60 a third time.
        for (size_t i = 0; i < wantedNegatives; ++i) {
            samples.push_back(negative_[i % negative_.size()]);
            labels.push_back(-1.0);
        }
        dlib::vector_normalizer<Sample> normalizer;
        normalizer.train(samples);
        for (Sample& sample : samples)
            sample = normalizer(sample);
        dlib::krr_trainer<Kernel> trainer;
        trainer.set_kernel(Kernel(kGamma));
        trainer.set_max_basis_size(kMaxBasisVectors);
        trainer.set_lambda(parameters.lambda);
        // The normalizer is stored with the function, since the function was trained on normalized
        // samples. Callers therefore pass raw features to classify.
        learned_.normalizer = normalizer;
        learned_.function = trainer.train(samples, labels);
        if (log)
            *log << "number of basis vectors in the learned function: " << learned_.function.basis_vectors.size()
                 << "\n";
        return true;
    }
    std::optional<std::pair<bool, double>> classify(const std::vector<float>& features) const override {
        if (features.size() != N || learned_.function.basis_vectors.size() == 0)
            return std::nullopt;
        const double decision = learned_(toSample(features));
        // The labels were +1 and -1, so zero is the boundary, and a value of exactly zero counts
        // as positive.
        return std::pair{decision >= 0.0, decision};
    }
    void save(const std::string& path) const override { dlib::serialize(path) << learned_; }
    void load(const std::string& path) override {
        // An empty path keeps the present function.
        if (!path.empty())
            dlib::deserialize(path) >> learned_;
    }
    void loadFromStream(std::istream& input) override { dlib::deserialize(learned_, input); }
    std::unique_ptr<BcIVectorClassifier> clone() const override {
        // The copy takes the collected samples along with the learned function.
        return std::make_unique<VectorClassifierSvm>(*this);
    }
    size_t sampleCount(bool positive) const override { return (positive ? positive_ : negative_).size(); }

private:
    static Sample toSample(const std::vector<float>& features) {
        Sample sample;
        for (size_t i = 0; i < N; ++i)
            sample(static_cast<long>(i)) = features[i];
        return sample;
    }

    std::vector<Sample> positive_;
    std::vector<Sample> negative_;
    Function learned_;
};

}  // namespace

// Must agree with what cellFeature builds: a cell of 10 bins and its magnitude gives 10 + 1 + 1 =
// 12 with separate magnitude, otherwise 11.
size_t BcAbstractHogBlockDescriptor::featureLength(const KbDescriptorHog& grid) const {
    const size_t bins = grid.cellLength > 0 ? static_cast<size_t>(grid.cellLength - 1) : 0;
    return bins + (separateMagnitude_ ? 1 : 0) + 1;
}

// The last value of a cell is its magnitude. It either weights the bins, so that strong cells
// dominate a later sum, or follows them as a value of its own.
std::vector<float> BcAbstractHogBlockDescriptor::cellFeature(size_t x, size_t y) const {
    KbVector<float> values;
    grid_->getCell(x, y, values);
    const float* cell = values.data();
    const size_t n = values.size() - 1;
    const float magnitude = cell[n];
    std::vector<float> feature;
    feature.reserve(n + 2);
    for (size_t k = 0; k < n; ++k)
        feature.push_back(separateMagnitude_ ? cell[k] : cell[k] * magnitude);
    if (maxToFront_ && n > 0) {
        const auto largest = std::max_element(feature.begin(), feature.end());
        // Rotating keeps the cyclic order of the bins, {1, 2, 5, 3} becoming {5, 3, 1, 2}. It must
        // come before the magnitude and entropy are appended, which keep their places at the end.
        std::rotate(feature.begin(), largest, feature.end());
    }
    if (separateMagnitude_)
        feature.push_back(magnitude / kMagnitudeDivisor);
    feature.push_back(normalizedEntropy(feature.data(), n));
    return feature;
}

std::string BcAbstractHogBlockDescriptor::flagsName() const {
    return std::string(separateMagnitude_ ? "-separate_magnitude" : "") + (maxToFront_ ? "-max_to_front" : "");
}

// Adds up the features of the (2R + 1) x (2R + 1) cells around the position, 25 for R = 2,
// starting from the centre cell. Positions outside the grid are clamped to its border, so the
// vector always sums the same number of cells; at a corner of a large enough grid the corner cell
// counts 9 times.
template <int R>
std::vector<float> BcHogBlockDescriptorAreaSum<R>::compute(size_t x, size_t y) const {
    std::vector<float> sum = this->cellFeature(x, y);
    const int maxX = static_cast<int>(this->grid_->cellsX) - 1;
    const int maxY = static_cast<int>(this->grid_->cellsY) - 1;
    for (int dx = -R; dx <= R; ++dx)
        for (int dy = -R; dy <= R; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            const int cx = std::clamp(static_cast<int>(x) + dx, 0, maxX);
            const int cy = std::clamp(static_cast<int>(y) + dy, 0, maxY);
            const std::vector<float> feature = this->cellFeature(static_cast<size_t>(cx), static_cast<size_t>(cy));
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += feature[k];
        }
    return sum;
}

template class BcHogBlockDescriptorAreaSum<2>;

template <size_t N>
std::unique_ptr<BcIVectorClassifier> bcCreateVectorClassifierSvm() {
    return std::make_unique<VectorClassifierSvm<N>>();
}

// The template body is in this source file, so another dimension needs its own instantiation here.
template std::unique_ptr<BcIVectorClassifier> bcCreateVectorClassifierSvm<12>();

BcHogBlockClassifier bcCreateHogBlockClassifier() {
    return {std::make_shared<BcHogBlockDescriptorAreaSum<2>>(true, false), bcCreateVectorClassifierSvm<12>()};
}

BcHogBlockClassifier bcCreateHogBlockClassifierWithModel() {
    BcHogBlockClassifier pair = bcCreateHogBlockClassifier();
    const KbBinaryContentWrapper model(kBcSvmBlockModel, kBcSvmBlockModelSize);
    // Replaces the kernel, normalizer and basis vectors together, so the model must have been
    // saved from a classifier of the same dimension.
    pair.classifier->loadFromStream(model.stream());
    return pair;
}
