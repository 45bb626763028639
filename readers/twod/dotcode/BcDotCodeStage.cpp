#include "readers/twod/dotcode/BcDotCodeStage.h"

#include "base/KbConvertImage.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "engine/BcRecognitionStatus.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BcThresholdRow.h"
#include "readers/twod/CharacterSetECI.h"
#include "readers/twod/qrcode/CharacterSetNames.h"
#include "readers/twod/qrcode/BcBarcodeText.h"
#include "readers/twod/qrcode/EncodedText.h"
#include "readers/twod/dotcode/DotGround.h"
#include "readers/twod/dotcode/DotLocalGround.h"
#include "readers/twod/dotcode/DotPixelFilters.h"
#include "readers/twod/dotcode/DotShapes.h"
#include "readers/twod/dotcode/GreyDotCells.h"
#include "symbologies/decoders/BcSymbolDecoderDotCode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Every fifth read accepts dots of a single pixel from the start; they are mostly noise,
// and the other reads take them only to lay again a grid that decoded nothing.
constexpr int smallDotPeriod = 5;
constexpr int32_t locationKind2d = 2;

// The first grey level at which the histogram's cumulative count reaches share of its pixels.
int levelReaching(const BcGrayHistogram& histogram, float share) {
    const int target = int(std::lround(share * float(histogram.total)));
    int cumulative = 0;
    for (int level = 0; level < 255; ++level) {
        cumulative += histogram.bins[size_t(level)];
        if (cumulative >= target)
            return level;
    }
    return 255;
}

// Dot pixels (clear bits) are those at or below the grey level that completes the
// darkest (1 - percentile) of the histogram, or for light dots at or above the level
// where the brightest (1 - percentile) begins. On clean ground the dots may cover less
// than that share, and the level would reach the ground itself: it stops halfway
// between the ink and the ground (the median). Returns the level.
int percentileDots(const KbImageGray8U& image, const BcGrayHistogram& histogram, bool normal, float percentile,
                   KbBitMatrix& dots) {
    constexpr float inkShare = 0.02f;
    const int ground = levelReaching(histogram, 0.5f);
    const int ink = levelReaching(histogram, normal ? inkShare : 1 - inkShare);
    const int halfway = (ink + ground + (normal ? 0 : 1)) / 2;
    const int level = normal ? std::min(levelReaching(histogram, 1 - percentile), halfway)
                             : std::max(levelReaching(histogram, percentile), halfway);
    for (int y = 0; y < image.height(); ++y)
        // The background side of the level: above it for dark dots, below it for light ones.
        bcThresholdRow(image.data() + image.pixelOffset(0, y), image.width(), level,
                       normal ? BcThresholdSide::above : BcThresholdSide::below,
                       dots.bits.data() + size_t(y) * size_t(dots.rowSize));
    return level;
}

