#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A linear discriminant projection of feature vectors onto one value, trained by
// dlib from samples of two classes and kept as the files LDA_X.dat (transform)
// and LDA_mean.dat (projected mean) of a directory. File errors throw dlib's
// serialization_error.
class KbLdaProjection {
public:
    KbLdaProjection();
    // Reads both files of the directory.
    explicit KbLdaProjection(const std::string& directory);
    ~KbLdaProjection();

    // Sample i belongs to class 1 when labels[i] > 0, else to class 0. Throws
    // std::invalid_argument for no samples, samples of different lengths, a label
    // count other than the sample count, or labels of one class only.
    void train(const std::vector<std::vector<float>>& samples, const std::vector<float>& labels);
    // One value per sample: the first transform row times the sample, minus the
    // mean. Throws std::invalid_argument for samples of another length than the
    // trained one.
    std::vector<float> project(const std::vector<std::vector<float>>& samples) const;
    void save(const std::string& directory) const;

    uint64_t ldaDimensions = 1;
    uint64_t extraPcaDimensions = 0;

private:
    struct Model;
    std::unique_ptr<Model> model_;
};
