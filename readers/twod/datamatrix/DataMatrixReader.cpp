#include "readers/twod/datamatrix/DataMatrixReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "readers/twod/datamatrix/Detector.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"
#include "readers/twod/datamatrix/UnblurredModules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zxing::datamatrix {
namespace {

Ref<Result> makeResult(const DecoderResult& decoded, std::vector<KbVector2<float>> points) {
    return Ref<Result>(
        new Result(decoded.getText(), decoded.getRawBytes(), Result::dataMatrixFormat, std::move(points)));
}

// The image inside a clear margin, copied a word at a time: every region without a
// symbol gets this second look.
BitMatrix withMargin(const BitMatrix& image, int margin) {
    BitMatrix padded(image.getWidth() + 2 * margin, image.getHeight() + 2 * margin);
    const int rowSize = image.getRowSize();
    const int paddedRowSize = padded.getRowSize();
    const int wordOffset = margin / BitMatrix::bitsPerWord;
    const int shift = margin % BitMatrix::bitsPerWord;
    const int tailBits = image.getWidth() % BitMatrix::bitsPerWord;
    const uint32_t lastWordMask = tailBits == 0 ? ~0u : (1u << tailBits) - 1;
    const uint32_t* source = image.words().data();
    uint32_t* target = padded.words().data() + size_t(margin) * size_t(paddedRowSize) + size_t(wordOffset);
    // The bits a word pushes past its own column carry into the next.
    const bool carries = shift != 0 && rowSize + wordOffset < paddedRowSize;
    for (int y = 0; y < image.getHeight(); ++y, source += rowSize, target += paddedRowSize) {
        uint32_t carry = 0;
        for (int k = 0; k < rowSize; ++k) {
            // Bits past the width carry no meaning: they must not reach the margin.
            const uint32_t word = source[k] & (k == rowSize - 1 ? lastWordMask : ~0u);
            target[k] = (word << shift) | carry;
            carry = shift == 0 ? 0 : word >> (BitMatrix::bitsPerWord - shift);
        }
        if (carries)
            target[rowSize] = carry;
    }
    return padded;
}

// A symbol found but not read whose modules are at most this many pixels where they are largest
// may still be read from an enlarged look: at two to three pixels a module the binarization
// merges and splits modules, the more so on the far side of a symbol seen obliquely.
constexpr float largestSmallModule = 4.5f;
// The window around such a symbol, in modules beyond its corners: room for its quiet zone.
constexpr float windowMarginModules = 3;
// The modules along the longest side of such a symbol that it is worth enlarging.
constexpr float largestSmallSymbolSide = 32;

} // namespace

DataMatrixReader::DataMatrixReader(const BcActiveSymbologyManager& symbologyManager)
    : points_(new Array<Ref<ResultPoint>>()), symbologyManager_(&symbologyManager) {}

Ref<Result> DataMatrixReader::decode(const BitMatrix& image) {
    unreadSmallSymbols_.clear();
    const auto& settings = symbologyManager_->symbologySettings().at(uint32_t(BcSymbology::dataMatrix));
    const bool mirrored = settings->isExtensionEnabled("mirrored");
    const bool debug = settings->isExtensionEnabled("debug_control_characters");
    const bool colorInverted = symbologyManager_->isColorInvertedEnabled(BcSymbology::dataMatrix);
    bool lFinder = true;
    bool detector = true;
    if (mode == 2) {
        lFinder = localizationMode == 1 || localizationMode == 2;
        detector = localizationMode == 0 || localizationMode == 2;
    }
    if (lFinder)
        if (Ref<Result> result = decodeWithLFinder(image, mirrored, colorInverted, debug); !result.empty())
            return result;
    if (detector)
        return decodeWithDetector(image, mirrored, debug);
    return {};
}