// The image at twice its resolution, each new pixel interpolated at its own centre: a
// pixel's four new ones take three quarters of it and a quarter of its neighbour on their
// side (rows, then columns). So a dot of one pixel becomes one of two. wide holds the
// rows widened, four times their levels.
void enlargeTwice(const KbImageGray8U& in, std::vector<uint16_t>& wide, KbImageGray8U& out) {
    const int w = in.width(), h = in.height();
    wide.resize(size_t(2 * w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = in.data() + in.pixelOffset(0, y);
        uint16_t* to = wide.data() + size_t(y) * size_t(2 * w);
        for (int x = 0; x < w; ++x) {
            to[2 * x] = uint16_t(3 * row[x] + row[std::max(x - 1, 0)]);
            to[2 * x + 1] = uint16_t(3 * row[x] + row[std::min(x + 1, w - 1)]);
        }
    }
    for (int y = 0; y < 2 * h; ++y) {
        const int near = y / 2, far = std::clamp(y % 2 == 0 ? near - 1 : near + 1, 0, h - 1);
        const uint16_t* a = wide.data() + size_t(near) * size_t(2 * w);
        const uint16_t* b = wide.data() + size_t(far) * size_t(2 * w);
        uint8_t* to = out.data() + out.pixelOffset(0, y);
        for (int x = 0; x < 2 * w; ++x)
            to[x] = uint8_t((3 * a[x] + b[x] + 8) / 16);
    }
}

// The region grown, within the image, by half the region's size past each side of it that
// the quadrilateral (corner cells' centres) reaches within edgeMargin pixels, and at least
// as large as sofar.
KbRectangle<int> regionPast(const KbQuadrilateral<int>& quad, const KbRectangle<int>& region,
                            const KbRectangle<int>& sofar, const KbRectangle<int>& image) {
    constexpr int edgeMargin = 5;
    int left = sofar.x, top = sofar.y, right = sofar.x + sofar.width, bottom = sofar.y + sofar.height;
    for (size_t i = 0; i < quad.size(); ++i) {
        const KbVector2<int> p = quad[i];
        if (p.x < region.x + edgeMargin)
            left = std::min(left, region.x - region.width / 2);
        if (p.x >= region.x + region.width - edgeMargin)
            right = std::max(right, region.x + region.width + region.width / 2);
        if (p.y < region.y + edgeMargin)
            top = std::min(top, region.y - region.height / 2);
        if (p.y >= region.y + region.height - edgeMargin)
            bottom = std::max(bottom, region.y + region.height + region.height / 2);
    }
    left = std::max(left, image.x);
    top = std::max(top, image.y);
    right = std::min(right, image.x + image.width);
    bottom = std::min(bottom, image.y + image.height);
    return {left, top, right - left, bottom - top};
}

float length(KbVector2<float> v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A width x height image over pixels, whose storage is kept from region to region: each
// location has its own size, and fresh storage cost a page fault per page every read.
void resizeOver(std::vector<uint8_t>& pixels, int width, int height, KbImageGray8U& image) {
    if (image.width() == width && image.height() == height && image.data() == pixels.data())
        return;
    pixels.resize(size_t(width) * size_t(height));
    image = KbImageGray8U(pixels.data(), width, height, false);
}

// Gives the bits the size, keeping their storage; the words are left as they were, for
// callers that write every row whole.
void resizeKeeping(KbBitMatrix& bits, int width, int height) {
    bits.width = width;
    bits.height = height;
    bits.rowSize = (width + KbBitMatrix::bitsPerWord - 1) / KbBitMatrix::bitsPerWord;
    bits.bits.resize(size_t(bits.rowSize) * size_t(height));
}

} // namespace

BcDotCodeStage::BcDotCodeStage(const BcActiveSymbologyManager& manager) : manager_(manager) {}

std::shared_ptr<BcReaderResult> BcDotCodeStage::read(const KbIImage& image, const KbRectangle<int>& region,
                                                     const BcBarcodeLocation&) {
    const bool inverted = manager_.isColorInvertedEnabled(BcSymbology::dotCode);
    const int minDotSize = countRead() ? 1 : 2;
    // The print's size holds for the grown region too, whose added ground dilutes its dots.
    mostDotsThin_ = false;
    std::shared_ptr<BcIBarcode> barcode;
    std::shared_ptr<BcBarcodeLocation> location;
    KbRectangle<int> grown = region;
    bool found = readRegion(image, region, inverted, minDotSize, barcode, location, grown);
    // A location that missed the faint side of a symbol (its far side seen obliquely, or
    // small print) hands over a region that cuts the symbol: a grid that runs into the
    // region's edge is read again in a region grown past that edge.
    if (!found && grown != region) {
        KbRectangle<int> ignored = grown;
        found = readRegion(image, grown, inverted, minDotSize, barcode, location, ignored);
    }
    if (!found) {
        auto empty = std::make_shared<BcReaderResult>(BcIResult::kKindSharp2d, std::make_shared<BcBarcodeLocation>(),
                                                      nullptr);
        empty->setStatus(NO_BARCODE);
        return empty;
    }
    auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp2d, location, barcode);
    result->setStatus(RECOGNIZED_WITH_LOCATION);
    return result;
}

