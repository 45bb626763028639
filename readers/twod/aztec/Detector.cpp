/*
 * Finds a bull's-eye in a binarized image, reads the mode message around it and samples the
 * symbol's module grid. The detect call picks a centre, and detectAround leads from it through the
 * rings and the mode message to a transform and the sampled bits. The resample methods offer other
 * transforms for the same symbol and pass through the same shape check and sampling. They rely on
 * the form, layer count, rotation, colours and corners that the reading of the mode message left
 * in the object, so they belong after a detect that gave a result.
 */
#include "readers/twod/aztec/Detector.h"

#include "base/KbFindHomography.h"
#include "base/KbPixelMath.h"
#include "readers/twod/GaloisField.h"
#include "readers/twod/ReedSolomon.h"
#include "readers/twod/RingSampling.h"
#include "readers/twod/WhiteRectangleDetector.h"
#include "readers/twod/aztec/AztecBullsEyeDetector.h"
#include "readers/twod/aztec/AztecBullsEyeSearch.h"
#include "readers/twod/aztec/AztecFixedModuleFit.h"
#include "readers/twod/aztec/AztecGreyModules.h"
#include "readers/twod/aztec/AztecOutlineFit.h"

#include <bit>
#include <cmath>

namespace zxing {

// The points are x, y pairs. True does not mean that all of them lay on the image: a point far
// outside, or one that cannot be nudged back, reads pixel (0, 0), so a symbol cut by the edge
// still gives a grid and its check words deal with the lost modules. A coordinate that is not
// finite fails the whole grid.
bool AztecGridSampler::checkAndNudgePoints(const BitMatrix& image, std::vector<float>& points) const {
    const int width = image.getWidth();
    const int height = image.getHeight();
    if (width <= 0 || height <= 0)
        return points.empty();
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        // This test comes first because a NaN compares false in the distance test below and would
        // go on to the nudge.
        if (!std::isfinite(points[i]) || !std::isfinite(points[i + 1]))
            return false;
        // Far-off points would overflow the integer conversion; they read (0, 0).
        if (std::abs(points[i]) > float(width) + 2 || std::abs(points[i + 1]) > float(height) + 2) {
            points[i] = points[i + 1] = 0;
            continue;
        }
        if (!nudgeOntoImage(points[i], points[i + 1], width, height))
            points[i] = points[i + 1] = 0;
    }
    return true;
}

}  // namespace zxing