Ref<Result> DataMatrixReader::decodeWithLFinder(const BitMatrix& image, bool mirrored, bool colorInverted,
                                                bool debugControlCharacters) {
    // Both looks scan the columns along the rows of a transpose: the second pads the first's.
    BitMatrix transposed;
    image.transposeInto(transposed);
    // A region cut close around the symbol leaves its sides no quiet zone to be
    // traced in: both looks fit their candidates inside a clear margin, so that a corner
    // the second look finds again needs no second fit.
    constexpr int margin = 8;
    const BitMatrix padded = withMargin(image, margin);
    std::vector<LCornerCandidate> tried;
    std::optional<LCornerCandidate> unfittedFinder;
    // The fitted image's points lie `margin` pixels right of and below the grey's.
    const BcGrayView paddedGrey{grey.image, grey.origin - KbVector2<float>{float(margin), float(margin)} * grey.scale,
                                grey.scale};
    if (Ref<Result> result = decodeWithLFinder({image, transposed, padded, margin, paddedGrey}, mirrored, colorInverted,
                                               debugControlCharacters, false, margin, tried, unfittedFinder);
        !result.empty())
        return result;
    // Such a region often holds the symbol off its centre, and its cut edges are ragged:
    // the second look scans all of it and follows rougher boundaries.
    Ref<Result> result = decodeWithLFinder({padded, withMargin(transposed, margin), padded, 0, paddedGrey}, mirrored,
                                           colorInverted, debugControlCharacters, true, margin, tried, unfittedFinder);
    // Timing modules of a pixel and a half, on the far side of a small symbol seen obliquely,
    // merge in the binarization so that no size fits its L: the enlarged look may resolve them.
    if (result.empty() && unreadSmallSymbols_.empty() && unfittedFinder)
        noteUnfittedFinder(*unfittedFinder, margin, image.getWidth(), image.getHeight());
    return result;
}

Ref<Result> DataMatrixReader::decodeWithLFinder(const LFinderLook& look, bool mirrored, bool colorInverted,
                                                bool debugControlCharacters, bool secondLook, int margin,
                                                std::vector<LCornerCandidate>& tried,
                                                std::optional<LCornerCandidate>& unfittedFinder) {
    LCornerParameters parameters = mode == 2 ? tightLCornerParameters() : tolerantLCornerParameters();
    parameters.mirrored = mirrored;
    parameters.colorInverted = colorInverted;
    parameters.wholeImage = secondLook;
    parameters.twoPixelSteps = secondLook;
    const std::optional<DataMatrixCandidate> candidate =
        detectDataMatrixCandidate(parameters, look, tried, &unfittedFinder);
    if (!candidate)
        return {};
    if (Ref<Result> result = readCandidate(*candidate, look.fitted, margin, debugControlCharacters); !result.empty())
        return result;
    // Traced counts of merged timing modules can pair into a wrong size: where the grey's timing
    // modules give another, the symbol is read at that size.
    if (const auto refitted = refitWithGreyTimingSize(look.fitted, *candidate, look.grey))
        if (Ref<Result> result = readCandidate(*refitted, look.fitted, margin, debugControlCharacters);
            !result.empty())
            return result;
    noteUnreadSymbol(*candidate, margin, look.fitted.getWidth() - 2 * margin,
                     look.fitted.getHeight() - 2 * margin);
    return {};
}

Ref<Result> DataMatrixReader::readCandidate(const DataMatrixCandidate& candidate, const BitMatrix& fitted, int margin,
                                            bool debugControlCharacters) {
    points_ = ArrayRef<Ref<ResultPoint>>(4);
    std::vector<KbVector2<float>> corners;
    for (int i = 0; i < 4; ++i) {
        const KbVector2<int> corner{candidate.corners[size_t(i)].x - margin, candidate.corners[size_t(i)].y - margin};
        points_[i] = Ref<ResultPoint>(new ResultPoint(corner.x, corner.y));
        corners.push_back({float(corner.x), float(corner.y)});
    }
    BitMatrix bits(candidate.version->getSymbolSizeColumns(), candidate.version->getSymbolSizeRows());
    // The grey readings come second: the binarized one reads most symbols, and the grey ones
    // those whose small light modules the binarization merged with their dark neighbours, at
    // the fitted module centres and then at each region's best offset from them. The unblurred
    // reading starts from the latter, where that fails.
    enum class Sampling { point, grey, greyShifted, unblurred, box, firstBlock };
    std::vector<float> centreGreys;
    std::vector<float> greys;
    for (const Sampling sampling : {Sampling::point, Sampling::grey, Sampling::greyShifted, Sampling::unblurred,
                                    Sampling::box, Sampling::firstBlock}) {
        if (sampling == Sampling::firstBlock && candidate.blocks.size() == 1)
            continue;
        if (sampling == Sampling::grey) {
            if (!sampleGreyModules(candidate, grey, margin, bits, &centreGreys))
                continue;
        } else if (sampling == Sampling::greyShifted) {
            if (!sampleGreyModulesAtBestOffsets(candidate, grey, margin, centreGreys, bits, &greys))
                continue;
        } else if (sampling == Sampling::unblurred) {
            if (greys.empty() || !unblurModuleReading(greys, *candidate.version, bits))
                continue;
        } else {
            sampleDataMatrixModules(candidate, fitted, sampling == Sampling::box,
                                    sampling == Sampling::firstBlock, bits);
        }
        if (const Ref<DecoderResult> decoded = decoder_.decode(bits, debugControlCharacters); !decoded.empty()) {
            Ref<Result> result = makeResult(*decoded, corners);
            result->setColorInverted(candidate.inverted);
            return result;
        }
    }
    return {};
}

