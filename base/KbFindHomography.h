#pragma once

#include "base/KbHomography.h"
#include "base/KbLmedsSolver.h"
#include "base/KbVector2.h"

#include <cstdint>
#include <span>
#include <vector>

// Robust estimation of the homography that maps measured points onto their
// ideal positions (a code's grid, for example) when some measurements are
// gross outliers.
struct KbFindHomography {
    // A homography fits when it maps source onto target.
    struct PointCorrespondence {
        KbVector2<float> source;
        KbVector2<float> target;
    };

    class Solver;
};

class KbFindHomography::Solver : public KbLmedsSolver<KbFindHomography::PointCorrespondence, KbHomography> {
public:
    // With refine set, the final model is re-estimated by least squares over
    // the inliers. Detectors use an outlier ratio of 0.5 and a success
    // probability of 0.99 (72 random trials).
    Solver(bool refine, float outlierRatio, float successProbability);
    Solver(uint32_t sampleSize, bool refine, float outlierRatio, float successProbability);

    using KbLmedsSolver::solve;
    bool solve(std::span<const PointCorrespondence> data, KbHomography& model);

    // Squared distance between the mapped source and the target; a record
    // that maps to no number counts as infinitely far.
    bool residuals(std::span<const PointCorrespondence> data, const KbHomography& model,
                   std::vector<float>& residuals) const override;
    // The homography through the first four records the sample lists.
    bool fitMinimal(std::span<const PointCorrespondence> data, std::span<const uint32_t> sample,
                    KbHomography& model) const override;
    bool refine(std::span<const PointCorrespondence> data, std::span<const uint32_t> inliers,
                KbHomography& model) const override;

private:
    bool refine_;
};

// The normalised homography that maps the four sources onto their targets.
// Leaves model untouched when either quadrilateral is degenerate; when only
// the product is invalid, model holds it unnormalised and the result is false.
bool kbHomographyFromFourPoints(const KbFindHomography::PointCorrespondence& c0,
                                const KbFindHomography::PointCorrespondence& c1,
                                const KbFindHomography::PointCorrespondence& c2,
                                const KbFindHomography::PointCorrespondence& c3, KbHomography& model);

// The normalised least-squares homography (direct linear transform on
// per-axis normalised coordinates) over the records that indices select.
// Leaves model untouched for an index out of range or a degenerate spread.
bool kbHomographyLeastSquares(std::span<const KbFindHomography::PointCorrespondence> data,
                              std::span<const uint32_t> indices, KbHomography& model);
