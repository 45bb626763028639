/*
 * Trains and evaluates a two-class dlib SVM held in a private Model, which pairs the trainer with
 * the decision function it produces. train() checks its input, passes the stored penalty and
 * kernel width to the trainer and replaces the function; scoring and saving read the function
 * alone. Reading a saved model fills the function but leaves the stored settings at -1, so scoring
 * works at once while train() throws until setTraining() has supplied positive values.
 */
#include "imaging/KbSvmClassifier.h"

#include "imaging/KbDlibVectors.h"
#include "imaging/KbModelFiles.h"

#include <dlib/svm.h>

#include <algorithm>
#include <stdexcept>

namespace {

using Kernel = dlib::radial_basis_kernel<KbDlibVector>;

constexpr float kDefaultGamma = 0.1f;
constexpr float kDefaultC = 1.0f;
constexpr long kCacheSize = 200;
constexpr float kStoppingEpsilon = 0.001f;

}  // namespace

struct KbSvmClassifier::Model {
    Model() {
        trainer.set_kernel(Kernel(kDefaultGamma));
        trainer.set_c(kDefaultC);
        trainer.set_cache_size(kCacheSize);
        trainer.set_epsilon(kStoppingEpsilon);
        // The kernel is set here as well as in the trainer, because the function is a separate
        // object that gets the trainer's kernel only with the result of a training.
        function.kernel_function = Kernel(kDefaultGamma);
    }

    dlib::decision_function<Kernel> function;
    dlib::svm_c_trainer<Kernel> trainer;
};

KbSvmClassifier::KbSvmClassifier(float c, float gamma) : model_(std::make_unique<Model>()), c_(c), gamma_(gamma) {}

KbSvmClassifier::KbSvmClassifier(const std::string& path) : model_(std::make_unique<Model>()), c_(-1), gamma_(-1) {
    std::ifstream in = kbOpenModelForReading(path);
    dlib::deserialize(model_->function, in);
}

KbSvmClassifier::KbSvmClassifier(std::istream& in) : model_(std::make_unique<Model>()), c_(-1), gamma_(-1) {
    dlib::deserialize(model_->function, in);
}

// The moves and the destructor are defaulted here, where Model is complete; unique_ptr could not
// destroy the incomplete type the header declares.
KbSvmClassifier::KbSvmClassifier(KbSvmClassifier&&) noexcept = default;
KbSvmClassifier& KbSvmClassifier::operator=(KbSvmClassifier&&) noexcept = default;
KbSvmClassifier::~KbSvmClassifier() = default;

void KbSvmClassifier::setTraining(float c, float gamma) {
    c_ = c;
    gamma_ = gamma;
}

void KbSvmClassifier::train(const std::vector<std::vector<float>>& samples, const std::vector<float>& labels) {
    kbRequireSamplesOfOneLength(samples, "SVM training");
    if (labels.size() != samples.size())
        throw std::invalid_argument("SVM training: one label per sample needed");
    // Zero counts as negative, so labels {0, 2, -3} become {-1, 1, -1} below.
    const auto positive = [](float label) { return label > 0; };
    if (std::all_of(labels.begin(), labels.end(), positive) || std::none_of(labels.begin(), labels.end(), positive))
        throw std::invalid_argument("SVM training: samples of two classes needed");
    // Written as negated comparisons so that NaN is refused too, along with the -1 of a model that
    // was read back.
    if (!(c_ > 0) || !(gamma_ > 0))
        throw std::invalid_argument("SVM training: c and gamma must be positive");

    std::vector<float> classes(labels.size());
    std::transform(labels.begin(), labels.end(), classes.begin(), [&](float l) { return positive(l) ? 1.0f : -1.0f; });
    model_->trainer.set_c(c_);
    model_->trainer.set_kernel(Kernel(gamma_));
    // The old function is replaced only once training has returned; if it throws, the previous one
    // stays in use.
    model_->function = model_->trainer.train(kbToDlibVectors(samples), classes);
}

float KbSvmClassifier::decisionValue(const std::vector<float>& sample) const {
    const dlib::decision_function<Kernel>& function = model_->function;
    // Without support vectors there is no element 0 to compare with, so the length check is
    // skipped.
    if (function.basis_vectors.size() > 0 && function.basis_vectors(0).size() != static_cast<long>(sample.size()))
        throw std::invalid_argument("SVM decision: sample length differs from the support vectors'");
    return function(kbToDlibVector(sample));
}

std::vector<float> KbSvmClassifier::decisionValues(const std::vector<std::vector<float>>& samples) const {
    std::vector<float> values;
    values.reserve(samples.size());
    for (const std::vector<float>& sample : samples)
        values.push_back(decisionValue(sample));
    return values;
}

void KbSvmClassifier::save(const std::string& path) const {
    std::ofstream out = kbOpenModelForWriting(path);
    save(out);
    kbFinishModelFile(out, path);
}

void KbSvmClassifier::save(std::ostream& out) const { dlib::serialize(model_->function, out); }

float KbSvmClassifier::gamma() const { return model_->trainer.get_kernel().gamma; }

float KbSvmClassifier::c() const { return model_->trainer.get_c_class1(); }