void DataMatrixReader::noteUnreadSymbol(const DataMatrixCandidate& candidate, int margin, int width, int height) {
    // A, P, B, D: the sides from A to P and from B to D cross the rows, the other two the columns.
    const auto& c = candidate.corners;
    const auto length = [](KbVector2<int> u, KbVector2<int> v) {
        return std::hypot(float(u.x - v.x), float(u.y - v.y));
    };
    const float rows = float(candidate.version->getSymbolSizeRows());
    const float columns = float(candidate.version->getSymbolSizeColumns());
    const float pitch = std::max({length(c[0], c[1]) / rows, length(c[2], c[3]) / rows, length(c[1], c[2]) / columns,
                                  length(c[3], c[0]) / columns});
    if (!(pitch <= largestSmallModule))
        return;
    std::array<KbVector2<float>, 4> corners;
    for (size_t i = 0; i < 4; ++i)
        corners[i] = {float(c[i].x), float(c[i].y)};
    noteWindow(corners, windowMarginModules * pitch, margin, width, height);
}

void DataMatrixReader::noteUnfittedFinder(const LCornerCandidate& finder, int margin, int width, int height) {
    const float longerArm = std::max(std::hypot(finder.a.x - finder.p.x, finder.a.y - finder.p.y),
                                     std::hypot(finder.b.x - finder.p.x, finder.b.y - finder.p.y));
    // Even the largest symbol of small modules spans no more; its quiet zone is a few of its
    // modules, of which the smallest symbols have eight a side.
    if (!(longerArm <= largestSmallModule * largestSmallSymbolSide))
        return;
    noteWindow({finder.a, finder.p, finder.b, finder.a + finder.b - finder.p}, longerArm / 8 * windowMarginModules,
               margin, width, height);
}

void DataMatrixReader::noteWindow(const std::array<KbVector2<float>, 4>& corners, float reachPixels, int margin,
                                  int width, int height) {
    const int reach = int(std::ceil(reachPixels));
    int left = width;
    int top = height;
    int right = 0;
    int bottom = 0;
    for (const KbVector2<float>& corner : corners) {
        const int x = int(std::lround(corner.x)) - margin;
        const int y = int(std::lround(corner.y)) - margin;
        left = std::min(left, x - reach);
        top = std::min(top, y - reach);
        right = std::max(right, x + reach + 1);
        bottom = std::max(bottom, y + reach + 1);
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (right - left >= 4 && bottom - top >= 4)
        unreadSmallSymbols_.push_back({left, top, right - left, bottom - top});
}

Ref<Result> DataMatrixReader::decodeWithDetector(const BitMatrix& image, bool mirrored, bool debugControlCharacters) {
    points_ = ArrayRef<Ref<ResultPoint>>(new Array<Ref<ResultPoint>>());
    const Ref<DetectorResult> detected = Detector(image).detect(mirrored);
    if (detected.empty())
        return {};
    points_ = detected->getPoints();
    const Ref<DecoderResult> decoded = decoder_.decode(*detected->getBits(), debugControlCharacters);
    if (decoded.empty())
        return {};
    std::vector<KbVector2<float>> corners;
    for (int i = 0; i < points_.size(); ++i)
        corners.push_back({points_[i]->getX(), points_[i]->getY()});
    return makeResult(*decoded, corners);
}

} // namespace zxing::datamatrix
