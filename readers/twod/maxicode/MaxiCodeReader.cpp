#include "readers/twod/maxicode/MaxiCodeReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/twod/maxicode/Detector.h"
#include "readers/twod/maxicode/GreyModules.h"
#include "readers/twod/maxicode/GreyRingCentres.h"
#include "readers/twod/maxicode/GreyRingFit.h"
#include "readers/twod/maxicode/InkCentre.h"
#include "readers/twod/maxicode/ModuleGridFit.h"
#include "readers/twod/maxicode/RingCentreScan.h"
#include "readers/twod/maxicode/SymbolCoverage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zxing::maxicode {

namespace {

// At about three pixels a module a grid fitted a pixel off samples whole rows of
// wrong modules. Such a symbol is sampled again through slightly moved grids, the
// smallest moves first; the codewords' correction tells the right one.
constexpr std::array<float, 3> nudgeScales = {1.0f, 1.015f, 0.985f};
constexpr std::array<float, 3> nudgeTurns = {0.0f, 1.0f, -1.0f};
constexpr std::array<float, 5> nudgeShifts = {0.0f, 0.4f, -0.4f, 0.8f, -0.8f};
// Seen steeply obliquely, a grid fitted on the modules from an untilted start can settle
// turned or scaled to make up for the tilt; it is fitted again from grids tilted each way,
// a shrink of a per cent a grid unit: about that of a right edge 70 % of the left one's height.
// The untilted start comes first.
constexpr float fitTilt = 0.01f;
constexpr std::array<KbVector2<float>, 9> fitStarts = {
    KbVector2<float>{0, 0},
    KbVector2<float>{fitTilt, 0},        KbVector2<float>{-fitTilt, 0},       KbVector2<float>{0, fitTilt},
    KbVector2<float>{0, -fitTilt},       KbVector2<float>{fitTilt, fitTilt},  KbVector2<float>{-fitTilt, -fitTilt},
    KbVector2<float>{fitTilt, -fitTilt}, KbVector2<float>{-fitTilt, fitTilt},
};
// The nudges and the tilted fits, which cost eight times the untilted one, help a grid that
// lies on the symbol but a little off its modules or drifts off its far side. Fitted on the
// matrix's modules, such a grid's patches were 0.83 of the most uniform they can be or more
// (kvreadrate's frames; those that read at once 0.87 or more), and a grid on print or noise
// that merely shows rings was under 0.6. Below this share, and where the primary message does
// not correct either, the grid is neither nudged nor tilted.
constexpr float leastUniformityToMove = 0.7f;
// How far (modules) at the symbol's rim a grid may miss its modules: the detected grid by a module
// or more, as the fit on the modules corrects it, the fitted one by about a module where a symbol
// seen obliquely draws it off.
constexpr float detectedGridSlack = 2;
constexpr float fittedGridSlack = 1;
// Detected grids whose corners lie this close (picture pixels) start the fits on the same modules.
constexpr float sameGridPixels = 0.1f;
// A bull's-eye this close to the region's centre (pixels) is the one read from there.
constexpr float minimumHintDistance = 3;
// Print and the symbol's own modules can pass for a few bull's-eyes.
constexpr size_t ringCentresTried = 3;
// The rings' centres sought in the grey, the likeliest few: within so many modules of a
// bull's-eye the matrix showed, as print pulls it off the rings' centre, or within this share
// of the region's smaller side of where a ring ran into print. Their edges vote out to a little
// beyond the outer ring's border, at most as far as at three and a half pixels a module, where
// the matrix shows the rings well enough.
constexpr float greyRingSearchModules = 4;
constexpr float greyRingSearchShare = 0.2f;
constexpr float greyRingReachModules = 5.5f;
constexpr float greyRingReach = 16;
constexpr float mostGreyPixelsPerModule = 3.5f;
constexpr size_t greyRingCentresTried = 2;
// The grey averaged over this radius (modules) round each module centre, where the last
// resort samples it under noise: well within the module, whose border lies half a module off.
constexpr float noisyGreyPatchRadius = 0.2f;
// How far from a region's centre the rings' centre is sought where the matrix showed no sign of
// them (picture pixels): a located symbol of two pixels a module is seldom centred more closely.
constexpr float regionCentreReach = 24;
// Rings of two pixels a module gather some six hundred votes at their centre, the waves and
// grain of a printed surface a hundred at most; the costly ring fit is spared the latter.
constexpr int leastRegionCentreVotes = 300;
// Ink on paper spans more of the grey than that within reach of the centre; the waves of a
// printed surface span less, and are spared the vote.
constexpr int leastRegionCentreSpread = 128;
// A location may take in the surface beside a symbol and be centred well off it; the symbol's
// ink then shows as blocks whose grey spans as much, gathered in a window of the size of a symbol
// of two pixels a module. Regions larger than this (pixels a side) are not searched for it: a
// symbol of two pixels a module seldom leaves a location so large, and the search would cost much.
constexpr int inkBlockPixels = 8;
constexpr int inkWindowBlocks = 6;
constexpr int mostInkSearchSide = 400;

std::vector<KbVector2<float>> cornersOf(const DetectorResult& detected) {
    const ArrayRef<Ref<ResultPoint>> points = detected.getPoints();
    std::vector<KbVector2<float>> corners;
    for (int i = 0; i < points.size(); ++i)
        corners.push_back({points[i]->getX(), points[i]->getY()});
    return corners;
}

// The spread of the grey (highest less lowest) within reach pixels of a picture point.
int greySpread(const KbIImage& image, KbVector2<float> centre, float reach) {
    const int left = std::max(0, int(centre.x - reach)), top = std::max(0, int(centre.y - reach));
    const int right = std::min(image.width(), int(centre.x + reach));
    const int bottom = std::min(image.height(), int(centre.y + reach));
    int lowest = 255, highest = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const int value = image.getPixel(x, y);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    return highest - lowest;
}

// The symbol's corners (top-right first) as the grid puts them in the image.
std::vector<KbVector2<float>> cornersOf(const PerspectiveTransform& grid) {
    std::vector<KbVector2<float>> corners;
    for (const KbVector2<float>& corner : symbolGridCorners)
        corners.push_back(grid.transform(corner));
    return corners;
}

} // namespace