bool BcDotCodeStage::readRegion(const KbIImage& image, const KbRectangle<int>& region, bool inverted, int minDotSize,
                                std::shared_ptr<BcIBarcode>& barcode, std::shared_ptr<BcBarcodeLocation>& location,
                                KbRectangle<int>& grown) {
    const KbRectangle<int> imageArea{0, 0, image.width(), image.height()};
    const auto firstDecoded = [&](const std::vector<KbBitMatrix>& grids,
                                  const std::vector<KbQuadrilateral<int>>& corners) {
        for (size_t i = 0; i < grids.size(); ++i)
            if (decodeCandidate(grids[i], corners[i], barcode, location))
                return true;
        // The first two candidates are the symbol grown from the grid's anchor along its dots.
        for (size_t i = 0; i < std::min(corners.size(), size_t(2)); ++i)
            grown = regionPast(corners[i], region, grown, imageArea);
        return false;
    };
    // Grids decoded in vain before are not decoded again: the decoding is the same, and
    // the region they grew took in their corners then.
    const auto decodeAny = [&](const BcDotCodeCandidates& from) {
        if (!from.normalDecoded && firstDecoded(from.normalGrids, from.normalCorners))
            return true;
        if (from.invertedDecoded || !firstDecoded(from.invertedGrids, from.invertedCorners))
            return false;
        barcode->setColorInverted(true);
        return true;
    };
    const BcDotCodeCandidates candidates = detectCandidatesWith(image, region, true, inverted, minDotSize);
    if (decodeAny(candidates))
        return true;
    // Seen obliquely, the far dots of a symbol shrink to a single pixel: a grid laid on
    // the near dots alone misplaces the far cells, and in small print the near dots are
    // too few for any grid. A pass that met such dots is laid again with them; without
    // any, it would lay the same grid again. Without a grid, only where the thin dots lie
    // apart from the thick ones, as the far side from the near one: specks of texture
    // mix both kinds evenly, and most of their grids fail only at a high cost.
    const bool againNormal = thinDots_[0] && (!candidates.normalGrids.empty() || thinDotsApart_[0]);
    const bool againInverted = thinDots_[1] && (!candidates.invertedGrids.empty() || thinDotsApart_[1]);
    bool laidAgain = false;
    if (minDotSize_ > 1 && (againNormal || againInverted)) {
        minDotSize_ = 1;
        BcDotCodeCandidates again;
        if (againNormal)
            detectPass(region, true, histogram_, again);
        if (againInverted)
            detectPass(region, false, histogram_, again);
        if (decodeAny(again))
            return true;
        laidAgain = !again.normalGrids.empty() || !again.invertedGrids.empty();
    }
    // Small print: dots of a pixel or two lose their shape and their centres snap to whole
    // pixels, a third of a cell at two pixels a cell; sampled at twice the resolution, they
    // keep both. Seen obliquely, small print keeps dots of two pixels on its near side and
    // its thin dots are not most of the region's: a grid laid with them that read nothing
    // tells it as well.
    const bool enlarged = mostDotsThin_ || laidAgain;
    if (enlarged && decodeAny(detectEnlarged(region, true, inverted)))
        return true;
    // Small print seen obliquely: the far dots merge and the near ones scatter over their
    // cells, so a perspective laid on the near dots brings them only a little nearer than
    // the affine grid and is declined; past the symbol's middle the affine grid drifts a
    // cell. The passes that declined one are laid again taking it.
    const bool declined[2][2] = {{declinedPerspective_[0][0], declinedPerspective_[0][1]},
                                 {declinedPerspective_[1][0], declinedPerspective_[1][1]}};
    anyNearerPerspective_ = true;
    bool found = false;
    if (declined[0][0] || declined[0][1]) {
        BcDotCodeCandidates again;
        if (declined[0][0])
            detectPass(region, true, histogram_, again);
        if (declined[0][1])
            detectPass(region, false, histogram_, again);
        found = decodeAny(again);
    }
    if (!found && (declined[1][0] || declined[1][1]))
        found = decodeAny(detectEnlarged(region, declined[1][0], declined[1][1]));
    anyNearerPerspective_ = false;
    // The enlarged passes below tell dots their own way for one look, then as before.
    const auto decodeEnlargedTellingDotsBy = [&](DotLevel level) {
        dotLevel_ = level;
        const bool read = decodeAny(detectEnlarged(region, true, inverted));
        dotLevel_ = DotLevel::region;
        return read;
    };
    if (!found && enlarged) {
        // Sampled finer, the specks of noisy ground grow to dots of two pixels; where the
        // ground lies near the dot level they outnumber the dots of small print on its label
        // and lead the grid's pitch and axes astray. The small print is sought once more
        // among the dots alone whose ground lies past their level by the noise's spread.
        found = decodeEnlargedTellingDotsBy(DotLevel::regionOnClearGround);
    }
    // Small print on a light label over darker ground (lighter, for light dots): the
    // region's darkest grey is the ground's, and the level between it and the median
    // passes only the cores of the faint dots, a pixel each or none, too few for a grid or
    // too few for the right one. Where no pass read a code, the dots are told once more
    // from the ground round them, sampled finer. Regions of whole frames are left out:
    // the work grows with the area.
    if (found || int64_t(region.width) * region.height > maxSpeckledRegionArea)
        return found;
    return decodeEnlargedTellingDotsBy(DotLevel::localGround);
}

