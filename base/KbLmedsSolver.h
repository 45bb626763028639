#pragma once

#include "base/KbNumeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <span>
#include <vector>

// Least-median-of-squares search for a model that fits data with gross
// outliers: minimal models are fitted to samples of the data, the one whose
// median residual is least wins, and the model is then refined over the
// inliers that its median implies. Small data sets are enumerated subset by
// subset; larger ones are sampled at random for a fixed number of trials.
// The sampling decision is cached per data count, so a solver is reused.
template <typename Data, typename Model>
class KbLmedsSolver {
public:
    virtual ~KbLmedsSolver() = default;

    // One residual per data record, in data order; residuals is cleared first.
    virtual bool residuals(std::span<const Data> data, const Model& model, std::vector<float>& residuals) const = 0;
    // The model through the records the sample lists; false for a degenerate sample.
    virtual bool fitMinimal(std::span<const Data> data, std::span<const uint32_t> sample, Model& model) const = 0;
    virtual bool refine(std::span<const Data> data, std::span<const uint32_t> inliers, Model& model) const = 0;

    // On success model holds the result and inliers the inlier indices in
    // increasing order. On failure model is not to be used.
    bool solve(std::span<const Data> data, Model& model, std::vector<uint32_t>& inliers) {
        const uint64_t count = data.size();
        if (count < sampleSize_)
            return false;
        if (count != lastCount_) {
            const uint64_t subsets = kbBinomial(count, sampleSize_);
            randomSampling_ = iterations_ < subsets;
            if (!randomSampling_)
                combinations_ = static_cast<uint32_t>(subsets);
            lastCount_ = count;
        }
        const uint32_t trials = randomSampling_ ? iterations_ : combinations_;
        if (trials == 0)
            return false;

        constexpr float kNone = std::numeric_limits<float>::max();
        float best = kNone;
        std::vector<uint32_t> sample;
        std::vector<float> trialResiduals;
        for (uint32_t trial = 0; trial < trials; ++trial) {
            drawSample(data, sample);
            Model candidate;
            if (!fitMinimal(data, sample, candidate))
                continue;
            if (!residuals(data, candidate, trialResiduals))
                return false;
            const float median = medianOf(trialResiduals);
            if (best > median) {
                best = median;
                model = candidate;
            }
        }
        if (best == kNone)
            return false;
        if (!selectInliers(data, model, inliers, best))
            return false;
        return refine(data, inliers, model);
    }

    // Random mode: sampleSize distinct indices in draw order. Enumeration mode:
    // the next subset in colexicographic order, starting from 0 ... k-1 when
    // the sample is empty.
    void drawSample(std::span<const Data> data, std::vector<uint32_t>& sample) {
        if (randomSampling_) {
            sample.clear();
            const uint64_t count = data.size();
            while (sample.size() < sampleSize_) {
                const auto index = static_cast<uint32_t>(random_() % count);
                if (std::find(sample.begin(), sample.end(), index) == sample.end())
                    sample.push_back(index);
            }
            return;
        }
        if (sample.empty()) {
            sample.resize(sampleSize_);
            std::iota(sample.begin(), sample.end(), 0u);
            return;
        }
        std::size_t i = 0;
        while (i + 1 < sample.size() && sample[i] + 1 >= sample[i + 1])
            ++i;
        ++sample[i];
        for (std::size_t j = 0; j < i; ++j)
            sample[j] = static_cast<uint32_t>(j);
    }

    // Inliers are the records within 2.5 robust standard deviations of the
    // model, the deviation estimated from the median with its small-sample
    // correction (residuals are squared, so is the threshold). When fewer than
    // sampleSize records pass, the sampleSize best (and any tied) are taken.
    bool selectInliers(std::span<const Data> data, const Model& model, std::vector<uint32_t>& inliers,
                       float medianResidual) const {
        const uint64_t count = data.size();
        float threshold = std::numeric_limits<float>::max();
        if (count > sampleSize_) {
            const float deviation = std::sqrt(medianResidual) *
                                    (5.0f / static_cast<float>(count - sampleSize_) + 1.0f) * 3.7065f;
            threshold = deviation * deviation;
        }
        std::vector<float> modelResiduals;
        if (!residuals(data, model, modelResiduals))
            return false;
        selectAtMost(modelResiduals, threshold, inliers);
        if (inliers.size() >= sampleSize_ || modelResiduals.size() < sampleSize_)
            return true;
        std::vector<float> sorted = modelResiduals;
        std::nth_element(sorted.begin(), sorted.begin() + (sampleSize_ - 1), sorted.end());
        selectAtMost(modelResiduals, sorted[sampleSize_ - 1], inliers);
        return true;
    }

    uint32_t sampleSize() const { return sampleSize_; }
    bool randomSampling() const { return randomSampling_; }
    uint32_t iterations() const { return iterations_; }
    uint32_t combinations() const { return combinations_; }

protected:
    // The number of random trials that draw at least one outlier-free sample
    // with the given probability, when the given share of the data are outliers.
    KbLmedsSolver(uint32_t sampleSize, float outlierRatio, float successProbability)
        : sampleSize_(std::max(sampleSize, 1u)),
          iterations_(trialCount(sampleSize_, outlierRatio, successProbability)) {}

private:
    static uint32_t trialCount(uint32_t sampleSize, float outlierRatio, float successProbability) {
        const float failureLog = std::log(1.0f - successProbability);
        const double cleanSample = std::pow(1.0 - static_cast<double>(outlierRatio), sampleSize);
        const float trials = std::ceil(static_cast<float>(failureLog / std::log(1.0 - cleanSample)));
        // At least one trial (no outliers expected gives 0), and no undefined
        // conversion for a count that is infinite or not a number.
        if (!(trials >= 1.0f))
            return 1;
        if (trials >= 4294967296.0f)
            return std::numeric_limits<uint32_t>::max();
        return static_cast<uint32_t>(trials);
    }

    // Reorders values: the middle one is placed, not the whole set sorted.
    static float medianOf(std::vector<float>& values) {
        if (values.empty())
            return std::numeric_limits<float>::infinity();
        const auto middle = values.begin() + values.size() / 2;
        std::nth_element(values.begin(), middle, values.end());
        if (values.size() % 2 == 1)
            return *middle;
        return (*std::max_element(values.begin(), middle) + *middle) * 0.5f;
    }

    static void selectAtMost(const std::vector<float>& values, float limit, std::vector<uint32_t>& indices) {
        indices.clear();
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] <= limit)
                indices.push_back(static_cast<uint32_t>(i));
    }

    uint32_t sampleSize_;
    bool randomSampling_ = true;
    uint32_t iterations_;
    uint32_t combinations_ = 0;
    uint64_t lastCount_ = 0;
    // A fixed seed: the same data give the same trials and the same model in
    // every run, and solvers in different threads share no state.
    std::mt19937 random_{5489u};
};
