/*
 * Rates the cells of one level of a HOG pyramid as parts of 1D or 2D codes, in gray images with
 * one pixel per cell. run() derives a probability and an orientation image per code kind from the
 * cell histograms, thresholds the probability into a mask, and marks as candidates those mask
 * cells whose neighbours support them. 2D candidates can then be confirmed by a classifier. The
 * images are kept between runs, so candidates are cleared before marking; levelImages() and
 * debugImages() read what the runs left behind.
 */
#include "localization/BcHogProbabilityImages.h"

#include "base/KbGrayPixels.h"
#include "imaging/KbThresholdImageOtsu.h"
#include "localization/BcHogBlockClassifier.h"
#include "localization/BcLocalizationDebugImages.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Among equal values the last one wins, so an all-zero histogram yields count - 1.
int largestIndex(const float* values, int count) {
    int best = 0;
    for (int k = 1; k < count; ++k)
        if (values[k] >= values[best])
            best = k;
    return best;
}

// 255 for a histogram with all its weight in one bin, 0 for a flat one.
int concentration(const float* histogram, int bins, float logBins) {
    float sum = 0.0f;
    for (int k = 0; k < bins; ++k)
        sum += histogram[k];
    // An empty histogram counts as flat and so yields 0.
    float entropy = 1.0f;
    if (sum >= FLT_EPSILON) {
        float accumulated = 0.0f;
        for (int k = 0; k < bins; ++k) {
            // The lower bound keeps the logarithm finite for empty bins.
            const float q = std::max(FLT_EPSILON, histogram[k] / sum);
            accumulated += q * std::log(q);
        }
        // Dividing by the logarithm of the bin count scales a flat histogram to 1. Weight split
        // evenly over two of ten bins gives 0.693 / 2.303 = 0.301, hence a result of 178.
        entropy = -accumulated / logBins;
    }
    return static_cast<int>(255.0f - 255.0f * entropy);
}

// The level images are plain gray: read from their rows, not through the virtual getPixel that
// the filters would call several times for every cell.
bool isSet(const KbImageGray8U& image, int x, int y) { return kbGrayRow(image, y)[x] != 0; }

int binAt(const KbImageGray8U& orientation, int x, int y) { return kbGrayRow(orientation, y)[x]; }

void mark(KbImageGray8U& image, int x, int y) { kbGrayRow(image, y)[x] = 255; }

// How many bins apart two orientations of n bins lie, around the half turn.
int binDistance(int a, int b, int n) {
    // With 10 bins, 9 and 1 differ by 8, which is more than half the ring, so their distance is 2.
    const int d = std::abs(a - b);
    return d <= n / 2 ? d : n - d;
}

struct Cell {
    int x;
    int y;
};

// The offsets of the two cells that follow a cell in a row of three, for directions
// half an orientation bin apart (entry k at k / (2 bins) of half a turn): one cell a
// step along the nearer axis.
std::vector<std::array<Cell, 2>> rowSteps(int bins) {
    std::vector<std::array<Cell, 2>> steps;
    for (int k = 0; k < 2 * bins; ++k) {
        const double angle = std::numbers::pi * k / (2 * bins);
        const double dx = std::cos(angle);
        const double dy = std::sin(angle);
        // Stretches the direction until its longer component is 1, so that successive cells touch.
        // For 10 bins and k = 3 the angle is 27 degrees and the slope 0.51, which gives the
        // offsets (1, 1) and (2, 1).
        const double step = 1.0 / std::max(std::abs(dx), std::abs(dy));
        const auto at = [&](int i) {
            return Cell{static_cast<int>(std::lround(i * step * dx)), static_cast<int>(std::lround(i * step * dy))};
        };
        steps.push_back({at(1), at(2)});
    }
    return steps;
}

}  // namespace

BcHogProbabilityImages::BcHogProbabilityImages() = default;
// Destroying the held BcHogBlockClassifier needs its complete type, which is included here.
BcHogProbabilityImages::~BcHogProbabilityImages() = default;

