#pragma once

#include "imaging/KbDescriptorHog.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Describes the neighbourhood of one cell of a cell grid as one feature vector.
class BcAbstractHogBlockDescriptor {
public:
    BcAbstractHogBlockDescriptor(bool separateMagnitude, bool maxToFront)
        : maxToFront_(maxToFront), separateMagnitude_(separateMagnitude) {}
    virtual ~BcAbstractHogBlockDescriptor() = default;

    // The grid to describe, borrowed until the next call.
    void setGrid(const KbDescriptorHog* grid) { grid_ = grid; }
    virtual std::vector<float> compute(size_t x, size_t y) const = 0;
    virtual std::string name() const = 0;
    // Elements of a feature of a cell of this grid.
    size_t featureLength(const KbDescriptorHog& grid) const;

protected:
    // [bins (or bins x magnitude), magnitude / 200 when kept apart, entropy].
    std::vector<float> cellFeature(size_t x, size_t y) const;
    std::string flagsName() const;

    const KbDescriptorHog* grid_ = nullptr;
    bool maxToFront_;
    bool separateMagnitude_;
};

// The sum of the cell features of the (2R + 1) x (2R + 1) cells around a cell;
// cells beyond the grid repeat its border cells.
template <int R>
class BcHogBlockDescriptorAreaSum : public BcAbstractHogBlockDescriptor {
public:
    using BcAbstractHogBlockDescriptor::BcAbstractHogBlockDescriptor;
    std::vector<float> compute(size_t x, size_t y) const override;
    std::string name() const override { return "area_sum_radius-" + std::to_string(R) + flagsName(); }
};

// A two-class classifier of fixed-length feature vectors with the operations
// that collect samples, train, and keep the trained function.
class BcIVectorClassifier {
public:
    struct TrainingParameters {
        // Negative samples used per positive sample.
        float negativesPerPositive = 1.0f;
        float lambda = 0.0f;
    };

    virtual ~BcIVectorClassifier() = default;
    virtual size_t featureLength() const = 0;
    virtual void clear() = 0;
    // False, adding nothing, for a vector of another length.
    virtual bool addSample(const std::vector<float>& features, bool positive) = 0;
    // Replaces the learned function; false when the samples cannot train one.
    // Progress lines go to log when it is set.
    virtual bool train(const TrainingParameters& parameters, std::ostream* log) = 0;
    // {is a code block, decision value}; nothing for a vector of another length.
    virtual std::optional<std::pair<bool, double>> classify(const std::vector<float>& features) const = 0;
    // Both throw dlib's serialization errors for files that cannot be written or read.
    virtual void save(const std::string& path) const = 0;
    // An empty path leaves the learned function as it is.
    virtual void load(const std::string& path) = 0;
    virtual void loadFromStream(std::istream& input) = 0;
    virtual std::unique_ptr<BcIVectorClassifier> clone() const = 0;
    virtual size_t sampleCount(bool positive) const = 0;
};

// A radial-basis kernel ridge regression over normalized features of length N.
template <size_t N>
std::unique_ptr<BcIVectorClassifier> bcCreateVectorClassifierSvm();

struct BcHogBlockClassifier {
    std::shared_ptr<BcAbstractHogBlockDescriptor> blockDescriptor;
    std::shared_ptr<BcIVectorClassifier> classifier;
};

// The descriptor of 5 x 5 cells with the magnitude kept apart and an empty
// classifier of 12-element features (ten bins, magnitude, entropy).
BcHogBlockClassifier bcCreateHogBlockClassifier();
// The same with the shipped model of 2D-code blocks loaded.
BcHogBlockClassifier bcCreateHogBlockClassifierWithModel();