Ref<DecoderResult> MaxiCodeReader::decodeGrid(const BitMatrix& image, const PerspectiveTransform& grid,
                                              const BcGrayView& grey) const {
    ClampingGridSampler sampler;
    if (const Ref<BitMatrix> bits = sampler.sampleGridRect(image, symbolColumns, symbolRows, grid))
        if (Ref<DecoderResult> decoded = decoder_.decode(bits))
            return decoded;
    const Ref<BitMatrix> bits = sampleGreyModules(grey, grid);
    if (!bits)
        return {};
    if (Ref<DecoderResult> decoded = decoder_.decode(bits))
        return decoded;
    // Seen obliquely at two pixels a module under a sensor's noise, a grid that lies right can
    // read the primary message but leave too many of the rest wrong; taking the blur between
    // neighbours out reads them. Only there: elsewhere the grid is off, and sampling again
    // would cost without reading.
    if (!decoder_.correctsPrimaryMessage(bits))
        return {};
    return decoder_.decode(sampleGreyModulesUnblurred(grey, grid));
}

Ref<DecoderResult> MaxiCodeReader::decodeNudged(const BitMatrix& image, std::vector<KbVector2<float>>& corners,
                                                const BcGrayView& grey) const {
    for (const float scale : nudgeScales)
        for (const float turn : nudgeTurns)
            for (const float dy : nudgeShifts)
                for (const float dx : nudgeShifts) {
                    if (scale == 1.0f && turn == 0.0f && dx == 0.0f && dy == 0.0f)
                        continue;
                    const Ref<PerspectiveTransform> transform = nudgedCornerTransform(corners, scale, turn, {dx, dy});
                    if (!transform)
                        return {};
                    if (Ref<DecoderResult> decoded = decodeGrid(image, *transform, grey)) {
                        corners = cornersOf(*transform);
                        return decoded;
                    }
                }
    return {};
}

