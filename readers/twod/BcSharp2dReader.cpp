#include "readers/twod/BcSharp2dReader.h"

#include "base/KbImageRGB8U.h"
#include "base/KbPixelMath.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "readers/twod/BcClearQuadrilateral.h"
#include "readers/twod/BcCodeAlignedBinarizer.h"
#include "readers/twod/BcEnlargedRegionBinarizer.h"
#include "readers/twod/BcGlobalHistogramBinarizer.h"
#include "readers/twod/BcIZXingReaderLinker.h"
#include "readers/twod/BcLightMargin.h"
#include "readers/twod/BcLocationAwareBinarizer.h"
#include "readers/twod/BcReadRegion.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BcSharp2dStages.h"

#include <algorithm>
#include <vector>

namespace {

// How much larger than a scored location's bounding box its read region is.
constexpr float enlargement = 1.25f;
// Regions up to this side are enlarged whole; larger ones only where a linker points.
constexpr int maximumEnlargedSide = 320;

bool enabled(const BcActiveSymbologyManager& manager, BcSymbology symbology) {
    return manager.isSymbologyEnabled(symbology);
}

bool invertedEnabled(const BcActiveSymbologyManager& manager, BcSymbology symbology) {
    return manager.isColorInvertedEnabled(symbology);
}

template <typename T, typename Factory, typename... Arguments>
std::unique_ptr<T> make(const Factory& factory, Arguments&... arguments) {
    return factory ? factory(arguments...) : nullptr;
}

// A matrix without a dark pixel holds no symbol either way up.
bool anyDark(const zxing::BitMatrix& bits) {
    const int tailBits = bits.getWidth() % zxing::BitMatrix::bitsPerWord;
    const uint32_t lastWordMask = tailBits == 0 ? ~0u : (1u << tailBits) - 1;
    const std::vector<uint32_t>& words = bits.words();
    const size_t rowSize = size_t(bits.getRowSize());
    for (size_t row = 0; row < size_t(bits.getHeight()); ++row)
        for (size_t k = 0; k < rowSize; ++k)
            if (words[row * rowSize + k] & (k + 1 == rowSize ? lastWordMask : ~0u))
                return true;
    return false;
}

void invert(zxing::BitMatrix& bits) {
    // Word by word, the bits past the width included: they carry no meaning.
    for (uint32_t& word : bits.words())
        word = ~word;
}

} // namespace

struct BcDataMatrixOptions {
    // 1 selects the bimodal binarizer for the histogram pass; 2 (the default) with
    // localization mode 1 reads Data Matrix on the primary matrix only.
    int dataMatrixMode = 2;
    // 0 off; 1 to 3 the direct-part-marking preparations.
    int directPartMarkingMode = 0;
    int localizationMode = 1;
};

class BcSharp2dReaderImpl {
public:
    using Results = BcIReaderSafe::Results;

    BcSharp2dReaderImpl(const BcActiveSymbologyManager& manager, const BcSharp2dComponents& components)
        : qr_(make<BcIZXingReaderLinker>(components.qrLinker, manager)),
          maxiCode_(make<BcIZXingReaderLinker>(components.maxiCodeLinker, manager)),
          aztec_(make<BcIZXingReaderLinker>(components.aztecLinker, manager)),
          dataMatrix_(make<BcIZXingReaderLinker>(components.dataMatrixLinker, manager)),
          postal_(make<BcIPostalCodeReader>(components.postalCodeReader, manager)),
          dotCode_(make<BcIDotCodeStage>(components.dotCodeStage, manager)),
          directPartMarking_(make<BcIDirectPartMarkingStage>(components.directPartMarkingStage)),
          manager_(manager) {}

