/*
 * Fits homographies to point pairs in two ways: exactly from four pairs, by passing through a
 * common square, and by least squares over many pairs, through an eigenvector problem in centred
 * and scaled coordinates. The solver's overrides plug these into KbLmedsSolver: fitMinimal uses
 * the exact fit, refine the least-squares one, and residuals scores a model by squared distance in
 * the target plane. Both fits finish in acceptProduct, which decides whether the result counts.
 */
#include "base/KbFindHomography.h"

#include "base/KbMatrix.h"

#include <dlib/matrix.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

using Correspondence = KbFindHomography::PointCorrespondence;

// Four pairs are the smallest sample that fixes a homography: it has eight degrees of freedom and
// each pair supplies two equations.
KbFindHomography::Solver::Solver(bool refine, float outlierRatio, float successProbability)
    : Solver(4, refine, outlierRatio, successProbability) {}

KbFindHomography::Solver::Solver(uint32_t sampleSize, bool refine, float outlierRatio, float successProbability)
    : KbLmedsSolver(sampleSize, outlierRatio, successProbability), refine_(refine) {}

bool KbFindHomography::Solver::solve(std::span<const PointCorrespondence> data, KbHomography& model) {
    std::vector<uint32_t> inliers;
    return solve(data, model, inliers);
}

bool KbFindHomography::Solver::residuals(std::span<const PointCorrespondence> data, const KbHomography& model,
                                         std::vector<float>& residuals) const {
    // One value is pushed per record in data order, so residuals[i] belongs to data[i]; leftovers
    // from an earlier call would break that.
    residuals.clear();
    for (const PointCorrespondence& record : data) {
        KbVector2<float> mapped = record.source;
        const float residual = kbSquaredLength(model.mapPoint(mapped) - record.target);
        // Sorting needs an order: a NaN (from a NaN measurement) sorts last.
        residuals.push_back(std::isnan(residual) ? std::numeric_limits<float>::infinity() : residual);
    }
    return true;
}

bool KbFindHomography::Solver::fitMinimal(std::span<const PointCorrespondence> data,
                                          std::span<const uint32_t> sample, KbHomography& model) const {
    // A larger sample is accepted, but just its first four indices are used.
    if (sample.size() < 4)
        return false;
    return kbHomographyFromFourPoints(data[sample[0]], data[sample[1]], data[sample[2]], data[sample[3]], model);
}

bool KbFindHomography::Solver::refine(std::span<const PointCorrespondence> data, std::span<const uint32_t> inliers,
                                      KbHomography& model) const {
    // With refinement switched off this succeeds and leaves the model as it came in.
    if (!refine_)
        return true;
    return kbHomographyLeastSquares(data, inliers, model);
}