Ref<DecoderResult> MaxiCodeReader::decodeDetected(const BitMatrix& image, const DetectorResult& detected,
                                                  std::vector<KbVector2<float>>& corners, const GreyUse& grey) {
    corners = cornersOf(detected);
    if (Ref<DecoderResult> decoded = decoder_.decode(detected.getBits()))
        return decoded;
    const Ref<PerspectiveTransform> detectedGrid = cornerTransform(corners);
    if (!detectedGrid)
        return {};
    if (const Ref<BitMatrix> bits = sampleGreyModules(grey.sampling, *detectedGrid))
        if (Ref<DecoderResult> decoded = decoder_.decode(bits))
            return decoded;
    // A look that repeats an earlier one (the region again inside a light margin) detects the
    // same grid, and the fits on it, which read nothing there, would cost most of the look again.
    const FitInVain fit = fitOf(*detectedGrid, grey);
    const auto same = [&](const FitInVain& other) { return other.sameAs(fit); };
    if (fitsInVain_ && std::any_of(fitsInVain_->begin(), fitsInVain_->end(), same))
        return {};
    Ref<DecoderResult> decoded = decodeFitted(image, *detectedGrid, corners, grey);
    if (!decoded && fitsInVain_)
        fitsInVain_->push_back(fit);
    return decoded;
}

Ref<DecoderResult> MaxiCodeReader::decodeFitted(const BitMatrix& image, const PerspectiveTransform& detectedGrid,
                                                std::vector<KbVector2<float>>& corners, const GreyUse& grey) const {
    // On a small picture the symbol often runs off it: no grid near the detected one reads what
    // the picture does not show.
    if (!showsEnoughOfSymbol(image, detectedGrid, grey.sampling, detectedGridSlack))
        return {};
    const Ref<PerspectiveTransform> refitted = fitGridOnModules(image, detectedGrid, grey.scoring);
    corners = cornersOf(*refitted);
    if (Ref<DecoderResult> decoded = decodeGrid(image, *refitted, grey.sampling))
        return decoded;
    // The fitted grid tells more surely how much of the symbol the picture shows.
    if (!showsEnoughOfSymbol(image, *refitted, grey.sampling, fittedGridSlack))
        return {};
    std::vector<size_t> primaryReadFrom;
    if (readsPrimaryMessage(image, *refitted, grey.sampling))
        primaryReadFrom.push_back(0);
    // The grey's spread has no ceiling to measure a grid against: the grey's grids are all moved.
    if (primaryReadFrom.empty() && grey.scoring.image == nullptr &&
        moduleUniformityShare(image, *refitted) < leastUniformityToMove)
        return {};
    if (Ref<DecoderResult> decoded = decodeNudged(image, corners, grey.sampling))
        return decoded;
    if (Ref<DecoderResult> decoded = decodeTilted(image, detectedGrid, primaryReadFrom, corners, grey))
        return decoded;
    return decodeInQuarterSteps(image, detectedGrid, primaryReadFrom, corners, grey);
}

MaxiCodeReader::FitInVain MaxiCodeReader::fitOf(const PerspectiveTransform& detectedGrid, const GreyUse& grey) const {
    FitInVain fit{cornersOf(detectedGrid), grey_.scale, grey.scoring.image != nullptr};
    for (KbVector2<float>& corner : fit.pictureCorners)
        corner = grey_.pictureOf(corner);
    return fit;
}

bool MaxiCodeReader::FitInVain::sameAs(const FitInVain& other) const {
    if (other.scale != scale || other.scoredInGrey != scoredInGrey)
        return false;
    for (size_t i = 0; i < pictureCorners.size(); ++i)
        if (kbSquaredLength(other.pictureCorners[i] - pictureCorners[i]) > sameGridPixels * sameGridPixels)
            return false;
    return true;
}

bool MaxiCodeReader::readsPrimaryMessage(const BitMatrix& image, const PerspectiveTransform& grid,
                                         const BcGrayView& grey) const {
    ClampingGridSampler sampler;
    if (const Ref<BitMatrix> bits = sampler.sampleGridRect(image, symbolColumns, symbolRows, grid))
        if (decoder_.correctsPrimaryMessage(bits))
            return true;
    const Ref<BitMatrix> bits = sampleGreyModules(grey, grid);
    return bits && decoder_.correctsPrimaryMessage(bits);
}