// A level of -1 means that none was chosen. The upper end is not checked here: the level must be
// an index into descriptors_.
bool BcHogProbabilityImages::hasValidInput() const {
    return (localize1d_ || localize2d_) && descriptors_ != nullptr && level_ != -1;
}

// Dereferences descriptors_, so hasValidInput() must hold first. The result is false as long as an
// enabled code kind has no images, or when its image at this level differs in size from the grid.
bool BcHogProbabilityImages::hasValidParameters() const {
    if ((localize1d_ && probability1d_.empty()) || (localize2d_ && probability2d_.empty()))
        return false;
    const KbDescriptorHog& grid = (*descriptors_)[static_cast<size_t>(level_)];
    const auto fits = [&grid](const KbImageGray8U& image) {
        return static_cast<uint64_t>(image.width()) == grid.cellsX && static_cast<uint64_t>(image.height()) == grid.cellsY;
    };
    return (!localize1d_ || fits(*probability1d_[static_cast<size_t>(level_)])) &&
           (!localize2d_ || fits(*probability2d_[static_cast<size_t>(level_)]));
}

// Makes one image per grid in the order of descriptors_, so that a level indexes both. Lists that
// are already filled are reused without resizing, which is why later grids must keep their cell
// counts.
void BcHogProbabilityImages::allocateImages() {
    const auto fill = [this](std::initializer_list<Images*> lists) {
        for (const KbDescriptorHog& grid : *descriptors_)
            for (Images* list : lists)
                list->push_back(
                    std::make_unique<KbImageGray8U>(static_cast<int>(grid.cellsX), static_cast<int>(grid.cellsY)));
    };
    if (probability1d_.empty()) {
        const KbDescriptorHog& finest = descriptors_->front();
        // Strengths are stored column by column in one buffer sized for the first grid. Each level
        // writes with this same stride, so readers must index with x * rowStride + y and not with
        // the height of their own level.
        strength_.rowStride = static_cast<int>(finest.cellsY);
        strength_.values.assign(finest.cellCount(), 0);
        if (localize1d_)
            fill({&probability1d_, &mask1d_, &candidates1d_, &orientation1d_});
    }
    if (localize2d_ && probability2d_.empty())
        fill({&probability2d_, &mask2d_, &candidates2d_, &orientation2d_});
}