BcDotCodeCandidates BcDotCodeStage::detectCandidates(const KbIImage& image, const KbRectangle<int>& region,
                                                     bool normal, bool inverted) {
    mostDotsThin_ = false;
    return detectCandidatesWith(image, region, normal, inverted, countRead() ? 1 : 2);
}

BcDotCodeCandidates BcDotCodeStage::detectCandidatesWith(const KbIImage& image, const KbRectangle<int>& region,
                                                         bool normal, bool inverted, int minDotSize) {
    BcDotCodeCandidates candidates;
    minDotSize_ = minDotSize;
    std::fill(&declinedPerspective_[0][0], &declinedPerspective_[0][0] + 4, false);
    thinDots_[0] = thinDots_[1] = false;
    thinDotsApart_[0] = thinDotsApart_[1] = false;
    fittedPasses_.clear();
    if (region.width <= 0 || region.height <= 0 || region.x < 0 || region.y < 0 ||
        region.x + region.width > image.width() || region.y + region.height > image.height())
        return candidates;
    resizeOver(regionPixels_, region.width, region.height, regionImage_);
    KbConvertImage::extractGrayRegion(image, region, regionImage_);
    regionHistogramCentered(histogram_, regionImage_, histogramHalfSize);
    if (normal)
        detectPass(region, true, histogram_, candidates);
    if (inverted)
        detectPass(region, false, histogram_, candidates);
    return candidates;
}

int BcDotCodeStage::nextPass() const {
    return (readCount_ + 1) % smallDotPeriod == 0 ? 1 : 0;
}

bool BcDotCodeStage::countRead() {
    if (++readCount_ % smallDotPeriod != 0)
        return false;
    readCount_ = 0;
    return true;
}

BcDotCodeCandidates BcDotCodeStage::detectEnlarged(const KbRectangle<int>& region, bool normal, bool inverted) {
    BcDotCodeCandidates candidates;
    constexpr int scale = 2;
    resizeOver(enlargedPixels_, scale * region.width, scale * region.height, enlargedRegion_);
    enlargeTwice(regionImage_, widenedRows_, enlargedRegion_);
    if (dotLevel_ == DotLevel::regionOnClearGround)
        regionNoise_ = kbNeighbourDifference(regionImage_);
    std::swap(regionImage_, enlargedRegion_);
    // Dots told from their local ground need no grey levels of the region.
    BcGrayHistogram histogram;
    if (dotLevel_ != DotLevel::localGround)
        regionHistogramCentered(histogram, regionImage_, scale * histogramHalfSize);
    if (normal)
        detectPass(region, true, histogram, candidates, scale);
    if (inverted)
        detectPass(region, false, histogram, candidates, scale);
    std::swap(regionImage_, enlargedRegion_);
    return candidates;
}

int BcDotCodeStage::binarizeRegion(bool normal, float percentile, int groundContrast,
                                   const BcGrayHistogram& histogram, KbBitMatrix& dots) {
    resizeKeeping(dots, regionImage_.width(), regionImage_.height());
    if (dotLevel_ != DotLevel::localGround)
        return percentileDots(regionImage_, histogram, normal, percentile, dots);
    kbDotsPastGround(regionImage_, localGround_, normal, groundContrast, dots);
    return 0;
}

