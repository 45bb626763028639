/*
 * Copies feature vectors between std::vector and dlib's matrix types, one element at a time or by
 * range. The functions for lists of samples call the single-vector ones and keep the order of the
 * samples. The length check stands apart: no conversion calls it, so callers run it themselves
 * before handing samples to dlib code that needs equal lengths.
 */
#include "imaging/KbDlibVectors.h"

#include <stdexcept>
#include <string>

KbDlibVector kbToDlibVector(const std::vector<float>& values) {
    // dlib indexes with signed long, hence the casts here and in the loop.
    KbDlibVector vector(static_cast<long>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        vector(static_cast<long>(i)) = values[i];
    return vector;
}

std::vector<KbDlibVector> kbToDlibVectors(const std::vector<std::vector<float>>& samples) {
    std::vector<KbDlibVector> vectors;
    vectors.reserve(samples.size());
    for (const std::vector<float>& sample : samples)
        vectors.push_back(kbToDlibVector(sample));
    return vectors;
}

std::vector<float> kbFromDlibVector(const dlib::matrix<float>& matrix) {
    std::vector<float> values;
    values.reserve(static_cast<size_t>(matrix.size()));
    // A 2 x 3 matrix gives (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
    for (long r = 0; r < matrix.nr(); ++r)
        for (long c = 0; c < matrix.nc(); ++c)
            values.push_back(matrix(r, c));
    return values;
}

std::vector<float> kbFromDlibVector(const KbDlibVector& vector) {
    return std::vector<float>(vector.begin(), vector.end());
}

std::vector<std::vector<float>> kbFromDlibVectors(const std::vector<KbDlibVector>& vectors) {
    std::vector<std::vector<float>> samples;
    samples.reserve(vectors.size());
    for (const KbDlibVector& vector : vectors)
        samples.push_back(kbFromDlibVector(vector));
    return samples;
}

void kbRequireSamplesOfOneLength(const std::vector<std::vector<float>>& samples, const char* operation) {
    // An empty first sample is refused as well, so equal lengths of zero do not pass.
    if (samples.empty() || samples.front().empty())
        throw std::invalid_argument(std::string(operation) + ": no samples");
    for (const std::vector<float>& sample : samples)
        if (sample.size() != samples.front().size())
            throw std::invalid_argument(std::string(operation) + ": samples of different lengths");
}
