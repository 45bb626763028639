#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

// A two-class support vector classifier with a radial basis kernel, trained by
// dlib with penalty c and kernel width gamma; its decision function is saved
// and read in dlib's serialisation (file errors throw dlib's serialization_error).
class KbSvmClassifier {
public:
    // A fresh model to train with the given penalty and kernel width.
    KbSvmClassifier(float c, float gamma);
    // A trained decision function read back; c and gamma are then -1 until the
    // caller sets them with setTraining.
    explicit KbSvmClassifier(const std::string& path);
    explicit KbSvmClassifier(std::istream& in);
    KbSvmClassifier(KbSvmClassifier&&) noexcept;
    KbSvmClassifier& operator=(KbSvmClassifier&&) noexcept;
    ~KbSvmClassifier();

    // Labels above 0 are the positive class. Throws std::invalid_argument for
    // no samples, samples of different lengths, a label count other than the
    // sample count, labels of one class only, or a c or gamma that is not positive.
    void train(const std::vector<std::vector<float>>& samples, const std::vector<float>& labels);
    // Positive values mean the positive class. Throws std::invalid_argument for
    // a sample of another length than the support vectors'.
    std::vector<float> decisionValues(const std::vector<std::vector<float>>& samples) const;
    float decisionValue(const std::vector<float>& sample) const;
    void save(const std::string& path) const;
    void save(std::ostream& out) const;

    // The settings the next training uses.
    void setTraining(float c, float gamma);
    float gamma() const;
    float c() const;

private:
    struct Model;
    std::unique_ptr<Model> model_;
    float c_;
    float gamma_;
};