void BcDotCodeStage::detectPass(const KbRectangle<int>& region, bool normal, const BcGrayHistogram& histogram,
                                BcDotCodeCandidates& candidates, int scale) {
    if (dotLevel_ == DotLevel::localGround)
        kbGroundAround(regionImage_, normal, localGroundReach, groundRows_, localGround_);
    const int level = binarizeRegion(normal, strictPercentile, strictGroundContrast, histogram, strictDots_);
    const KbRectangle<int> labelled = labelDots(region);
    if (dotLevel_ == DotLevel::regionOnClearGround)
        kbKeepDotsOnClearGround(regionImage_, normal, normal ? level + regionNoise_ : level - regionNoise_,
                                groundReach * scale, scale, dotLabels_.boxes);
    std::vector<KbVector2<float>> centres = selectDotCentres(dotLabels_.boxes, maxDotCentres);
    if (scale == 1) {
        const DotShapes shapes = countDotShapes(dotLabels_.boxes, maxDotSize, maxDotAspect);
        // Small print: thin dots dense over the labelled window, or, where nearly all dots are
        // thin, dense within their own cloud: a small symbol on a label fills only a part of
        // its region. Texture huddles its specks too, but keeps a thick one to every 5 to 15
        // thin; a few specks together make no symbol's cloud.
        const double cloud = std::max(thinDotCloudArea(shapes), double(minThinDotCloud * minThinDotCloud));
        mostDotsThin_ = mostDotsThin_ ||
                        (shapes.thin > thinDotShare * shapes.thick &&
                         shapes.thin * thinDotArea >= labelled.width * labelled.height) ||
                        (shapes.thin > cloudThinDotShare * shapes.thick && double(shapes.thin) * thinDotArea >= cloud);
        thinDots_[normal ? 0 : 1] = shapes.thin > 0;
        const double apart = thickApartFromThin(shapes);
        thinDotsApart_[normal ? 0 : 1] = apart > minThinDotsApart && apart <= maxThinDotsApart;
    }
    // No grid fits fewer dots than a dot and its four neighbours; the loose dots only
    // serve the fit.
    if (centres.size() <= size_t(BcFitGridOnPoints::minNeighbours))
        return;
    binarizeRegion(normal, loosePercentile, looseGroundContrast, histogram, looseDots_);
    auto fitted = std::find_if(fittedPasses_.begin(), fittedPasses_.end(), [&](const FittedPass& pass) {
        return pass.fits(scale, normal, anyNearerPerspective_, centres, looseDots_);
    });
    // Every pass's candidates are decoded before the next pass is laid, and all of them
    // unless one yields a code, which ends the read.
    const bool decoded = fitted != fittedPasses_.end();
    if (!decoded)
        fitted = fittedPasses_.insert(fittedPasses_.end(), fitPass(region, normal, scale, centres));
    if (!fitted->declinedPerspective)
        return;
    declinedPerspective_[scale == 1 ? 0 : 1][normal ? 0 : 1] = *fitted->declinedPerspective;
    (normal ? candidates.normalGrids : candidates.invertedGrids) = fitted->grids;
    (normal ? candidates.normalCorners : candidates.invertedCorners) = fitted->corners;
    (normal ? candidates.normalDecoded : candidates.invertedDecoded) = decoded;
}

bool BcDotCodeStage::FittedPass::fits(int atScale, bool ofNormal, bool nearer,
                                      const std::vector<KbVector2<float>>& dotCentres,
                                      const KbBitMatrix& dots) const {
    return scale == atScale && normal == ofNormal && anyNearerPerspective == nearer && centres == dotCentres &&
           looseDots.width == dots.width && looseDots.height == dots.height && looseDots.bits == dots.bits;
}

