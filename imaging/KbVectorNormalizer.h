#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

// Scales every feature to zero mean and unit variance, with dlib's
// vector_normalizer learned from samples; saved and read in dlib's serialisation
// (file errors throw dlib's serialization_error).
class KbVectorNormalizer {
public:
    KbVectorNormalizer();
    explicit KbVectorNormalizer(const std::string& path);
    explicit KbVectorNormalizer(std::istream& in);
    KbVectorNormalizer(KbVectorNormalizer&&) noexcept;
    KbVectorNormalizer& operator=(KbVectorNormalizer&&) noexcept;
    ~KbVectorNormalizer();

    // Learns the means and scales anew. Throws std::invalid_argument for no
    // samples or samples of different lengths.
    void train(const std::vector<std::vector<float>>& samples);
    // Replace samples by their normalised form. Throw std::invalid_argument for
    // a sample of another length than the learned one (nothing is changed then).
    void normalize(std::vector<std::vector<float>>& samples) const;
    void normalize(std::vector<float>& sample) const;
    void save(const std::string& path) const;

private:
    struct Model;
    std::unique_ptr<Model> model_;
};
