#include "readers/twod/datamatrix/SymbolCandidate.h"

#include "base/KbPixelMath.h"
#include "readers/twod/datamatrix/LCornerArms.h"
#include "readers/twod/datamatrix/SymbolGridFitter.h"

#include <algorithm>
#include <cmath>

namespace zxing::datamatrix {
namespace {

using Vec = KbVector2<float>;

float norm(Vec a) { return std::hypot(a.x, a.y); }

constexpr float minimumArmLength = 30;

bool isUsableTransform(const PerspectiveTransform& t) {
    if (t.a13 == 0 && t.a23 == 0 && t.a33 == 0)
        return false;
    for (const float value : {t.a11, t.a12, t.a13, t.a21, t.a22, t.a23, t.a31, t.a32, t.a33})
        if (!std::isfinite(value))
            return false;
    return true;
}

// Corners far outside the frame saturate rather than overflow the int.
KbVector2<int> roundedAwayFromZero(Vec p) {
    return {kbRoundToInt(p.x), kbRoundToInt(p.y)};
}

bool darkAt(const BitMatrix& image, float x, float y, bool darkBit) {
    if (!std::isfinite(x) || !std::isfinite(y) || image.getWidth() == 0 || image.getHeight() == 0)
        return !darkBit;
    const int px = std::clamp(int(std::floor(x)), 0, image.getWidth() - 1);
    const int py = std::clamp(int(std::floor(y)), 0, image.getHeight() - 1);
    return image.get(px, py) == darkBit;
}

} // namespace

std::optional<DataMatrixCandidate> fitDataMatrixGrid(const BitMatrix& image, const LCornerCandidate& candidate) {
    const BcLCornerArms arms = findLCornerArms(image, {candidate.a, candidate.p, candidate.b, candidate.inverted});
    const RefinedCorners corners = refineCorners(image, arms);
    const Vec a = corners.firstArmEnd;
    const Vec p = candidate.p;
    const Vec b = corners.secondArmEnd;
    const Vec d = corners.fourthCorner;
    // The size is the one whose two sides from D alternate best with the L at P.
    SymbolGridFitter fitter(image, {p, a, d, b});
    if (!fitter.fitAllVersions(0))
        return std::nullopt;
    const Version* version = Version::getVersionForDimensions(fitter.dimensionB(), fitter.dimensionA());
    if (!version)
        return std::nullopt;
    const float l = norm(d - a);
    const float m = norm(b - d);
    const Ref<PerspectiveTransform> toImage = PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, 0, m, l, m, l, 0, p.x, p.y, a.x, a.y, d.x, d.y, b.x, b.y);
    if (!isUsableTransform(*toImage))
        return std::nullopt;

    DataMatrixCandidate result;
    result.version = version;
    result.corners = {roundedAwayFromZero(a), roundedAwayFromZero(p), roundedAwayFromZero(b), roundedAwayFromZero(d)};
    result.inverted = candidate.inverted;
    const int columns = version->getSymbolSizeColumns();
    const int rows = version->getSymbolSizeRows();
    SamplingBlock whole{0, rows - 1, columns, rows, toImage, {}, {}};
    for (int j = 0; j < columns; ++j)
        whole.xCentres.push_back((float(j) + 0.5f) * l / float(columns));
    for (int k = 0; k < rows; ++k)
        whole.yCentres.push_back((float(k) + 0.5f) * m / float(rows));
    result.blocks.push_back(std::move(whole));
    return result;
}

std::optional<DataMatrixCandidate> detectDataMatrixCandidate(const LCornerParameters& parameters,
                                                             const BitMatrix& image) {
    for (LCornerCandidate candidate : findLCornerCandidates(parameters, image)) {
        if (norm(candidate.a - candidate.p) < minimumArmLength)
            continue;
        extendCornerArms(image, candidate);
        if (auto fitted = fitDataMatrixGrid(image, candidate))
            return fitted;
    }
    return std::nullopt;
}

bool sampleDataMatrixModules(const DataMatrixCandidate& candidate, const BitMatrix& image, bool boxSampling,
                             bool firstBlockOnly, BitMatrix& output) {
    const bool darkBit = !candidate.inverted;
    for (size_t index = 0; index < candidate.blocks.size(); ++index) {
        if (firstBlockOnly && index > 0)
            break;
        const SamplingBlock& block = candidate.blocks[index];
        if (block.transform.empty())
            continue;
        int kw = 0;
        int kh = 0;
        if (boxSampling) {
            if (block.xCentres.empty())
                continue;
            auto halfMean = [](const std::vector<float>& values) {
                double sum = 0;
                for (const float v : values)
                    sum += v;
                const double half = values.empty() ? 0 : sum / double(values.size()) / 2;
                return std::clamp(int(std::round(half)), 0, 5);
            };
            kw = halfMean(block.xCentres);
            kh = halfMean(block.yCentres);
        }
        const int threshold = std::max(kw * kh / 4, 1);
        for (size_t j = 0; j < block.xCentres.size(); ++j)
            for (size_t k = 0; k < block.yCentres.size(); ++k) {
                const int x = block.firstColumn + int(j);
                const int y = block.bottomRow - int(k);
                if (x < 0 || y < 0 || x >= output.getWidth() || y >= output.getHeight())
                    continue;
                const Vec centre = block.transform->transform({block.xCentres[j], block.yCentres[k]});
                bool dark = false;
                if (!boxSampling) {
                    dark = darkAt(image, centre.x, centre.y, darkBit);
                } else if (kw > 0 && kh > 0) {
                    int count = 0;
                    for (int dy = -(kh / 2); dy < kh - kh / 2; ++dy)
                        for (int dx = -(kw / 2); dx < kw - kw / 2; ++dx)
                            if (darkAt(image, centre.x + float(dx), centre.y + float(dy), darkBit))
                                ++count;
                    dark = count >= threshold;
                }
                if (dark != output.get(x, y))
                    output.flip(x, y);
            }
    }
    return true;
}

} // namespace zxing::datamatrix