namespace {

// Validity decides the result; a valid product is normalised.
bool acceptProduct(const KbMatrix<float>& product, KbHomography& model) {
    // The model is overwritten before the check, so after false it holds the rejected product.
    model = KbHomography(product);
    if (!model.isValid())
        return false;
    model.normalize();
    return true;
}

std::optional<KbHomography> squareToQuadrilateral(const KbVector2<float> (&p)[4]) {
    return kbSquareToQuadrilateral(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

}  // namespace

// Maps a square onto the source points and onto the target points, then chains source to square to
// target. If either quadrilateral yields no mapping, the function returns false with model
// untouched.
bool kbHomographyFromFourPoints(const Correspondence& c0, const Correspondence& c1, const Correspondence& c2,
                                const Correspondence& c3, KbHomography& model) {
    const KbVector2<float> sources[4] = {c0.source, c1.source, c2.source, c3.source};
    const KbVector2<float> targets[4] = {c0.target, c1.target, c2.target, c3.target};
    const std::optional<KbHomography> sourceFromSquare = squareToQuadrilateral(sources);
    if (!sourceFromSquare)
        return false;
    // The adjugate equals the inverse up to a scale factor. A homography is unaffected by scale,
    // so no division by the determinant is needed.
    const KbHomography squareFromSource = KbHomography::adjugate(*sourceFromSquare);
    const std::optional<KbHomography> targetFromSquare = squareToQuadrilateral(targets);
    if (!targetFromSquare)
        return false;
    // The right-hand factor applies first: source to square, then square to target.
    return acceptProduct(*targetFromSquare * squareFromSource, model);
}

// Centres and scales the four coordinates separately, solves for the nine matrix entries in those
// coordinates, then converts the result back. The scaling keeps the products in the design rows at
// similar magnitudes, which large pixel coordinates would otherwise upset.
bool kbHomographyLeastSquares(std::span<const Correspondence> data, std::span<const uint32_t> indices,
                              KbHomography& model) {
    std::vector<Correspondence> chosen;
    chosen.reserve(indices.size());
    for (const uint32_t index : indices) {
        // One index out of range fails the whole fit, before model is touched.
        if (index >= data.size())
            return false;
        chosen.push_back(data[index]);
    }
    const auto coordinates = [](const Correspondence& record) {
        return std::array<float, 4>{record.source.x, record.source.y, record.target.x, record.target.y};
    };

    const auto count = static_cast<float>(chosen.size());
    std::array<float, 4> mean{};
    for (const Correspondence& record : chosen)
        for (int axis = 0; axis < 4; ++axis)
            mean[axis] += coordinates(record)[axis];
    for (float& m : mean)
        m /= count;
    // Per-axis scale: the reciprocal of the mean absolute deviation.
    std::array<float, 4> spread{};
    for (const Correspondence& record : chosen)
        for (int axis = 0; axis < 4; ++axis)
            spread[axis] += std::abs(coordinates(record)[axis] - mean[axis]);
    std::array<float, 4> scale{};
    for (int axis = 0; axis < 4; ++axis) {
        // Values 0 and 4 have mean 2 and summed deviation 4, so the scale is 2 / 4 = 0.5 and they
        // become -1 and 1.
        scale[axis] = count / spread[axis];
        // Catches points that share one coordinate, where the spread is 0 and the scale infinite,
        // and an empty selection, where 0 / 0 gives NaN.
        if (!std::isfinite(scale[axis]))
            return false;
    }

    // The least-squares solution is the eigenvector of the smallest eigenvalue of the
    // design matrix's normal equations, a 9 x 9 symmetric matrix summed in double precision:
    // a decomposition of the whole design, two rows a record, cost many times more where a
    // grid is fitted to hundreds of points.
    // Summed over plain arrays, each entry as the outer products' sum added to it: the
    // matrix expressions' per-entry calls cost several times the arithmetic.
    constexpr size_t unknowns = 9;
    std::array<double, unknowns * unknowns> sums{};
    for (const Correspondence& record : chosen) {
        const std::array<float, 4> c = coordinates(record);
        const double x = (c[0] - mean[0]) * scale[0], y = (c[1] - mean[1]) * scale[1];
        const double tx = (c[2] - mean[2]) * scale[2], ty = (c[3] - mean[3]) * scale[3];
        // With h the nine entries in row order, rowX * h = 0 states tx * (h6 * x + h7 * y + h8) =
        // h0 * x + h1 * y + h2, the projection equation without its division. rowY says the same
        // for ty with h3..h5.
        const std::array<double, unknowns> rowX = {-x, -y, -1, 0, 0, 0, tx * x, tx * y, tx};
        const std::array<double, unknowns> rowY = {0, 0, 0, -x, -y, -1, ty * x, ty * y, ty};
        for (size_t i = 0; i < unknowns; ++i)
            for (size_t j = 0; j < unknowns; ++j)
                sums[i * unknowns + j] += rowX[i] * rowX[j] + rowY[i] * rowY[j];
    }
    dlib::matrix<double, 9, 9> normal;
    for (size_t i = 0; i < unknowns; ++i)
        for (size_t j = 0; j < unknowns; ++j)
            normal(long(i), long(j)) = sums[i * unknowns + j];
    // Marking the matrix symmetric selects dlib's symmetric solver, whose eigenvalues are real, so
    // reading the real parts loses nothing.
    const dlib::eigenvalue_decomposition<dlib::matrix<double, 9, 9>> decomposition(dlib::make_symmetric(normal));
    const dlib::matrix<double, 9, 1> eigenvalues = decomposition.get_real_eigenvalues();
    // For a unit vector h, the sum of squared row errors is h' * normal * h, which is smallest at
    // the eigenvector of the smallest eigenvalue. The unit length also rules out the useless
    // solution h = 0.
    const long smallest = dlib::index_of_min(eigenvalues);
    const dlib::matrix<double, 9, 9> eigenvectors = decomposition.get_pseudo_v();
    KbHomography normalized;
    // The eigenvectors are the columns, and their entries follow the row order used in rowX and
    // rowY.
    for (long i = 0; i < 9; ++i)
        normalized[static_cast<std::size_t>(i)] = float(eigenvectors(i, smallest));

    // The same centring as in the loop, as a matrix: with mean 2 and scale 0.5, x = 4 becomes 4 *
    // 0.5 - 2 * 0.5 = 1.
    const KbHomography normalizeSource(scale[0], 0, -mean[0] * scale[0], 0, scale[1], -mean[1] * scale[1], 0, 0, 1);
    // The reverse for the target: 1 becomes 1 / 0.5 + 2 = 4. The divisions are by the finite
    // scales checked above.
    const KbHomography restoreTarget(1 / scale[2], 0, mean[2], 0, 1 / scale[3], mean[3], 0, 0, 1);
    // The fitted matrix holds for scaled coordinates, so original source points are scaled first
    // and the mapped points are brought back to target units last.
    return acceptProduct(restoreTarget * normalized * normalizeSource, model);
}