Ref<DecoderResult> MaxiCodeReader::decodeTilted(const BitMatrix& image, const PerspectiveTransform& detectedGrid,
                                                std::vector<size_t>& primaryReadFrom,
                                                std::vector<KbVector2<float>>& corners, const GreyUse& grey) const {
    // The untilted start, the first, was fitted and decoded before.
    for (size_t i = 1; i < fitStarts.size(); ++i) {
        const Ref<PerspectiveTransform> refitted = fitGridOnModules(image, detectedGrid, grey.scoring, fitStarts[i]);
        if (Ref<DecoderResult> decoded = decodeGrid(image, *refitted, grey.sampling)) {
            corners = cornersOf(*refitted);
            return decoded;
        }
        if (readsPrimaryMessage(image, *refitted, grey.sampling))
            primaryReadFrom.push_back(i);
    }
    return {};
}

Ref<DecoderResult> MaxiCodeReader::decodeInQuarterSteps(const BitMatrix& image, const PerspectiveTransform& detectedGrid,
                                                        const std::vector<size_t>& starts,
                                                        std::vector<KbVector2<float>>& corners,
                                                        const GreyUse& grey) const {
    for (const size_t i : starts) {
        const Ref<PerspectiveTransform> refitted =
            fitGridOnModules(image, detectedGrid, grey.scoring, fitStarts[i], true);
        Ref<DecoderResult> decoded = decodeGrid(image, *refitted, grey.sampling);
        if (!decoded)
            if (const Ref<BitMatrix> bits = sampleGreyModules(grey.sampling, *refitted, noisyGreyPatchRadius))
                decoded = decoder_.decode(bits);
        if (decoded) {
            corners = cornersOf(*refitted);
            return decoded;
        }
    }
    return {};
}

Ref<Result> MaxiCodeReader::decode(const BitMatrix& image) {
    const auto settings = registry_->symbologySettings().at(uint32_t(BcSymbology::maxicode));
    Ref<BitMatrix> mirrored;
    if (settings->isExtensionEnabled(kExtensionMirrored)) {
        mirrored = image.clone();
        mirrored->mirror();
    }
    const BitMatrix& work = mirrored ? *mirrored : image;
    // The grey picture is not mirrored with the matrix.
    if (mirrored)
        grey_ = {};
    sawBullsEye_ = false;
    unread_ = {};
    greyRingsRead_.clear();
    // The region's centre, then the bull's-eyes that the rows cross: a location need
    // not be centred on the bull's-eye, and the whole frame holds it anywhere.
    const KbVector2<float> centre{float(work.getWidth() / 2), float(work.getHeight() / 2)};
    if (Ref<Result> result = readAround(work, centre, false))
        return result;
    for (const KbVector2<float> found : findRingCentres(work, ringCentresTried))
        if (std::hypot(found.x - centre.x, found.y - centre.y) > minimumHintDistance)
            if (Ref<Result> result = readAround(work, found, true))
                return result;
    return readAroundGreyRings(work);
}

Ref<Result> MaxiCodeReader::readAround(const BitMatrix& image, KbVector2<float> hint, bool crossedByRows) {
    bool ringRunsIntoPrint = false;
    auto bullsEye = findBullsEye(image, hint, &ringRunsIntoPrint);
    // A ring run into print is a bull's-eye all the same: the enlarged region may read it.
    sawBullsEye_ = sawBullsEye_ || bullsEye || ringRunsIntoPrint;
    if (!bullsEye) {
        // A ring run into print shows no size: the rings' centre is sought as far as the rings
        // of the largest modules meant for the grey lie. Where the rows crossed the rings, their
        // centre lies near.
        if (ringRunsIntoPrint)
            unread_.ringSigns.push_back({hint, regionReach(image)});
        else if (crossedByRows)
            unread_.ringSigns.push_back({hint, greyRingSearchModules * mostGreyPixelsPerModule});
        return {};
    }
    // At two pixels a module the matrix joins the rings to print and merges modules, where
    // the grey still shows them: the bull's-eye refitted there, and the modules scored and
    // sampled there, read many symbols that the matrix alone does not. Rings that the grey
    // shows evenly spaced along most diameters are surely a bull's-eye.
    const auto greyFitted = fitBullsEyeInGrey(grey_, *bullsEye);
    if (greyFitted)
        if (Ref<Result> result = readRound(image, *greyFitted, true, {grey_, grey_}))
            return result;
    // At about two pixels a module the traced ring border leaks through gaps in the rings
    // or into print; the ring met by rays all round is the surer one there.
    BullsEye matrixFitted = *bullsEye;
    if (!ringsAreConcentric(image, *bullsEye))
        if (const auto ring = fitRingFromRays(image, bullsEye->centre)) {
            const BullsEye rayFitted{bullsEye->centre, *ring};
            if (ringsAreConcentric(image, rayFitted))
                bullsEye = rayFitted;
        }
    // The fit of the grid as the matrix shows it, its modules read from the grey as well.
    if (Ref<Result> result = readRound(image, *bullsEye, ringsAreConcentric(image, *bullsEye), {{}, grey_}))
        return result;
    unread_.bullsEyes.push_back({matrixFitted, greyFitted});
    return {};
}