BcDotCodeStage::FittedPass BcDotCodeStage::fitPass(const KbRectangle<int>& region, bool normal, int scale,
                                                   const std::vector<KbVector2<float>>& centres) {
    FittedPass pass{scale, normal, anyNearerPerspective_, centres, looseDots_, std::nullopt, {}, {}};
    gridFitter_.setPoints(maxNeighbourRadius, centres, &looseDots_, secondGrid);
    if (!gridFitter_.fitFirstGrid(BcFitGridOnPoints::OffColourLimit{checkerboardRadius, maxEarlyOffColourShare}))
        return pass;
    // A grid that finds as much ink on the other colour of the checkerboard, or whose
    // dots scatter over their cells, lies over print or texture: no candidate there can
    // decode, and the second grid and the candidate search cost most.
    if (gridFitter_.offColourShare(checkerboardRadius) > maxOffColourShare ||
        gridFitter_.dotResidual(checkerboardRadius) > maxDotResidual)
        return pass;
    gridFitter_.fitPerspective(anyNearerPerspective_);
    pass.declinedPerspective = gridFitter_.declinedPerspective();
    gridFitter_.fitSecondGrid();
    candidateFinder_.findCandidates(gridFitter_, maxCandidates);
    auto& grids = pass.grids;
    auto& corners = pass.corners;
    grids = candidateFinder_.takeGrids();
    corners = candidateFinder_.takeCorners();
    // The symbol grown from the anchor once more on dots judged by their grey, round the
    // first: the marks of the dot images miss the faintest, and the growth stops at them.
    if (!grids.empty()) {
        const KbRectangle<int> first = BcDotCodeCandidateFinder::growSymbolRegion(gridFitter_.cellMarks1());
        const int size = BcFitGridOnPoints::gridSize;
        const int left = std::max(first.x - greyReach, 0), top = std::max(first.y - greyReach, 0);
        const KbRectangle<int> around{left, top, std::min(first.x + first.width + greyReach, size) - left,
                                      std::min(first.y + first.height + greyReach, size) - top};
        kbMarkGreyDots(regionImage_, gridFitter_.cells1(), around, normal, greyMarks_);
        const KbRectangle<int> symbol = BcDotCodeCandidateFinder::growSymbolRegion(greyMarks_);
        grids.insert(grids.begin() + 1, BcDotCodeCandidateFinder::extractSubGrid(greyMarks_, symbol));
        corners.insert(corners.begin() + 1, BcDotCodeCandidateFinder::cornerQuad(symbol, gridFitter_.cells1()));
    }
    for (KbQuadrilateral<int>& quad : corners)
        for (size_t i = 0; i < quad.size(); ++i)
            // Pixel centres: x in the region image lies at (x + 1/2) / scale - 1/2 in the region.
            quad[i] = KbVector2<int>{region.x + int(std::lround((float(quad[i].x) + 0.5f) / float(scale) - 0.5f)),
                                     region.y + int(std::lround((float(quad[i].y) + 0.5f) / float(scale) - 0.5f))};
    return pass;
}

KbRectangle<int> BcDotCodeStage::labelDots(const KbRectangle<int>& region) {
    KbRectangle<int> window{0, 0, strictDots_.width, strictDots_.height};
    if (kbLabelComponentBoxes(strictDots_, dotLabels_, maxLabels) ||
        int64_t(region.width) * region.height > maxSpeckledRegionArea)
        return window;
    // Over noisy ground round a located symbol the specks use up the labels and leave no
    // dot at all. Lone pixels are no dots where dots take two pixels; past them, the labels
    // keep to ever smaller windows round the region's centre, where the location put the
    // symbol (the grid still grows over the whole region on the loose dots).
    if (minDotSize_ > 1) {
        kbDropLoneDotPixels(strictDots_);
        if (kbLabelComponentBoxes(strictDots_, dotLabels_, maxLabels))
            return window;
    }
    while (window.width > minLabelWindow || window.height > minLabelWindow) {
        const int width = std::max(window.width / 2, std::min(window.width, minLabelWindow));
        const int height = std::max(window.height / 2, std::min(window.height, minLabelWindow));
        window = {window.x + (window.width - width) / 2, window.y + (window.height - height) / 2, width, height};
        kbKeepDotPixelsWithin(strictDots_, window);
        if (kbLabelComponentBoxes(strictDots_, dotLabels_, maxLabels))
            return window;
    }
    return window;
}