    Results run(const KbIImage& image, const BcBarcodeLocation& location,
                const std::vector<KbQuadrilateral<int>>& codesRead = {});
    void beginFrame();
    void endFrame();
    void applyDataMatrixOptions(const BcDataMatrixOptions& options);
    const BcDataMatrixOptions& options() const { return options_; }
    BcDebugImages getDebugImages() const;

private:
    void buildLinkerLists();
    void readLocation(const KbIImage& image, const BcBarcodeLocation& location);
    void readBesideDotCode(const KbIImage& image, const BcBarcodeLocation& location);
    // A matrix of the region with the codes read cleared.
    void clearCodesRead(zxing::BitMatrix& matrix) const;
    // Whether a pass may give the location of a symbol it found but could not decode.
    enum class Take { anyResult, decodesOnly };
    // Whether the linker found a symbol there, read or not. `grey`, when given, is the image
    // whose region_.rect the matrix binarizes.
    bool decodeWithLinker(BcIZXingReaderLinker& linker, const zxing::BitMatrix& matrix, bool inverted,
                          const BcBarcodeLocation& location, float scale, Take take = Take::anyResult,
                          const KbIImage* grey = nullptr);
    void offer(const std::vector<BcIZXingReaderLinker*>& linkers, const zxing::BitMatrix& matrix, bool inverted,
               const BcBarcodeLocation& location, const KbIImage* grey = nullptr);
    void readDotCode(const KbIImage& image, const BcBarcodeLocation& location);
    void readDirectPartMarking(const KbIImage& image, const BcBarcodeLocation& location);
    void readPostal(const KbIImage& image, const BcBarcodeLocation& location);
    std::optional<Results> readBinarizedPostal(const KbIImage& image, const BcBarcodeLocation& location);
    void readEnlargedRegion(const KbIImage& image, const BcBarcodeLocation& location);
    void readWithLightMargin(const KbIImage& image, const BcBarcodeLocation& location);

    std::unique_ptr<BcIZXingReaderLinker> qr_;
    std::unique_ptr<BcIZXingReaderLinker> maxiCode_;
    std::unique_ptr<BcIZXingReaderLinker> aztec_;
    std::unique_ptr<BcIZXingReaderLinker> dataMatrix_;
    std::unique_ptr<BcIPostalCodeReader> postal_;
    std::unique_ptr<BcIDotCodeStage> dotCode_;
    std::unique_ptr<BcIDirectPartMarkingStage> directPartMarking_;

    std::vector<BcIZXingReaderLinker*> primaryLinkers_;
    std::vector<BcIZXingReaderLinker*> invertedPrimaryLinkers_;
    std::vector<BcIZXingReaderLinker*> histogramLinkers_;
    std::vector<BcIZXingReaderLinker*> invertedHistogramLinkers_;
    std::vector<BcIZXingReaderLinker*> directPartMarkingLinkers_;

    BcDataMatrixOptions options_;
    const BcActiveSymbologyManager& manager_;

    // Work area, reused from location to location.
    zxing::BcLocationAwareBinarizer locationAware_;
    BcCodeAlignedBinarizer codeAligned_;
    BcGlobalHistogramBinarizer globalHistogram_;
    BcBiModalBinarizer biModal_;
    BcEnlargedRegionBinarizer enlarged_;
    zxing::BitMatrix primary_;
    zxing::BitMatrix histogram_;
    zxing::BitMatrix enlargedMatrix_;
    std::unique_ptr<KbImageGray8U> margined_;
    zxing::BitMatrix marginedMatrix_;
    BcReadRegion region_;
    std::vector<KbQuadrilateral<int>> codesRead_;
    // The regions of the open frame read for DotCode without a code, with the stage's pass.
    struct DotCodeRead {
        KbRectangle<int> region;
        int pass;
        friend bool operator==(const DotCodeRead&, const DotCodeRead&) = default;
    };
    std::vector<DotCodeRead> readsWithoutDotCode_;
    bool frameOpen_ = false;
    bool found_ = false;
    Results results_;
};

void BcSharp2dReaderImpl::applyDataMatrixOptions(const BcDataMatrixOptions& options) {
    options_ = options;
    if (manager_.symbologySettings().at(uint32_t(BcSymbology::dataMatrix))->isExtensionEnabled("direct_part_marking_mode"))
        options_.directPartMarkingMode = 1;
    if (directPartMarking_)
        directPartMarking_->configure(options_.directPartMarkingMode,
                                      invertedEnabled(manager_, BcSymbology::dataMatrix));
    if (dataMatrix_)
        dataMatrix_->setDataMatrixModes(options_.dataMatrixMode, options_.localizationMode);
}