namespace zxing::aztec {

namespace {

constexpr float pi = 3.1415927f;
// Modules from the centre module out to the mode message's ring. The ring is thus 11 or 15 modules
// wide, and a side read without its last corner has 10 or 14.
constexpr int compactCentreRings = 5;
constexpr int fullCentreRings = 7;
// The orientation marks of the four corners, one per rotation of the ring.
constexpr int expectedCorners[4] = {0xEE0, 0x1DC, 0x83B, 0x707};
// Any two of the expected patterns differ in 8 of their 12 bits, so two misread marks still leave
// a single match.
constexpr int maximumOrientationErrors = 2;
constexpr int fallbackSearchOffset = 7;
constexpr int secondWindowSize = 15;
constexpr int coarseStepImageSide = 180;
constexpr float axisAngleStep = 0.25f;
constexpr float axisAngleSpan = 10.0f;
constexpr float lineAngleSpan = 5.0f;
constexpr float parallelLimit = 1e-5f;
constexpr int referenceSpacing = 16;
// The bull's-eye is searched within a sixth of a located region's side of its middle.
constexpr int bullsEyeSearchDivisor = 6;

float degrees(float radians) { return radians * 180.0f / pi; }

KbVector2<float> toPoint(const Ref<ResultPoint>& p) { return {p->getX(), p->getY()}; }

// The median search trusts any four crossings that fit exactly, and crossings are
// measured to about half a pixel: its model can bend away from the rest of the
// grid. Refit over every crossing within a module of it; crossings further off are
// mismeasured and stay out.
void refineOverGoodCrossings(const KbFindHomography::Solver& solver,
                             const std::vector<KbFindHomography::PointCorrespondence>& pairs, float moduleSize,
                             KbHomography& h) {
    // Four pairs fix a homography exactly, which leaves nothing to refit.
    if (pairs.size() <= 4)
        return;
    // Residuals are squared distances, hence the squared module size in the comparison.
    std::vector<float> residuals;
    if (!solver.residuals(pairs, h, residuals))
        return;
    std::vector<uint32_t> good;
    for (size_t i = 0; i < residuals.size(); ++i)
        if (residuals[i] <= moduleSize * moduleSize)
            good.push_back(uint32_t(i));
    // The refit works on a copy, so a failed or invalid one leaves the median search's result in
    // place.
    KbHomography refined = h;
    if (good.size() > 4 && kbHomographyLeastSquares(pairs, good, refined) && refined.isValid())
        h = refined;
}

Ref<PerspectiveTransform> transformOf(const KbHomography& h) {
    return Ref<PerspectiveTransform>(new PerspectiveTransform(h(0, 0), h(0, 1), h(0, 2), h(1, 0), h(1, 1), h(1, 2),
                                                              h(2, 0), h(2, 1), h(2, 2)));
}

}  // namespace

// Two modules of reference lines are added for every 15 data modules outwards: five full-range
// layers give 20 + 2 * (16 / 15) + 15 = 37. The decoder computes the same size from its own
// formula, so the two must change together.
int Detector::dimension() const {
    if (compact_)
        return 4 * layers_ + 11;
    return 4 * layers_ + 2 * ((2 * layers_ + 6) / 15) + 15;
}

// The form and the ring's radius must change together: side lengths, the ring transform and the
// dimension are all worked out from them.
void Detector::setCompact(bool compact) {
    compact_ = compact;
    centreRings_ = compact ? compactCentreRings : fullCentreRings;
}

bool Detector::isInside(float x, float y) const {
    return x >= 0 && x < float(image_->getWidth()) && y > 0 && y < float(image_->getHeight());
}

// A location that spans the whole image gets one attempt, from the white rectangle's centre, which
// yields some point in any case. Otherwise the deepest nest of rings is tried first, and a search
// for the bull's-eye near the middle second.
Ref<AztecDetectorResult> Detector::detect(bool mirrored, bool wholeImage) {
    KbVector2<float> centre;
    if (wholeImage)
        centre = findCentreByWhiteRectangle();
    else if (!findCentreByRingDepth(centre))
        return {};
    if (const Ref<AztecDetectorResult> found = detectAround(centre, mirrored))
        return found;
    // A large symbol's data layers can cross more changes of colour than its rings: the
    // rings' own shape near the middle of a located symbol, where the deepest nest was none.
    if (wholeImage)
        return {};
    const KbVector2<float> middle{float(image_->getWidth() / 2), float(image_->getHeight() / 2)};
    const int radius = std::min(image_->getWidth(), image_->getHeight()) / bullsEyeSearchDivisor;
    const std::optional<KbVector2<float>> searched = findBullsEyeNear(*image_, middle, radius);
    // A centre no more than a diagonal pixel from the first would repeat the attempt that has just
    // failed.
    if (!searched || kbSquaredLength(*searched - centre) <= 2.0f)
        return {};
    return detectAround(*searched, mirrored);
}

// Tries one way of reading after another and keeps the first mode message that reads: the
// binarized rings, the rings one change of colour nearer, the grey picture, then inverted colours.
// A new look at the bull's-eye rewrites the form, the centre's colour and the spare corner sets,
// so the corners read must come from that same look.
Ref<AztecDetectorResult> Detector::detectAround(KbVector2<float> centre, bool mirrored) {
    Corners corners = findBullsEyeCorners(centre);
    if (corners.size() != 4)
        return {};
    // Set before the mode message is tried, so a bull's-eye that shows but does not read is still
    // reported.
    foundBullsEye_ = true;
    const auto readMode = [&](const Corners& ring) {
        const std::optional<Corners> mode = readModeMessage(ring, compactCorners_, mirrored);
        return mode ? mode : readModeMessage(perspectiveCorners_, perspectiveCompactCorners_, mirrored);
    };
    std::optional<Corners> mode = readMode(corners);
    // Blurred at under two pixels a module, the centre module can run into its light ring:
    // the rings once more, a change of colour nearer.
    if (!mode) {
        corners = findBullsEyeCorners(centre, 1);
        if (corners.size() == 4)
            mode = readMode(corners);
    }
    // The bull's-eye once more, its mode message read the way the flag switches on.
    const auto readModeWith = [&](bool& reading) {
        reading = true;
        corners = findBullsEyeCorners(centre);
        if (corners.size() == 4)
            mode = readMode(corners);
        // The flag is lowered again, whether or not the message read, so that it cannot affect a
        // later reading.
        reading = false;
    };
    // At a pixel and a half a module the binarization loses light modules of the mode message
    // between dark ones; the grey picture still shows them against the bull's-eye beside them.
    if (!mode && grey_.image)
        readModeWith(modeFromGrey_);
    // Blurred at two pixels a module, the dark centre can pass for a light one: every module then
    // reads inverted.
    if (!mode)
        readModeWith(modeInverted_);
    if (!mode)
        return {};
    corners = *mode;
    modeCorners_ = corners;
    // By now compact_ tells which form was read and picks the matching perspective ring. That ring
    // was swapped only as a copy while reading, so a mirrored symbol needs the swap here too;
    // otherwise shift_ would point at the wrong corner of it.
    perspectiveModeCorners_ = compact_ ? perspectiveCompactCorners_ : perspectiveCorners_;
    if (mirrored && perspectiveModeCorners_.size() == 4)
        std::swap(perspectiveModeCorners_[0], perspectiveModeCorners_[2]);
    transform_ = computeTransform(corners);
    return resultThrough(transform_);
}

// Walks diagonally, then along x, then along y, each time until the colour or the image ends and
// then one step back. The result is the last pixel of the colour on that path, near a corner of
// the area.
KbVector2<float> Detector::firstDifferent(KbVector2<float> start, bool colour, int dx, int dy) const {
    int x = int(start.x) + dx;
    int y = int(start.y) + dy;
    auto same = [&] { return isInside(float(x), float(y)) && image_->get(x, y) == colour; };
    while (same()) {
        x += dx;
        y += dy;
    }
    x -= dx;
    y -= dy;
    while (same())
        x += dx;
    x -= dx;
    while (same())
        y += dy;
    y -= dy;
    return {float(x), float(y)};
}

// Runs two passes: the first over the whole image gives a rough centre, the second starts from a
// small window around it and settles it. Where no rectangle is found, four walks over light
// pixels, begun seven pixels off the centre on its diagonals, supply the corners. Either way there
// are exactly four points, which the fixed factor 0.25 in the mean relies on.
KbVector2<float> Detector::findCentreByWhiteRectangle() const {
    auto corners = [&](std::optional<std::vector<Ref<ResultPoint>>> found, int cx, int cy) {
        std::vector<KbVector2<float>> points;
        if (found && found->size() == 4) {
            for (const auto& p : *found)
                points.push_back(toPoint(p));
            return points;
        }
        const float o = float(fallbackSearchOffset);
        const KbVector2<float> c{float(cx), float(cy)};
        points.push_back(firstDifferent(c + KbVector2<float>{o, -o}, false, 1, -1));
        points.push_back(firstDifferent(c + KbVector2<float>{o, o}, false, 1, 1));
        points.push_back(firstDifferent(c + KbVector2<float>{-o, o}, false, -1, 1));
        points.push_back(firstDifferent(c + KbVector2<float>{-o, -o}, false, -1, -1));
        return points;
    };
    auto roundedMean = [](const std::vector<KbVector2<float>>& points) {
        KbVector2<float> sum{};
        for (const auto& p : points)
            sum = sum + p;
        return KbVector2<float>{std::round(sum.x * 0.25f), std::round(sum.y * 0.25f)};
    };
    WhiteRectangleDetector first(*image_);
    const auto firstFound = first.isValid() ? first.detect() : std::nullopt;
    const KbVector2<float> rough = roundedMean(corners(firstFound, image_->getWidth() / 2, image_->getHeight() / 2));
    const int cx = int(rough.x);
    const int cy = int(rough.y);
    WhiteRectangleDetector second(*image_, secondWindowSize, cx, cy);
    const auto secondFound = second.isValid() ? second.detect() : std::nullopt;
    return roundedMean(corners(secondFound, cx, cy));
}

bool Detector::findCentreByRingDepth(KbVector2<float>& centre) const {
    // Both sides must reach the limit for the coarser step: an image of 400 by 100 pixels is still
    // searched in steps of one.
    const int step = image_->getWidth() >= coarseStepImageSide && image_->getHeight() >= coarseStepImageSide ? 2 : 1;
    const auto found = findDeepestRingCentre(*image_, step);
    if (!found)
        return false;
    centre = *found;
    return true;
}

// The rings are taken by value because a mirrored symbol swaps corners 0 and 2, which reverses the
// direction round the ring. The ring that read is returned with the swap done, so the caller must
// not swap it again. If the compact reading fails too, the bull's-eye's own form is put back.
std::optional<Detector::Corners> Detector::readModeMessage(Corners ring, Corners compactRing, bool mirrored) {
    const bool bullsEyeCompact = compact_;
    if (mirrored)
        std::swap(ring[0], ring[2]);
    if (readModeMessage(ring))
        return ring;
    // Two rings of the data around a compact bull's-eye can pass for the third ring of
    // a full-range one; its mode message then reads at five modules.
    if (compact_ || compactRing.size() != 4)
        return std::nullopt;
    if (mirrored)
        std::swap(compactRing[0], compactRing[2]);
    setCompact(true);
    if (readModeMessage(compactRing))
        return compactRing;
    setCompact(bullsEyeCompact);
    return std::nullopt;
}

// On success this overwrites the form, the centre's colour and the spare corner sets; on failure
// it returns no corners and leaves what an earlier call stored.
Detector::Corners Detector::findBullsEyeCorners(KbVector2<float> centre, int changesLost) {
    AztecBullsEyeDetector bullsEye(*image_, centre);
    if (!bullsEye.detect(changesLost))
        return {};
    setCompact(bullsEye.compact);
    centreIsLight_ = bullsEye.centreIsLight;
    compactCorners_ = bullsEye.compactRing;
    perspectiveCorners_ = bullsEye.perspectiveRing;
    perspectiveCompactCorners_ = bullsEye.perspectiveCompactRing;
    return bullsEye.ring;
}

// Samples run from p1 up to but not including p2, which opens the next side, and the first one
// lands in the highest bit. A set bit means the colour of the bull's-eye's centre, so a
// light-on-dark symbol gives the same bits as a dark-on-light one. Samples off the image count as
// light.
int Detector::readSide(KbVector2<float> p1, KbVector2<float> p2, int count) const {
    if (count <= 0)
        return 0;
    const KbVector2<float> step = (p2 - p1) * (1.0f / float(count));
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        const int x = kbRoundToInt(p1.x + float(i) * step.x);
        const int y = kbRoundToInt(p1.y + float(i) * step.y);
        const bool set = x >= 0 && y >= 0 && x < image_->getWidth() && y < image_->getHeight() && image_->get(x, y);
        if (set != centreIsLight_)
            bits |= 1 << (count - 1 - i);
    }
    return bits;
}

