#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "base/KbImageGray8U.h"
#include "base/KbMatrix.h"
#include "imaging/KbLine.h"

#include <cstdint>
#include <memory>
#include <vector>

// Straight lines in an edge image (any nonzero byte is an edge pixel) by voting
// in a (rho, theta) accumulator, rho = x cos(theta) + y sin(theta) with theta the
// direction of the line's normal, sampled at angleBins angles over
// [angleMin, angleMax). Peaks are cells above voteThreshold and strictly above
// all 8 neighbours; the strongest maxLines are reported as lines whose angle is
// their direction folded into [0, pi) and whose point is the foot of the normal
// from the origin. The settings are public: callers narrow the angle range to
// keep voting cheap. The edge image is borrowed.
class KbHoughTransform : public KbIAlgorithm {
public:
    struct Peak {
        KbLine<int> line;
        uint32_t votes;
    };

    explicit KbHoughTransform(const KbIImage* edges);

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    // Votes, finds the peaks and fills lines (strongest first); results of an
    // earlier run are replaced.
    bool run() override;

    // The count at an angle column and rho row, 0 outside the accumulator.
    unsigned int votesAt(int64_t angleIndex, int64_t rhoIndex) const;
    // angleBins x rhoBins, each count scaled so that the largest is 255.
    std::shared_ptr<KbImageGray8U> accumulatorImage() const;

    const std::vector<KbLine<int>>& lines() const { return lines_; }
    // Every accepted peak before sorting.
    const std::vector<Peak>& peaks() const { return peaks_; }
    std::shared_ptr<KbMatrix<unsigned int>> accumulator() const { return accumulator_; }

    const KbIImage* edges;
    uint64_t rhoBins;
    uint64_t maxRho;
    uint64_t angleBins = 180;
    float angleMin = 0.0f;
    float angleMax = 3.1415927f;
    // Negative: half the largest count, written back by the run.
    int32_t voteThreshold = -1;
    uint64_t maxLines = 5;

private:
    void vote();
    bool isPeak(uint64_t row, uint64_t column) const;

    std::shared_ptr<KbMatrix<unsigned int>> accumulator_;
    std::vector<KbLine<int>> lines_;
    std::vector<Peak> peaks_;
};