float MaxiCodeReader::regionReach(const BitMatrix& image) const {
    return greyRingSearchShare * float(std::min(image.getWidth(), image.getHeight())) * grey_.scale;
}

Ref<Result> MaxiCodeReader::readAroundGreyRings(const BitMatrix& image) {
    if (!grey_.hasPicture())
        return {};
    const KbVector2<float> half{0.5f, 0.5f};
    for (const UnreadBullsEye& unread : unread_.bullsEyes) {
        const KbVector2<float> centre = grey_.pictureOf(unread.matrixFitted.centre + half);
        float radius = 0;
        for (const KbVector2<float>& p : unread.matrixFitted.ring)
            radius += std::sqrt(kbSquaredLength(grey_.pictureOf(p + half) - centre)) / 4;
        const float pixelsPerModule = radius / ringRadius;
        const float reach = std::min(greyRingSearchModules * pixelsPerModule, regionReach(image));
        const float ringReach = std::min(greyRingReach, greyRingReachModules * pixelsPerModule);
        if (Ref<Result> result = readAroundGreyRingsNear(image, centre, reach, ringReach, unread.greyFitted))
            return result;
    }
    for (const RingSign& sign : unread_.ringSigns)
        if (Ref<Result> result =
                readAroundGreyRingsNear(image, grey_.pictureOf(sign.hint + half), sign.reach, greyRingReach, std::nullopt))
            return result;
    // Under a sensor's noise the binarization breaks small rings, and the matrix may show no
    // sign of them at all: the grey is searched round the region's centre, where a located
    // symbol's bull's-eye lies. The enlarged look covers the same grey again.
    if (unread_.bullsEyes.empty() && unread_.ringSigns.empty() && grey_.scale >= 1) {
        const KbVector2<float> centre = grey_.pictureOf(
            KbVector2<float>{float(image.getWidth() / 2), float(image.getHeight() / 2)} + half);
        const float reach = std::min(regionReach(image), regionCentreReach);
        if (greySpread(*grey_.image, centre, reach) >= leastRegionCentreSpread)
            if (Ref<Result> result =
                    readAroundGreyRingsNear(image, centre, reach, greyRingReach, std::nullopt, leastRegionCentreVotes))
                return result;
        return readAroundInk(image, centre, reach);
    }
    return {};
}

Ref<Result> MaxiCodeReader::readAroundInk(const BitMatrix& image, KbVector2<float> centre, float reach) {
    const KbVector2<float> origin = grey_.pictureOf({0, 0});
    const KbVector2<float> end = grey_.pictureOf({float(image.getWidth()), float(image.getHeight())});
    const KbRectangle<int> area{int(origin.x), int(origin.y), int(end.x - origin.x), int(end.y - origin.y)};
    if (std::max(area.width, area.height) > mostInkSearchSide)
        return {};
    const auto ink = findInkCentre(*grey_.image, area, inkBlockPixels, inkWindowBlocks, leastRegionCentreSpread);
    if (!ink || std::hypot(ink->x - centre.x, ink->y - centre.y) < reach / 2)
        return {};
    return readAroundGreyRingsNear(image, *ink, reach, greyRingReach, std::nullopt, leastRegionCentreVotes);
}