// Gives bits in the same layout as readSide, with dark judged against grey levels close by. The
// ring's corners are mapped from the unit square, and inner rings are shrunk about its middle
// before the transform, so they follow the perspective: in a compact symbol the rings one and two
// modules inside have scales 0.8 and 0.6.
int Detector::readGreySide(const Corners& corners, size_t k, int count) const {
    if (count <= 0)
        return 0;
    const Ref<PerspectiveTransform> square = PerspectiveTransform::squareToQuadrilateral(
        corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y, corners[3].x, corners[3].y);
    const KbVector2<float> unitCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const KbVector2<float> from = unitCorners[k];
    const KbVector2<float> step = (unitCorners[(k + 1) % 4] - from) * (1.0f / float(count));
    const KbVector2<float> middle{0.5f, 0.5f};
    // Point i along the side on the ring `inward` modules inside the mode message's.
    const auto greyAt = [&](int i, int inward) {
        const float scale = float(centreRings_ - inward) / float(centreRings_);
        const KbVector2<float> p = square->transform(middle + (from + step * float(i) - middle) * scale);
        // Matrix pixel (x, y) covers [x, x + 1) x [y, y + 1) of the view's matrix points.
        return bcGrayAt(*grey_.image, grey_.pictureOf(p + KbVector2<float>{0.5f, 0.5f}));
    };
    // Of the two rings inside the mode message one is dark and the other light, so their mean lies
    // between the two greys found beside this side.
    float sum = 0;
    for (int i = 0; i < count; ++i)
        for (const int inward : {1, 2}) {
            const float value = greyAt(i, inward);
            // A ring off the picture gives no threshold: no module reads dark.
            if (value < 0)
                return centreIsLight_ ? (1 << count) - 1 : 0;
            sum += value;
        }
    const float threshold = sum / float(2 * count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        const float value = greyAt(i, 0);
        const bool dark = value >= 0 && value < threshold;
        if (dark != centreIsLight_)
            bits |= 1 << (count - 1 - i);
    }
    return bits;
}