void BcSharp2dReaderImpl::buildLinkerLists() {
    for (auto* list : {&primaryLinkers_, &invertedPrimaryLinkers_, &histogramLinkers_, &invertedHistogramLinkers_,
                       &directPartMarkingLinkers_})
        list->clear();
    auto join = [](std::vector<BcIZXingReaderLinker*>& list, const std::unique_ptr<BcIZXingReaderLinker>& linker) {
        if (linker)
            list.push_back(linker.get());
    };
    if (enabled(manager_, BcSymbology::qr) || enabled(manager_, BcSymbology::microQr)) {
        join(primaryLinkers_, qr_);
        if (invertedEnabled(manager_, BcSymbology::qr) || invertedEnabled(manager_, BcSymbology::microQr))
            join(invertedPrimaryLinkers_, qr_);
    }
    if (enabled(manager_, BcSymbology::maxicode)) {
        join(primaryLinkers_, maxiCode_);
        join(histogramLinkers_, maxiCode_);
    }
    if (enabled(manager_, BcSymbology::aztec)) {
        join(primaryLinkers_, aztec_);
        join(histogramLinkers_, aztec_);
    }
    if (enabled(manager_, BcSymbology::dataMatrix)) {
        join(primaryLinkers_, dataMatrix_);
        const bool defaultModes = options_.localizationMode == 1 && options_.dataMatrixMode == 2;
        if (options_.directPartMarkingMode != 0) {
            join(directPartMarkingLinkers_, dataMatrix_);
        } else if (!defaultModes) {
            join(histogramLinkers_, dataMatrix_);
            if (invertedEnabled(manager_, BcSymbology::dataMatrix)) {
                join(invertedHistogramLinkers_, dataMatrix_);
                join(invertedPrimaryLinkers_, dataMatrix_);
            }
        }
    }
}

BcSharp2dReaderImpl::Results BcSharp2dReaderImpl::run(const KbIImage& image, const BcBarcodeLocation& location,
                                                      const std::vector<KbQuadrilateral<int>>& codesRead) {
    codesRead_ = codesRead;
    results_.clear();
    found_ = false;
    applyDataMatrixOptions(options_);
    buildLinkerLists();
    results_.push_back(BcReaderResult::nothingAt(BcIResult::kKindSharp2d, location));
    readLocation(image, location);
    return results_;
}

void BcSharp2dReaderImpl::beginFrame() {
    readsWithoutDotCode_.clear();
    frameOpen_ = true;
}

void BcSharp2dReaderImpl::endFrame() {
    readsWithoutDotCode_.clear();
    frameOpen_ = false;
}

void BcSharp2dReaderImpl::readLocation(const KbIImage& image, const BcBarcodeLocation& location) {
    const uint32_t served = manager_.getEnabledSymbologies() & BcSharp2dReader::servedSymbologies;
    if (served == 0)
        return;
    const KbVector2<int> imageSize{image.width(), image.height()};
    region_ = bcComputeReadRegion(imageSize, location, enlargement);
    if (region_.rect.width < 4 || region_.rect.height < 4)
        return;
    const bool coversImage = location.coversImage(imageSize);
    for (const auto* linker : {&qr_, &maxiCode_, &aztec_, &dataMatrix_})
        if (*linker)
            (*linker)->setLocationCoversImage(coversImage);

    found_ = false;
    if ((served & ~uint32_t(BcSymbology::dotCode)) != 0)
        readBesideDotCode(image, location);
    readDotCode(image, location);
}

void BcSharp2dReaderImpl::readBesideDotCode(const KbIImage& image, const BcBarcodeLocation& location) {
    const KbVector2<int> imageSize{image.width(), image.height()};

    bool primaryBinarized = false;
    switch (location.kind()) {
    case BcBarcodeLocation::kKind1d:
        if (enabled(manager_, BcSymbology::kix) || enabled(manager_, BcSymbology::rm4scc))
            readPostal(image, location);
        return;
    case BcBarcodeLocation::kKind2d:
        if (!primaryLinkers_.empty()) {
            primaryBinarized = locationAware_.binarize(image, region_.rect, primary_);
            if (primaryBinarized)
                clearCodesRead(primary_);
            primaryBinarized = primaryBinarized && anyDark(primary_);
            if (primaryBinarized)
                offer(primaryLinkers_, primary_, false, location, &image);
        }
        if (found_)
            return;
        break;
    default:
        return;
    }

    if (!directPartMarkingLinkers_.empty())
        readDirectPartMarking(image, location);

    BcIImageBinarizer& histogramBinarizer =
        options_.dataMatrixMode == 1 ? static_cast<BcIImageBinarizer&>(biModal_) : globalHistogram_;
    bool histogramBinarized = false;
    if (!histogramLinkers_.empty()) {
        histogramBinarized = histogramBinarizer.binarize(image, region_.rect, histogram_);
        if (histogramBinarized) {
            clearCodesRead(histogram_);
            offer(histogramLinkers_, histogram_, false, location, &image);
        }
    }
    if (found_)
        return;

    // Light codes on dark ground: flip the matrices already made rather than binarize again.
    if (primaryBinarized && !invertedPrimaryLinkers_.empty()) {
        invert(primary_);
        clearCodesRead(primary_);
        offer(invertedPrimaryLinkers_, primary_, true, location);
    }
    if (histogramBinarized && !invertedHistogramLinkers_.empty()) {
        invert(histogram_);
        clearCodesRead(histogram_);
        offer(invertedHistogramLinkers_, histogram_, true, location);
    }
    readEnlargedRegion(image, location);
    if (!found_ && !primaryLinkers_.empty() && bcRegionWantsLightMargin(region_.rect, imageSize))
        readWithLightMargin(image, location);
}