bool BcHogProbabilityImages::run() {
    allocateImages();
    valid_ = true;
    const size_t level = static_cast<size_t>(level_);
    const KbDescriptorHog& grid = (*descriptors_)[level];
    const int n = static_cast<int>(grid.cellLength) - 1;
    // The filters and the debug images need the bin count after this loop, to measure distances
    // around the half turn.
    levelBins_ = n;
    const float logBins = static_cast<float>(std::log(static_cast<double>(n)));
    const float rampWidth = static_cast<float>(strengthRampHigh_ - strengthRampLow_);
    std::vector<float> foldedHistogram(static_cast<size_t>(std::max(1, n / 2)));
    int peak = 0;
    // An interleaved grid holds each cell's values together: they are read in place.
    const bool interleaved = grid.layout == KbHogLayout::Interleaved;
    for (int y = 0; y < static_cast<int>(grid.cellsY); ++y) {
        // The level images are plain gray: their rows are written directly.
        unsigned char* probability1dRow = localize1d_ ? kbGrayRow(*probability1d_[level], y) : nullptr;
        unsigned char* orientation1dRow = localize1d_ ? kbGrayRow(*orientation1d_[level], y) : nullptr;
        unsigned char* probability2dRow = localize2d_ ? kbGrayRow(*probability2d_[level], y) : nullptr;
        unsigned char* orientation2dRow = localize2d_ ? kbGrayRow(*orientation2d_[level], y) : nullptr;
        for (int x = 0; x < static_cast<int>(grid.cellsX); ++x) {
            const float* histogram = nullptr;
            if (interleaved) {
                histogram = grid.data() + (static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * grid.cellsX) * grid.cellLength;
            } else {
                grid.getCell(static_cast<uint64_t>(x), static_cast<uint64_t>(y), cell_);
                histogram = cell_.data();
            }
            const float mean = histogram[n];
            strength_.values[static_cast<size_t>(x) * strength_.rowStride + y] =
                static_cast<uint8_t>(static_cast<int>(mean));
            int p1 = 0;
            // Weak cells keep probability 0, since a few faint pixels can form a sharply peaked
            // histogram by chance. The peak is tracked even without 1D localization because valid_
            // depends on it.
            if (mean > minMagnitude_) {
                p1 = concentration(histogram, n, logBins);
                peak = std::max(peak, p1);
            }
            if (localize1d_) {
                probability1dRow[x] = static_cast<uint8_t>(p1);
                orientation1dRow[x] = static_cast<uint8_t>(largestIndex(histogram, n));
            }
            if (localize2d_) {
                // Bins half the count apart are a quarter turn apart, and a 2D code has edges in
                // both of these directions. With 10 bins, 2 and 7 add up in folded bin 2.
                for (int k = 0; k < n / 2; ++k)
                    foldedHistogram[static_cast<size_t>(k)] = histogram[k] + histogram[k + n / 2];
                int p2 = 0;
                if (mean > static_cast<float>(strengthRampLow_)) {
                    // A linear ramp from the low to the high strength. With limits of 20 and 60, a
                    // mean of 40 gives 20 / 40 * 255 = 127.5, rounded to 128; means above 60 are
                    // capped at 255.
                    const float ramp = std::round((mean - static_cast<float>(strengthRampLow_)) / rampWidth * 255.0f);
                    p2 = std::clamp(static_cast<int>(std::min(ramp, 255.0f)), 0, 255);
                }
                probability2dRow[x] = static_cast<uint8_t>(p2);
                orientation2dRow[x] = static_cast<uint8_t>(largestIndex(foldedHistogram.data(), n / 2));
            }
        }
    }
    // A level without a concentrated cell holds no 1D code; its 2D cells are
    // still worth extracting.
    valid_ = peak >= minPeakProbability_;
    if (localize1d_ && valid_) {
        KbThresholdImageOtsu(probability1d_[level].get(), mask1d_[level].get()).run();
        candidates1d_[level]->clear();
        filter1dBlobs(*orientation1d_[level], *mask1d_[level], *candidates1d_[level]);
    } else if (localize1d_) {
        // Drops marks of an earlier run, as the filter that would replace them is skipped. The
        // mask is not rewritten in this case.
        candidates1d_[level]->clear();
    }
    if (localize2d_) {
        KbThresholdImageOtsu(probability2d_[level].get(), mask2d_[level].get()).run();
        candidates2d_[level]->clear();
        filter2dBlocks(*mask2d_[level], *candidates2d_[level]);
        if (svmBlockClassification_)
            classifyBlocks(*candidates2d_[level]);
    }
    // The return value does not tell whether the level may hold a 1D code; valid_ does.
    return true;
}

// Marks 2 x 2 blocks of mask cells whose orientations agree, then adds rows of three cells for
// codes only one cell thick. Neighbours are compared with the top left cell alone, and the
// distance must stay below the tolerance: with 2, adjacent bins pass, including 9 and 0 of 10.
void BcHogProbabilityImages::filter1dBlobs(const KbImageGray8U& orientation, const KbImageGray8U& mask,
                                           KbImageGray8U& output) const {
    const int n = levelBins_;
    const int t = static_cast<int>(orientationTolerance_);
    for (int y = 0; y + 1 < mask.height(); ++y)
        for (int x = 0; x + 1 < mask.width(); ++x) {
            if (!isSet(mask, x, y) || !isSet(mask, x + 1, y) || !isSet(mask, x, y + 1) || !isSet(mask, x + 1, y + 1))
                continue;
            const int a = binAt(orientation, x, y);
            if (binDistance(a, binAt(orientation, x, y + 1), n) < t &&
                binDistance(a, binAt(orientation, x + 1, y), n) < t &&
                binDistance(a, binAt(orientation, x + 1, y + 1), n) < t)
                for (const auto& [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}})
                    mark(output, cx, cy);
        }
    markAxisRuns(orientation, mask, n, t, output);
    markRowsAtAnyAngle(orientation, mask, n, t, output);
}