// A side contributes three marks, its first two modules and its last. The last belongs to the next
// side's corner, so the fourth side's last bit is turned to the front, and the 12 bits then stand
// corner by corner. Marks 110, 111, 000 and 001 join to 0xDC1, turn to 0xEE0 and give shift 0. The
// shift is the index of the ring corner that becomes the grid's low corner.
std::optional<int> Detector::findOrientation(const int (&sides)[4], int length, int maximumErrors) {
    int cornerBits = 0;
    for (const int side : sides) {
        const int t = ((side >> (length - 2)) << 1) + (side & 1);
        cornerBits = (cornerBits << 3) + t;
    }
    cornerBits = ((cornerBits & 1) << 11) + (cornerBits >> 1);
    for (int shift = 0; shift < 4; ++shift)
        if (std::popcount(unsigned(cornerBits ^ expectedCorners[shift])) <= maximumErrors)
            return shift;
    return std::nullopt;
}

// The word is cut into groups of four bits from its low end, hence the loop backwards. A compact
// message has 5 check words and a full-range one 6, enough to mend two or three wrong words. The
// corrected flag records that something was mended, which makes the decoder test the data count
// further.
std::optional<Detector::ModeMessage> Detector::correctModeMessage(uint64_t word, bool compact) {
    const int wordCount = compact ? 7 : 10;
    const int dataWords = compact ? 2 : 4;
    std::vector<uint32_t> words(static_cast<size_t>(wordCount));
    for (int i = wordCount - 1; i >= 0; --i, word >>= 4)
        words[size_t(i)] = uint32_t(word & 0xF);
    RsDecodeResult result = rsDecode<GaloisField16, 1>(words, uint32_t(wordCount - dataWords), {});
    const auto* corrected = std::get_if<RsCorrection>(&result);
    if (!corrected)
        return std::nullopt;
    ModeMessage message;
    for (int i = 0; i < dataWords; ++i)
        message.value = (message.value << 4) + int(corrected->data[size_t(i)]);
    message.corrected = corrected->correctedCount > 0;
    return message;
}