void BcSharp2dReaderImpl::clearCodesRead(zxing::BitMatrix& matrix) const {
    for (const KbQuadrilateral<int>& outline : codesRead_)
        bcClearQuadrilateral(matrix, outline, {region_.rect.x, region_.rect.y});
}

// The region once more inside a light margin where the picture's edge cut off the quiet zone;
// the points the linkers give lie in the margined picture, so the region moves with it.
void BcSharp2dReaderImpl::readWithLightMargin(const KbIImage& image, const BcBarcodeLocation& location) {
    const BcReadRegion whole = region_;
    const int margin = bcLightMarginFor(whole.rect);
    bcRegionWithLightMargin(image, whole.rect, margin, margined_);
    const KbRectangle<int> all{0, 0, margined_->width(), margined_->height()};
    region_.rect = {whole.rect.x - margin, whole.rect.y - margin, all.width, all.height};
    // Only a decode counts here: what the region's own passes located stays.
    if (locationAware_.binarize(*margined_, all, marginedMatrix_))
        for (BcIZXingReaderLinker* linker : primaryLinkers_)
            decodeWithLinker(*linker, marginedMatrix_, false, location, 1.0f, Take::decodesOnly);
    // Small symbols of two to three pixels per module, enlarged as in the region's own pass.
    if (all.width <= maximumEnlargedSide && all.height <= maximumEnlargedSide)
        for (BcIZXingReaderLinker* linker : primaryLinkers_)
            if (!found_ && linker->readsEnlargedRegions() && enlarged_.binarize(*margined_, all, enlargedMatrix_))
                decodeWithLinker(*linker, enlargedMatrix_, false, location, 1.0f / BcEnlargedRegionBinarizer::scale,
                                 Take::decodesOnly);
    region_ = whole;
}

// Symbols of two to three pixels per module lose modules in the direct binarization; the
// linkers that read such symbols get a second look enlarged: at a small region whole, at a
// large one (where enlarging would cost too much) only at the windows the linker points out.
void BcSharp2dReaderImpl::readEnlargedRegion(const KbIImage& image, const BcBarcodeLocation& location) {
    const BcReadRegion whole = region_;
    const bool small = whole.rect.width <= maximumEnlargedSide && whole.rect.height <= maximumEnlargedSide;
    for (BcIZXingReaderLinker* linker : primaryLinkers_) {
        if (!linker->readsEnlargedRegions())
            continue;
        const std::vector<KbRectangle<int>> windows =
            small ? std::vector<KbRectangle<int>>{{0, 0, whole.rect.width, whole.rect.height}}
                  : linker->windowsToEnlarge();
        for (const KbRectangle<int>& window : windows) {
            if (found_)
                break;
            // Each window is read as a region of its own, so that its points come back to it; a
            // window is trusted no further than the region.
            const int left = std::max(window.x, 0);
            const int top = std::max(window.y, 0);
            const int right = std::min(window.x + window.width, whole.rect.width);
            const int bottom = std::min(window.y + window.height, whole.rect.height);
            if (right - left < 4 || bottom - top < 4)
                continue;
            region_.rect = {whole.rect.x + left, whole.rect.y + top, right - left, bottom - top};
            constexpr float scale = 1.0f / BcEnlargedRegionBinarizer::scale;
            if (!enlarged_.binarize(image, region_.rect, enlargedMatrix_))
                continue;
            const bool located =
                decodeWithLinker(*linker, enlargedMatrix_, false, location, scale, Take::anyResult, &image);
            // Modules of a pixel and a half, as on the far side of a symbol seen obliquely, may
            // be lost to the block thresholds: a symbol found but not read, or one whose finder
            // patterns they spoiled so that it was not found. The latter only where the linker
            // still saw signs of a symbol: texture seldom shows them, and without them every
            // small region of it would be read twice more. The second look only counts when it
            // reads the symbol; the location stays the first look's.
            if (!found_ && (located || linker->sawSignsOfSymbol()) &&
                enlarged_.binarizeFineDetail(image, region_.rect, enlargedMatrix_))
                decodeWithLinker(*linker, enlargedMatrix_, false, location, scale, Take::decodesOnly, &image);
        }
        region_ = whole;
    }
}