Ref<Result> MaxiCodeReader::readAroundGreyRingsNear(const BitMatrix& image, KbVector2<float> from, float reach,
                                                    float ringReach, const std::optional<BullsEye>& tried,
                                                    int leastVotes) {
    for (const std::optional<BullsEye>& bullsEye : greyBullsEyesNear(from, reach, ringReach, leastVotes)) {
        if (!bullsEye)
            continue;
        sawBullsEye_ = true;
        // The rings the matrix's bull's-eye led to were read already, and so were those that an
        // earlier search of this decode found: reading them again reads nothing new.
        const auto readBefore = [&](const BullsEye& other) {
            return kbSquaredLength(grey_.pictureOf(other.centre) - grey_.pictureOf(bullsEye->centre)) < 1;
        };
        if ((tried && readBefore(*tried)) || std::any_of(greyRingsRead_.begin(), greyRingsRead_.end(), readBefore))
            continue;
        if (Ref<Result> result = readRound(image, *bullsEye, true, {grey_, grey_}))
            return result;
        greyRingsRead_.push_back(*bullsEye);
    }
    return {};
}

std::vector<std::optional<BullsEye>> MaxiCodeReader::greyBullsEyesNear(KbVector2<float> from, float reach,
                                                                       float ringReach, int leastVotes) {
    // The vote costs more than the rest of a look that reads nothing: a later look of the
    // location takes what an earlier one found.
    GreySearch search{grey_, from, reach, ringReach, leastVotes, {}};
    if (greySearches_)
        for (const GreySearch& earlier : *greySearches_)
            if (earlier.sameAs(search))
                return earlier.bullsEyes;
    for (const KbVector2<float> centre :
         findRingCentresInGrey(*grey_.image, from, reach, ringReach, greyRingCentresTried, leastVotes))
        search.bullsEyes.push_back(fitBullsEyeInGreyAt(grey_, centre));
    if (greySearches_)
        greySearches_->push_back(search);
    return search.bullsEyes;
}

bool MaxiCodeReader::GreySearch::sameAs(const GreySearch& other) const {
    return other.view.image == view.image && other.view.origin == view.origin && other.view.scale == view.scale &&
           other.from == from && other.reach == reach && other.ringReach == ringReach &&
           other.leastVotes == leastVotes;
}

Ref<Result> MaxiCodeReader::readRound(const BitMatrix& image, const BullsEye& bullsEye, bool surelyBullsEye,
                                      const GreyUse& grey) {
    std::vector<KbVector2<float>> corners;
    Ref<DecoderResult> decoded;
    if (const Ref<DetectorResult> detected = Detector::detectAround(image, bullsEye)) {
        decoded = decoder_.decode(detected->getBits());
        if (!decoded)
            if (const Ref<PerspectiveTransform> grid = cornerTransform(cornersOf(*detected)))
                if (const Ref<BitMatrix> bits = sampleGreyModules(grey.sampling, *grid))
                    decoded = decoder_.decode(bits);
        if (decoded)
            corners = cornersOf(*detected);
    }
    // The searches for symbols of a few pixels a module cost far more: only round
    // what is surely a bull's-eye.
    if (!decoded && surelyBullsEye)
        if (const Ref<DetectorResult> detected = Detector::detectByModulePatches(image, bullsEye, grey.scoring))
            decoded = decodeDetected(image, *detected, corners, grey);
    // Drawn at a few pixels a module on whole pixels, the rings can be far off their size
    // against the modules; the pose that allows for it reads such a symbol as detected.
    if (!decoded && surelyBullsEye)
        if (const Ref<DetectorResult> detected = Detector::detectByModulePatches(image, bullsEye, grey.scoring, true)) {
            decoded = decoder_.decode(detected->getBits());
            if (decoded)
                corners = cornersOf(*detected);
        }
    if (!decoded)
        return {};
    return Ref<Result>(new Result(decoded->getText(), decoded->getRawBytes(), Result::maxiCodeFormat, std::move(corners)));
}

} // namespace zxing::maxicode