// The rotation is stored as soon as the orientation marks match, the layer and codeword counts
// only once the message is corrected. After a false return these members do not describe a symbol.
bool Detector::readModeMessage(const Corners& corners) {
    if (corners.size() != 4)
        return false;
    for (const auto& c : corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !isInside(std::round(c.x), std::round(c.y)))
            return false;
    const int length = 2 * centreRings_;
    int sides[4];
    for (size_t k = 0; k < 4; ++k)
        sides[k] = modeFromGrey_ ? readGreySide(corners, k, length) : readSide(corners[k], corners[(k + 1) % 4], length);
    // Only orientation marks without a wrong one tell that the colours are turned.
    if (modeInverted_)
        for (int& side : sides)
            side ^= (1 << length) - 1;
    const auto shift = findOrientation(sides, length, modeInverted_ ? 0 : maximumOrientationErrors);
    if (!shift)
        return false;
    shift_ = *shift;
    uint64_t word = 0;
    // Drops the orientation marks and joins the rest, starting at the side that shift_ names. A
    // compact side keeps bits 7 to 1; a full-range side keeps bits 11 to 7 and 5 to 1 and passes
    // over bit 6, where the reference line crosses. The four sides give 28 or 40 bits.
    for (int i = 0; i < 4; ++i) {
        const int side = sides[(shift_ + i) % 4];
        if (compact_)
            word = (word << 7) + uint64_t((side >> 1) & 0x7F);
        else
            word = (word << 10) + uint64_t(((side >> 2) & 0x3E0) + ((side >> 1) & 0x1F));
    }
    const auto message = correctModeMessage(word, compact_);
    if (!message)
        return false;
    // The centre was taken for the wrong colour; turning the flag lets sampleSymbol deliver the
    // data modules the right way round.
    if (modeInverted_)
        centreIsLight_ = !centreIsLight_;
    // An inverted reading counts as repaired even with no word mended, so it gets the decoder's
    // extra test as well.
    modeMessageRepaired_ = message->corrected || modeInverted_;
    const int value = message->value;
    // Both counts are stored less one. The compact value 0x4F has 1 in its top two bits and 15 in
    // the rest, which means 2 layers and 16 data codewords.
    if (compact_) {
        layers_ = (value >> 6) + 1;
        dataCodewords_ = (value & 0x3F) + 1;
    } else {
        layers_ = (value >> 11) + 1;
        dataCodewords_ = (value & 0x7FF) + 1;
    }
    return true;
}