void BcSharp2dReaderImpl::offer(const std::vector<BcIZXingReaderLinker*>& linkers, const zxing::BitMatrix& matrix,
                                bool inverted, const BcBarcodeLocation& location, const KbIImage* grey) {
    for (BcIZXingReaderLinker* linker : linkers)
        decodeWithLinker(*linker, matrix, inverted, location, 1.0f, Take::anyResult, grey);
}

bool BcSharp2dReaderImpl::decodeWithLinker(BcIZXingReaderLinker& linker, const zxing::BitMatrix& matrix,
                                           bool inverted, const BcBarcodeLocation& location, float scale, Take take,
                                           const KbIImage* grey) {
    if (found_)
        return false;
    zxing::Ref<zxing::Result> result;
    // An inverted matrix is no longer what the grey shows.
    linker.setGrayView({inverted ? nullptr : grey, {float(region_.rect.x), float(region_.rect.y)}, scale});
    const bool decoded = linker.decode(matrix, result);
    linker.setGrayView({});
    if (!decoded || result.empty())
        return false;
    if (take == Take::decodesOnly && result->isLocatedOnly())
        return true;

    std::shared_ptr<BcReaderResult> entry = results_.back();
    int32_t status = NEARLY_RECOGNIZED_WITH_LOCATION;
    if (!result->isLocatedOnly()) {
        const std::shared_ptr<BcIBarcode> barcode = linker.makeBarcode(result);
        // A symbol that decodes to no data at all is a misread of something else (a
        // small Micro QR has few check codewords to refuse it): no code.
        if (!barcode || barcode->data().empty())
            return true;
        found_ = true;
        barcode->setColorInverted(inverted || result->isColorInverted());
        entry = std::make_shared<BcReaderResult>(BcIResult::kKindSharp2d, std::make_shared<BcBarcodeLocation>(location),
                                                 barcode);
        results_.back() = entry;
        status = RECOGNIZED_WITH_LOCATION;
    }

    BcIZXingReaderLinker::Points points(new zxing::Array<zxing::Ref<zxing::ResultPoint>>());
    for (const KbVector2<float> point : result->getPoints())
        points->values().push_back(new zxing::ResultPoint(point.x * scale, point.y * scale));
    entry->setRefinedLocation(linker.locationFromResultPoints(points, {region_.rect.x, region_.rect.y}, location));
    entry->setStatus(status);
    return true;
}

// A code the linkers or the postal reader decode wins over a DotCode in the same region, so
// DotCode is looked for only where they decoded none. The 1D and the 2D scan area of a
// frame often come to the same region, which one pass of the stage then reads once. A read
// left out still takes its turn, so that the stage's passes fall where they always did.
void BcSharp2dReaderImpl::readDotCode(const KbIImage& image, const BcBarcodeLocation& location) {
    if (!dotCode_ || !enabled(manager_, BcSymbology::dotCode))
        return;
    const DotCodeRead read{region_.rect, dotCode_->nextPass()};
    if (found_ || std::find(readsWithoutDotCode_.begin(), readsWithoutDotCode_.end(), read) !=
                      readsWithoutDotCode_.end()) {
        dotCode_->skipRead();
        return;
    }
    std::shared_ptr<BcReaderResult> result = dotCode_->read(image, region_.rect, location);
    if (result && result->barcode())
        results_.back() = std::move(result);
    else if (frameOpen_)
        readsWithoutDotCode_.push_back(read);
}

void BcSharp2dReaderImpl::readDirectPartMarking(const KbIImage& image, const BcBarcodeLocation& location) {
    if (found_ || options_.directPartMarkingMode == 0 || !directPartMarking_)
        return;
    directPartMarking_->setRegionSize(region_.rect.width, region_.rect.height);
    if (!directPartMarking_->prepare(image, region_.rect))
        return;
    for (const zxing::BitMatrix& level : directPartMarking_->levels()) {
        if (level.getWidth() <= 0)
            continue;
        // Points found on a smaller level go back to region coordinates.
        const float scale = float(region_.rect.width) / float(level.getWidth());
        for (BcIZXingReaderLinker* linker : directPartMarkingLinkers_)
            decodeWithLinker(*linker, level, false, location, scale);
    }
}