std::vector<KbVector2<float>> BcDotCodeStage::selectDotCentres(const std::vector<KbRectangle<float>>& boxes,
                                                               size_t largestCount) const {
    const size_t n = boxes.size();
    std::vector<float> scores(n, -std::numeric_limits<float>::infinity());
    std::vector<bool> isDot(n, false);
    float sizeSum = 0;
    int dots = 0;
    for (size_t i = 0; i < n; ++i) {
        const int w = int(boxes[i].width), h = int(boxes[i].height);
        if (w < minDotSize_ || h < minDotSize_ || w > maxDotSize || h > maxDotSize)
            continue;
        if (std::max(float(w) / float(h), float(h) / float(w)) >= maxDotAspect)
            continue;
        isDot[i] = true;
        sizeSum += float(w + h) / 2;
        ++dots;
    }
    if (dots == 0)
        return {};
    const float typical = sizeSum / float(dots);
    float squares = 0;
    for (size_t i = 0; i < n; ++i)
        if (isDot[i]) {
            const float dw = std::trunc(boxes[i].width - typical), dh = std::trunc(boxes[i].height - typical);
            squares += (dw * dw + dh * dh) / 2;
        }
    const float spread = std::sqrt(squares / float(dots)) + 1;
    const KbVector2<float> centre{float(regionImage_.width()) / 2, float(regionImage_.height()) / 2};
    const float reach = length(centre) + 0.1f;
    std::vector<KbVector2<float>> centres(n);
    for (size_t i = 0; i < n; ++i) {
        const KbRectangle<float>& b = boxes[i];
        // A box spans its pixels' edges; the dot's centre is in pixel indices, as the cells'
        // predicted centres are looked up in the dot image.
        centres[i] = {b.x + (b.width - 1) / 2, b.y + (b.height - 1) / 2};
        if (isDot[i])
            scores[i] = -3 * length(centres[i] - centre) / reach - std::fabs(b.width - typical) / spread -
                        std::fabs(b.height - typical) / spread;
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a] > scores[b]; });
    std::vector<KbVector2<float>> selected;
    // Taken at once: grown a centre at a time, hundreds of centres cost a dozen allocations.
    selected.reserve(std::min(largestCount, n));
    for (const size_t i : order) {
        if (selected.size() >= largestCount || !std::isfinite(scores[i]))
            break;
        selected.push_back(centres[i]);
    }
    return selected;
}

namespace {

// The data's pieces in the character sets its ECI designators named, Latin-1 before the first;
// a set the kit cannot name passes byte for byte, as Latin-1 does.
void labelCharacterSets(BcIBarcode& barcode, const std::vector<std::pair<uint64_t, int32_t>>& eciChanges) {
    std::vector<zxing::CharsetChange> changes;
    for (const auto& [start, eci] : eciChanges) {
        const auto charset = zxing::common::CharacterSetECI::getCharacterSetECIByValue(eci);
        changes.push_back({size_t(start), charset ? charset->name() : zxing::charset::kIso8859_1});
    }
    bcTakeEncodings(barcode, *zxing::textWithCharsetChanges(barcode.data(), changes, zxing::charset::kIso8859_1));
}

} // namespace

bool BcDotCodeStage::decodeCandidate(const KbBitMatrix& grid, const KbQuadrilateral<int>& corners,
                                     std::shared_ptr<BcIBarcode>& barcode,
                                     std::shared_ptr<BcBarcodeLocation>& location) const {
    const auto data = decoder_.decode(grid);
    if (!data->valid)
        return false;
    BcSymbolDecoderDotCode characters(true, false);
    characters.setSymbolValues(std::vector<int32_t>(data->data->begin(), data->data->end()));
    characters.run();
    // Codewords that pass the check but spell no characters are no code: the search
    // goes on rather than ending with nothing (and nothing is marked on a missing barcode).
    if (!characters.barcode() || characters.barcode()->data().empty())
        return false;
    barcode = characters.barcode();
    labelCharacterSets(*barcode, characters.eciChanges());
    // The location starts where the symbol is read from, whichever way the grid lay.
    KbQuadrilateral<int> read = corners;
    for (size_t i = 0; i < read.size(); ++i)
        read[i] = corners[(size_t(data->firstCorner) + i) % corners.size()];
    location = std::make_shared<BcBarcodeLocation>(locationKind2d, read);
    return true;
}

void kbInstallDotCodeReading(BcSharp2dComponents& components) {
    components.dotCodeStage = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcDotCodeStage>(manager);
    };
}