std::vector<Detector::GridLine> Detector::findGridLines(int dimension, KbVector2<float> centre, float alongAngle,
                                                        float alongModule, float acrossAngle,
                                                        float acrossModule) const {
    // The number of reference lines on either side of the middle one: dimension 37 has 1 and so 3
    // lines in all, dimension 151 has 4 and so 9. Entry k is the middle line, and rising entries
    // follow alongAngle, an order that computeTransform turns into grid coordinates.
    const int k = dimension / 32;
    const int halfModules = dimension / 2 + 1;
    SynchronizationPatternDetector backward(*image_, halfModules, centre, alongAngle + 180.0f, alongModule);
    SynchronizationPatternDetector forward(*image_, halfModules, centre, alongAngle, alongModule);
    backward.sampleRing(1);
    forward.sampleRing(1);
    std::vector<GridLine> lines(size_t(2 * k + 1));
    lines[size_t(k)] = {centre, SynchronizationPatternDetector::scanAngles(*image_, dimension, true, centre,
                                                                           acrossAngle, axisAngleStep, lineAngleSpan,
                                                                           acrossModule)};
    // The two walkers carry their place from round to round and move on by 15 + 1 = 16 modules,
    // the spacing of the lines, so the rounds must run outwards in order. The point is taken
    // midway between the last two positions, and the line's own angle is then scanned there, since
    // perspective turns the lines against each other.
    for (int m = 1; m <= k; ++m) {
        for (const int sign : {-1, 1}) {
            SynchronizationPatternDetector& walker = sign < 0 ? backward : forward;
            const KbVector2<float> a = walker.sampleRing(referenceSpacing - 1);
            const KbVector2<float> b = walker.sampleRing(1);
            const KbVector2<float> point = (a + b) * 0.5f;
            const float angle = SynchronizationPatternDetector::scanAngles(
                *image_, dimension, true, point, acrossAngle, axisAngleStep, lineAngleSpan, acrossModule);
            lines[size_t(k + sign * m)] = {point, angle};
        }
    }
    return lines;
}