void BcSharp2dReaderImpl::readPostal(const KbIImage& image, const BcBarcodeLocation& location) {
    if (!postal_)
        return;
    std::optional<Results> read = readBinarizedPostal(image, location);
    // Bars a pixel or so wide blur into a grey band that no binarization splits.
    if (!read)
        read = postal_->readGray(image, location);
    if (!read || read->empty() || !read->front())
        return;
    found_ = true;
    results_.back() = read->front();
}

std::optional<BcSharp2dReaderImpl::Results> BcSharp2dReaderImpl::readBinarizedPostal(const KbIImage& image,
                                                                                    const BcBarcodeLocation& location) {
    if (!codeAligned_.binarize(image, location, primary_))
        return std::nullopt;
    std::optional<Results> read = postal_->read(primary_, {0, 0}, codeAligned_.matrixLocation());
    if (!read || read->empty() || !read->front())
        return std::nullopt;
    // Back from the code's own frame to the image's.
    const std::shared_ptr<BcReaderResult>& result = read->front();
    *result->location() = location;
    if (const std::shared_ptr<BcBarcodeLocation>& refined = result->refinedLocation())
        for (size_t i = 0; i < 4; ++i) {
            const KbVector2<int> corner = refined->corner(i);
            const KbVector2<float> point = codeAligned_.imagePoint({float(corner.x), float(corner.y)});
            refined->setCorner(i, {kbRoundToInt(point.x), kbRoundToInt(point.y)});
        }
    return read;
}

BcDebugImages BcSharp2dReaderImpl::getDebugImages() const {
    BcDebugImages images;
    if (qr_)
        images.merge(qr_->debugImages());
    if (dotCode_)
        images.merge(dotCode_->debugImages());
    return images;
}

BcSharp2dReader::BcSharp2dReader(const BcActiveSymbologyManager& manager, const BcSharp2dComponents& components)
    : BcISharp2dReader(manager, servedSymbologies),
      impl_(std::make_unique<BcSharp2dReaderImpl>(manager, components)) {}

BcSharp2dReader::~BcSharp2dReader() = default;

BcDebugImages BcSharp2dReader::getDebugImages() const {
    return impl_->getDebugImages();
}

bool BcSharp2dReader::hasValidInput(const KbIImage& image) const {
    return image.width() >= 3 && image.height() >= 3;
}

std::optional<BcSharp2dReader::Results> BcSharp2dReader::run(const KbIImage& image, const BcBarcodeLocation& location) {
    return impl_->run(image, location);
}

void BcSharp2dReader::beginFrame() {
    impl_->beginFrame();
}

void BcSharp2dReader::endFrame() {
    impl_->endFrame();
}

std::optional<BcSharp2dReader::Results> BcSharp2dReader::runBeside(const KbIImage& image,
                                                                  const BcBarcodeLocation& location,
                                                                  const std::vector<KbQuadrilateral<int>>& codesRead) {
    return impl_->run(image, location, codesRead);
}

void BcSharp2dReader::setDataMatrixMode(int32_t mode) {
    BcDataMatrixOptions options = impl_->options();
    options.dataMatrixMode = mode;
    impl_->applyDataMatrixOptions(options);
}

void BcSharp2dReader::setDataMatrixLocalizationMode(int32_t mode) {
    BcDataMatrixOptions options = impl_->options();
    options.localizationMode = mode;
    impl_->applyDataMatrixOptions(options);
}

void BcSharp2dReader::setDirectPartMarkingMode(int32_t mode) {
    BcDataMatrixOptions options = impl_->options();
    options.directPartMarkingMode = mode;
    impl_->applyDataMatrixOptions(options);
}

std::shared_ptr<KbImageRGB8U> bitMatrixToImage(const zxing::BitMatrix& bits) {
    try {
        auto image = std::make_shared<KbImageRGB8U>(bits.getWidth(), bits.getHeight(), KbImageType::RGB8U);
        for (int y = 0; y < bits.getHeight(); ++y)
            for (int x = 0; x < bits.getWidth(); ++x) {
                const int value = bits.get(x, y) ? 0 : 255;
                image->setRGB(x, y, value, value, value, 255);
            }
        return image;
    } catch (...) {
        return nullptr;
    }
}