// Rows follow the gradient direction, along which the bars of a code succeed each other. With 10
// bins and tolerance 2, a horizontal run starts at bin 0 or 1 and a vertical one at 4 or 5.
// Differences are not taken around the half turn here. markRun does no bounds check; the loop
// limits keep both following cells inside.
void BcHogProbabilityImages::markAxisRuns(const KbImageGray8U& orientation, const KbImageGray8U& mask, int bins,
                                          int tolerance, KbImageGray8U& output) {
    const auto markRun = [&](int x, int y, Cell step, bool startsRun) {
        const Cell next{x + step.x, y + step.y};
        const Cell last{x + 2 * step.x, y + 2 * step.y};
        if (!startsRun || !isSet(mask, x, y) || !isSet(mask, next.x, next.y) || !isSet(mask, last.x, last.y))
            return;
        const int a = binAt(orientation, x, y);
        if (std::abs(a - binAt(orientation, next.x, next.y)) >= tolerance ||
            std::abs(a - binAt(orientation, last.x, last.y)) >= tolerance)
            return;
        for (const Cell& cell : {Cell{x, y}, next, last})
            mark(output, cell.x, cell.y);
    };
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x + 2 < mask.width(); ++x)
            markRun(x, y, {1, 0}, binAt(orientation, x, y) < tolerance);
    for (int y = 0; y + 2 < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const int belowHalf = bins / 2 - binAt(orientation, x, y);
            markRun(x, y, {0, 1}, belowHalf >= 0 && belowHalf < tolerance);
        }
}

void BcHogProbabilityImages::markRowsAtAnyAngle(const KbImageGray8U& orientation, const KbImageGray8U& mask,
                                                int bins, int tolerance, KbImageGray8U& output) {
    const int w = mask.width();
    const int h = mask.height();
    const std::vector<std::array<Cell, 2>> steps = rowSteps(bins);
    // Leans count in half bins, hence the factor 2. Tolerance 2 allows two half bins to either
    // side; a tolerance of 0 leaves the loop below without a pass.
    const int maxLean = std::min(2 * (tolerance - 1), bins);
    const auto aligned = [&](int a, const Cell& cell) {
        // The bounds come first because the steps may lead out of the image, to the left as well
        // for directions beyond a quarter turn.
        return cell.x >= 0 && cell.y >= 0 && cell.x < w && cell.y < h && isSet(mask, cell.x, cell.y) &&
               binDistance(a, binAt(orientation, cell.x, cell.y), bins) < tolerance;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!isSet(mask, x, y))
                continue;
            const int a = binAt(orientation, x, y);
            for (int lean = -maxLean; lean <= maxLean; ++lean) {
                // Adding a full ring before the modulo keeps the index from going negative: for 10
                // bins, orientation 0 with lean -2 selects entry 18.
                const auto& [first, second] = steps[static_cast<size_t>((2 * a + lean + 2 * bins) % (2 * bins))];
                const Cell next{x + first.x, y + first.y};
                const Cell last{x + second.x, y + second.y};
                if (!aligned(a, next) || !aligned(a, last))
                    continue;
                for (const Cell& cell : {Cell{x, y}, next, last})
                    mark(output, cell.x, cell.y);
            }
        }
}

// Keeps only mask cells that belong to a full 2 x 2 block, so single cells and lines one cell wide
// disappear. Orientation plays no part. Marks go to a separate image and cannot influence later
// tests.
void BcHogProbabilityImages::filter2dBlocks(const KbImageGray8U& mask, KbImageGray8U& output) {
    for (int y = 1; y < mask.height(); ++y)
        for (int x = 0; x + 1 < mask.width(); ++x)
            if (isSet(mask, x, y - 1) && isSet(mask, x + 1, y - 1) && isSet(mask, x, y) && isSet(mask, x + 1, y))
                for (const auto& [cx, cy] : {std::pair{x, y - 1}, {x + 1, y - 1}, {x, y}, {x + 1, y}})
                    mark(output, cx, cy);
}