Ref<PerspectiveTransform> Detector::computeTransform(const Corners& corners) const {
    if (corners.size() != 4)
        return {};
    Corners p(4);
    for (size_t k = 0; k < 4; ++k)
        p[k] = corners[(size_t(shift_) + k) % 4];
    const int d = dimension();
    const float half = float(d) * 0.5f;
    // A compact symbol has no reference lines, so the ring alone has to place its grid.
    if (compact_)
        return ringTransform(corners);
    auto length = [](KbVector2<float> v) { return std::sqrt(kbSquaredLength(v)); };
    const KbVector2<float> centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    const float rings2 = 2.0f * float(centreRings_);
    const float moduleA = (length(p[1] - p[0]) + length(p[2] - p[3])) * 0.5f / rings2;
    const float moduleB = (length(p[3] - p[0]) + length(p[2] - p[1])) * 0.5f / rings2;
    // Angles are in degrees and grow counterclockwise; the y differences are turned round because
    // image rows run downwards. A points along the grid's x axis and B against its y axis, so an
    // upright ring gives 0 and 90 degrees.
    const float estimateA = degrees(std::atan2((p[0].y - p[1].y) + (p[3].y - p[2].y), (p[1].x - p[0].x) + (p[2].x - p[3].x)));
    const float estimateB = degrees(std::atan2((p[3].y - p[0].y) + (p[2].y - p[1].y), (p[0].x - p[3].x) + (p[1].x - p[2].x)));
    const float angleA = SynchronizationPatternDetector::scanAngles(*image_, d, true, centre, estimateA, axisAngleStep,
                                                                    axisAngleSpan, moduleA);
    const float angleB = SynchronizationPatternDetector::scanAngles(*image_, d, true, centre, estimateB, axisAngleStep,
                                                                    axisAngleSpan, moduleB);
    std::vector<KbFindHomography::PointCorrespondence> pairs;
    // Up to 31 modules there are no reference lines but the two through the middle. Their four
    // ends, where they meet the symbol's edge, make just enough pairs for a homography.
    if (d <= 31) {
        const int halfModules = d / 2 + 1;
        const struct {
            float angle;
            float module;
            KbVector2<float> grid;
        } ends[4] = {{angleB, moduleB, {half, 0}},
                     {angleA, moduleA, {float(d), half}},
                     {angleB + 180.0f, moduleB, {half, float(d)}},
                     {angleA + 180.0f, moduleA, {0, half}}};
        for (const auto& end : ends) {
            SynchronizationPatternDetector walker(*image_, halfModules, centre, end.angle, end.module);
            pairs.push_back({end.grid, walker.sampleRing(halfModules)});
        }
    } else {
        const auto vertical = findGridLines(d, centre, angleA, moduleA, angleB + 180.0f, moduleB);
        const auto horizontal = findGridLines(d, centre, angleB + 180.0f, moduleB, angleA, moduleA);
        // The middle module of dimension 37 is 18, and 18 % 16 = 2, so the first line runs through
        // module 2. Its centre is at 2.5, and the other lines follow at 18.5 and 34.5.
        const float off = float((d / 2) % referenceSpacing) + 0.5f;
        for (size_t i = 0; i < horizontal.size(); ++i) {
            for (size_t j = 0; j < vertical.size(); ++j) {
                const float ai = horizontal[i].angle * pi / 180.0f;
                const float aj = vertical[j].angle * pi / 180.0f;
                // The sine is negated to get back from counterclockwise angles to rows that run
                // downwards.
                const KbVector2<float> u{std::cos(ai), -std::sin(ai)};
                const KbVector2<float> v{std::cos(aj), -std::sin(aj)};
                // For unit vectors this is the sine of the angle between the lines. Near zero they
                // have no usable crossing and the division below would blow up, so one such pair
                // gives up the whole transform.
                const float cross = u.x * v.y - u.y * v.x;
                if (std::abs(cross) < parallelLimit)
                    return {};
                const KbVector2<float> delta = vertical[j].point - horizontal[i].point;
                // The distance from the horizontal line's point to the crossing, measured along
                // that line.
                const float t = (delta.x * v.y - delta.y * v.x) / cross;
                pairs.push_back({{float(referenceSpacing * int(j)) + off, float(referenceSpacing * int(i)) + off},
                                 horizontal[i].point + u * t});
            }
        }
    }
    KbFindHomography::Solver solver(true, 0.5f, 0.99f);
    KbHomography h;
    // A failed fit leaves the homography unset: no transform, not garbage.
    if (!solver.solve(pairs, h) || !h.isValid())
        return {};
    // The smaller module size sets the stricter limit on which crossings count as good.
    refineOverGoodCrossings(solver, pairs, std::min(moduleA, moduleB), h);
    return transformOf(h);
}

