#include "readers/twod/qrcode/BcQrGraySampler.h"

#include "base/KbHomography.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Corner moves tried, in modules, halved from round to round.
constexpr float firstMove = 0.4f;
constexpr int refineRounds = 3;
// How far a sample moves away from its neighbours' mean, in its difference from it.
constexpr float sharpening = 1.0f;

// A finder with its separator, its top-left module at (left, top).
int finderColour(int x, int y, int left, int top) {
    const int ring = std::max(std::abs(x - left - 3), std::abs(y - top - 3));
    if (ring > 4)
        return -1;
    return ring == 2 || ring == 4 ? 0 : 1;
}

// The module centres of a grid spanned by four picture corners, sampled in grey.
class GrayGrid {
public:
    GrayGrid(const BcGrayView& view, int dimension, bool microQr)
        : view_(view), dimension_(dimension), samples_(size_t(dimension) * size_t(dimension)),
          colours_(samples_.size()) {
        for (int y = 0; y < dimension; ++y)
            for (int x = 0; x < dimension; ++x)
                colours_[index(x, y)] = bcQrFunctionModuleColour(dimension, microQr, x, y);
    }

    // Samples every module; false where a centre falls outside the picture.
    bool sample(const KbVector2<float> (&corners)[4]) {
        const auto h = kbSquareToQuadrilateral(corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x,
                                               corners[2].y, corners[3].x, corners[3].y);
        if (!h)
            return false;
        for (int y = 0; y < dimension_; ++y) {
            for (int x = 0; x < dimension_; ++x) {
                KbVector2<float> p{(float(x) + 0.5f) / float(dimension_), (float(y) + 0.5f) / float(dimension_)};
                h->mapPoint(p);
                const float g = bcGrayAt(*view_.image, p);
                if (g < 0)
                    return false;
                samples_[index(x, y)] = g;
            }
        }
        return setThreshold();
    }

    // Moves each sample away from the mean of its four neighbours: blur pulls a module
    // towards its neighbours' grey, most where it differs from all of them.
    void sharpen() {
        std::vector<float> sharpened(samples_.size());
        for (int y = 0; y < dimension_; ++y)
            for (int x = 0; x < dimension_; ++x) {
                float sum = 0;
                int n = 0;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < dimension_ && y + dy < dimension_) {
                        sum += samples_[index(x + dx, y + dy)];
                        ++n;
                    }
                const float g = samples_[index(x, y)];
                sharpened[index(x, y)] = g + sharpening * (g - sum / float(n));
            }
        samples_ = std::move(sharpened);
        setThreshold();
    }

    // How clearly the samples fall on their sides of the threshold: grids that meet the
    // module centres score higher than those that straddle module edges, and function
    // modules on the wrong side count against.
    float score() const {
        float total = 0;
        for (size_t i = 0; i < samples_.size(); ++i) {
            const float d = samples_[i] - threshold_;
            total += colours_[i] < 0 ? std::abs(d) : colours_[i] == 1 ? -d : d;
        }
        return total;
    }

    zxing::Ref<zxing::BitMatrix> bits() const {
        zxing::Ref<zxing::BitMatrix> sampled(new zxing::BitMatrix(dimension_, dimension_));
        for (int y = 0; y < dimension_; ++y)
            for (int x = 0; x < dimension_; ++x)
                if (samples_[index(x, y)] < threshold_)
                    sampled->set(x, y);
        return sampled;
    }

private:
    // Whether any known function module was sampled: threshold halfway between the mean
    // grey of the dark and the light ones.
    bool setThreshold() {
        float sums[2] = {0, 0};
        int counts[2] = {0, 0};
        for (size_t i = 0; i < samples_.size(); ++i)
            if (colours_[i] >= 0) {
                sums[colours_[i]] += samples_[i];
                ++counts[colours_[i]];
            }
        if (counts[0] == 0 || counts[1] == 0)
            return false;
        threshold_ = (sums[0] / float(counts[0]) + sums[1] / float(counts[1])) / 2;
        return true;
    }

    size_t index(int x, int y) const { return size_t(y) * size_t(dimension_) + size_t(x); }

    const BcGrayView& view_;
    int dimension_;
    std::vector<float> samples_;
    std::vector<int> colours_;
    float threshold_ = 0;
};

} // namespace

int bcQrFunctionModuleColour(int dimension, bool microQr, int x, int y) {
    if (x < 0 || y < 0 || x >= dimension || y >= dimension)
        return -1;
    int finder = finderColour(x, y, 0, 0);
    if (!microQr)
        finder = std::max({finder, finderColour(x, y, dimension - 7, 0), finderColour(x, y, 0, dimension - 7)});
    if (finder >= 0)
        return finder;
    const int timingLine = microQr ? 0 : 6;
    if (y == timingLine || x == timingLine)
        return (x + y) % 2 == 0 ? 1 : 0;
    return -1;
}

std::vector<zxing::Ref<zxing::BitMatrix>> bcSampleQrFromGray(const BcGrayView& view,
                                                             const zxing::DetectorResult& detected, bool microQr) {
    const auto points = detected.getPoints();
    const zxing::Ref<zxing::BitMatrix> bits = detected.getBits();
    if (view.image == nullptr || points.size() != 4 || bits.empty())
        return {};
    const int dimension = bits->getWidth();
    KbVector2<float> corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = view.pictureOf({points[k]->getX(), points[k]->getY()});
    GrayGrid grid(view, dimension, microQr);
    if (!grid.sample(corners))
        return {};
    const zxing::Ref<zxing::BitMatrix> detectorGrid = grid.bits();
    // The detector's corners come from a binarization that may have shifted module edges by
    // a fraction of a module: each corner moves where the grid meets the module centres best.
    float best = grid.score();
    const float module = std::sqrt(kbSquaredLength(corners[2] - corners[0])) / (float(dimension) * std::sqrt(2.0f));
    float move = firstMove * module;
    for (int round = 0; round < refineRounds; ++round, move /= 2) {
        for (auto& corner : corners) {
            const KbVector2<float> start = corner;
            KbVector2<float> bestCorner = start;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0)
                        continue;
                    corner = start + KbVector2<float>{float(dx) * move, float(dy) * move};
                    if (grid.sample(corners) && grid.score() > best) {
                        best = grid.score();
                        bestCorner = corner;
                    }
                }
            }
            corner = bestCorner;
        }
    }
    if (!grid.sample(corners))
        return {};
    std::vector<zxing::Ref<zxing::BitMatrix>> matrices;
    const auto add = [&matrices](const zxing::Ref<zxing::BitMatrix>& candidate) {
        if (std::none_of(matrices.begin(), matrices.end(),
                         [&candidate](const auto& other) { return other->words() == candidate->words(); }))
            matrices.push_back(candidate);
    };
    add(grid.bits());
    add(detectorGrid);
    grid.sharpen();
    add(grid.bits());
    return matrices;
}