// Loads the model on first use and keeps it for later levels and runs.
void BcHogProbabilityImages::classifyBlocks(KbImageGray8U& candidates) {
    if (!blockClassifier_)
        blockClassifier_ = std::make_unique<BcHogBlockClassifier>(bcCreateHogBlockClassifierWithModel());
    const KbDescriptorHog& grid = (*descriptors_)[static_cast<size_t>(level_)];
    // The shipped model knows blocks of its own feature length only; grids of
    // another bin count keep their candidate cells unconfirmed rather than lose them.
    if (blockClassifier_->blockDescriptor->featureLength(grid) != blockClassifier_->classifier->featureLength())
        return;
    // The descriptor only borrows the grid, so it is set anew for each level.
    blockClassifier_->blockDescriptor->setGrid(&grid);
    for (int y = 0; y < candidates.height(); ++y)
        for (int x = 0; x < candidates.width(); ++x)
            if (candidates.getPixel(x, y) != 0) {
                const auto decision = blockClassifier_->classifier->classify(blockClassifier_->blockDescriptor->compute(x, y));
                // Overwriting in place is possible because features come from the grid, not from
                // neighbouring candidates. A missing decision clears the cell like a negative one.
                candidates.setPixel(x, y, decision && decision->first ? 255 : 0);
            }
}

// Hands out borrowed pointers into this object's images; a later run() on the same level changes
// their contents. Entries of a disabled code kind are left as constructed.
BcHogLevelImages BcHogProbabilityImages::levelImages() const {
    BcHogLevelImages images;
    const size_t level = static_cast<size_t>(level_);
    if (localize1d_ && level < probability1d_.size()) {
        images.probability1d = probability1d_[level].get();
        images.orientation1d = orientation1d_[level].get();
        images.mask1d = mask1d_[level].get();
        images.candidates1d = candidates1d_[level].get();
    }
    if (localize2d_ && level < probability2d_.size()) {
        images.probability2d = probability2d_[level].get();
        images.orientation2d = orientation2d_[level].get();
        images.mask2d = mask2d_[level].get();
        images.candidates2d = candidates2d_[level].get();
    }
    images.strength = &strength_;
    return images;
}

BcDebugImages BcHogProbabilityImages::debugImages(const KbRectangle<int>& searchArea, KbVector2<int> frameSize) const {
    BcDebugImages images;
    const auto place = [&](const std::string& name, const std::shared_ptr<KbImageRGB8U>& image) {
        images[name] = placeDebugImage(*image, searchArea, frameSize);
    };
    const int levels = static_cast<int>(std::max(probability1d_.size(), probability2d_.size()));
    // Starts at the last level and stops at the current one, leaving out lower indices: with three
    // levels and level_ 1, it draws 2 and then 1. The second condition ends the loop at 0 if no
    // level was chosen.
    for (int level = levels - 1; level >= level_ && level >= 0; --level) {
        const size_t l = static_cast<size_t>(level);
        const std::string suffix = "_" + std::to_string(level);
        if (localize1d_ && l < probability1d_.size()) {
            place("debug_1d_probability" + suffix, grayDebugImage(*probability1d_[l]));
            place("debug_1d_angle" + suffix, orientationDebugImage(*orientation1d_[l], levelBins_));
            place("debug_1d_blobs_filtered" + suffix, convertDebugImage(*candidates1d_[l]));
        }
        if (localize2d_ && l < probability2d_.size()) {
            place("debug_2d_probability" + suffix, grayDebugImage(*probability2d_[l]));
            place("debug_2d_angle" + suffix, orientationDebugImage(*orientation2d_[l], levelBins_));
            place("debug_2d_blobs_filtered" + suffix, convertDebugImage(*candidates2d_[l]));
        }
        // The strength buffer is shared by all levels and has the dimensions of level 0, so it is
        // drawn only there.
        if (level == 0)
            place("debug_magnitude", matrixDebugImage(strength_));
    }
    return images;
}