// Maps the mode message's ring from the grid to the image, with the corners turned by shift_ so
// that the first one is the grid's low corner. For one compact layer the dimension is 15 and the
// ring's corners lie at 2.5 and 12.5, the centres of modules 2 and 12.
Ref<PerspectiveTransform> Detector::ringTransform(const Corners& corners) const {
    if (corners.size() != 4)
        return {};
    Corners p(4);
    for (size_t k = 0; k < 4; ++k)
        p[k] = corners[(size_t(shift_) + k) % 4];
    const float half = float(dimension()) * 0.5f;
    const float low = half - float(centreRings_);
    const float high = half + float(centreRings_);
    return PerspectiveTransform::quadrilateralToQuadrilateral(low, low, high, low, high, high, low, high, p[0].x, p[0].y,
                                                              p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

Ref<AztecDetectorResult> Detector::resampleFromRing() const {
    return resultThrough(ringTransform(modeCorners_));
}

Ref<AztecDetectorResult> Detector::resampleFromPerspectiveRing() const {
    // The mode message may have been read from the perspective ring itself; the same corners would
    // give the grid of resampleFromRing again.
    if (perspectiveModeCorners_ == modeCorners_)
        return {};
    return resultThrough(ringTransform(perspectiveModeCorners_));
}

Ref<AztecDetectorResult> Detector::resampleFromOutline() const {
    if (!transform_ || modeCorners_.size() != 4)
        return {};
    const int d = dimension();
    // The detected transform serves as the rough placement that the outline search starts from,
    // which is why nothing can be done without it.
    const auto outline = fitSymbolOutline(*image_, *transform_, d);
    if (!outline)
        return {};
    const float size = float(d);
    const float low = size * 0.5f - float(centreRings_);
    const float high = size * 0.5f + float(centreRings_);
    const KbVector2<float> outer[4] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    const KbVector2<float> ring[4] = {{low, low}, {high, low}, {high, high}, {low, high}};
    // The ring holds the middle in place: the outline's corners alone, each from two edges of
    // a pixel or so, tilt the inner layers.
    std::vector<KbFindHomography::PointCorrespondence> pairs;
    for (size_t k = 0; k < 4; ++k) {
        pairs.push_back({outer[k], (*outline)[k]});
        pairs.push_back({ring[k], modeCorners_[(size_t(shift_) + k) % 4]});
    }
    // Eight pairs give 16 equations for a homography's eight unknowns, so least squares weighs the
    // outline against the ring and need not meet any pair exactly.
    const uint32_t all[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    KbHomography h;
    if (!kbHomographyLeastSquares(pairs, all, h) || !h.isValid())
        return {};
    return resultThrough(transformOf(h));
}

// Needs both the grey picture and the transform found by detection, which the fit takes as its
// starting grid.
Ref<AztecDetectorResult> Detector::resampleOnFixedModules() const {
    if (!transform_ || !grey_.image)
        return {};
    return resultThrough(fitGridToFixedModules(grey_, *transform_, dimension(), compact_, centreIsLight_));
}

Ref<AztecDetectorResult> Detector::resampleOnAllModules() const {
    if (!grey_.image)
        return {};
    // The fit starts from the ring's grid, not from transform_, so an axis that detection
    // misjudged does not carry over into it.
    const Ref<PerspectiveTransform> ring = ringTransform(modeCorners_);
    if (!ring)
        return {};
    return resultThrough(fitGridToAllModules(grey_, *ring, dimension()));
}

Ref<AztecDetectorResult> Detector::resampleDetected() const {
    // The grid is the one detection used, so the bits can differ only if sampleSymbol has since
    // been switched to the grey picture.
    return resultThrough(transform_);
}

// Detection and the resample methods all end here. A null transform is allowed and gives nothing,
// so callers can hand on a failed fit unchecked. The shape is tested before sampling because bits
// read through a folded grid could still pass the check words by chance.
Ref<AztecDetectorResult> Detector::resultThrough(const Ref<PerspectiveTransform>& transform) const {
    if (!transform || !drawsASymbol(*transform, dimension()))
        return {};
    const Ref<BitMatrix> bits = sampleSymbol(*transform);
    if (!bits)
        return {};
    return Ref<AztecDetectorResult>(new AztecDetectorResult(bits, symbolCorners(*transform), compact_, dataCodewords_,
                                                            layers_, modeMessageRepaired_));
}

Ref<BitMatrix> Detector::sampleSymbol(const PerspectiveTransform& transform) const {
    const int d = dimension();
    Ref<BitMatrix> bits =
        layersFromGrey_ ? sampleGreyModules(grey_, transform, d) : AztecGridSampler().sampleGrid(*image_, d, transform);
    if (!bits)
        return {};
    // The decoder takes a set bit as a one, which means dark. In a symbol with a light centre the
    // colours are exchanged, so all modules are flipped after sampling.
    if (centreIsLight_)
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x)
                bits->flip(x, y);
    return bits;
}

ArrayRef<Ref<ResultPoint>> Detector::symbolCorners(const PerspectiveTransform& transform) const {
    const float d = float(dimension());
    // The corners start at the end of the grid's first row and go round to its origin, which comes
    // last; the reader passes them on in this order.
    const KbVector2<float> grid[4] = {{d, 0}, {d, d}, {0, d}, {0, 0}};
    ArrayRef<Ref<ResultPoint>> points(new Array<Ref<ResultPoint>>(4));
    for (int i = 0; i < 4; ++i) {
        const KbVector2<float> p = transform.transform(grid[i]);
        points[i] = Ref<ResultPoint>(new ResultPoint(p.x, p.y));
    }
    return points;
}

}  // namespace zxing::aztec
