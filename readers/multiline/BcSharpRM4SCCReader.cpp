/*
 * Turns the bars of a postal code, from a binarized region or a gray image, into bar states and
 * decodes them as KIX or RM4SCC. In a region, parallel scans propose bands, and each band is swept
 * plainly, then with tolerance for noise if that gave no code. Gray images have their bars
 * measured and classified by the character rule instead. Both paths meet in decodeEitherWayUp,
 * which tries the states as given and then turned half way. The bar count alone picks the
 * symbology, and the first code found ends the search.
 */
#include "readers/multiline/BcSharpRM4SCCReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "readers/multiline/BcBarBandScan.h"
#include "readers/multiline/BcPostalGrayBars.h"
#include "symbologies/decoders/BcSymbologyDecoderRM4SCC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int barsPerCharacter = 4;
constexpr BcBarState ascender{1, 0};
constexpr BcBarState descender{0, 1};
constexpr BcBarState fullBar{1, 1};
// KIX has no check character: the code must end in clear space this many gaps wide.
constexpr float kixQuietGaps = 3.5f;

// KIX's bar count is a whole number of characters, with one more descender bar in some
// printings; RM4SCC adds a start and a stop bar.
bool formsKix(size_t barCount) {
    // An odd count drops its last bar first: 24 and 25 bars both give 24 and pass, 26 does not and
    // is left to RM4SCC, and 27 gives 26, which decode rejects as odd. Zero passes too, so
    // decodeBars and readGray turn empty states away beforehand.
    const size_t even = barCount % 2 == 0 ? barCount : barCount - 1;
    return even % barsPerCharacter == 0;
}

const BcBarcodeSymbologySettings& settingsOf(const BcActiveSymbologyManager& manager, BcSymbology symbology) {
    return *manager.findSymbologySettings(symbology);
}

// Upside down the bars come in reverse order with ascenders and descenders exchanged.
std::vector<BcBarState> turnedHalfWay(const std::vector<BcBarState>& states) {
    // An RM4SCC code seen upside down starts with a full bar and ends with a descender; reversed
    // and exchanged, it starts with the ascender and ends with the full bar that decode expects.
    std::vector<BcBarState> turned;
    for (auto state = states.rbegin(); state != states.rend(); ++state)
        turned.push_back({state->descender, state->ascender});
    return turned;
}

BcBarcodeLocation movedBy(const BcBarcodeLocation& location, KbVector2<int> offset) {
    BcBarcodeLocation moved = location;
    for (size_t i = 0; i < 4; ++i)
        moved.setCorner(i, location.corner(i) + offset);
    return moved;
}

} // namespace

// Both settings are held by reference and must outlive the reader; they are consulted at each
// decode, not copied here.
BcSharpRM4SCCReader::BcSharpRM4SCCReader(const BcBarcodeSymbologySettings& kix, const BcBarcodeSymbologySettings& rm4scc)
    : kix_(kix), rm4scc_(rm4scc) {}

BcSharpRM4SCCReader::BcSharpRM4SCCReader(const BcActiveSymbologyManager& manager)
    : BcSharpRM4SCCReader(settingsOf(manager, BcSymbology::kix), settingsOf(manager, BcSymbology::rm4scc)) {}

std::optional<BcSharpRM4SCCReader::Results> BcSharpRM4SCCReader::read(const zxing::BitMatrix& region,
                                                                      KbVector2<int> origin,
                                                                      const BcBarcodeLocation& regionLocation) {
    const KbVector2<int> size = regionLocation.getSize();
    if (size.x < 2 || size.y < 2)
        return std::nullopt;
    const KbVector2<float> direction = regionLocation.getDirection();
    const KbVector2<float> first{float(regionLocation.corner(0).x), float(regionLocation.corner(0).y)};
    const KbVector2<float> second{float(regionLocation.corner(1).x), float(regionLocation.corner(1).y)};
    const std::vector<BcBarBand> bands = scanParallelLinesForEdges(region, regionLocation.getHeight(), first, second,
                                                                   direction, {-direction.y, direction.x});
    // Scanning and sweeping stay in the region's own coordinates; only the reported location is
    // shifted by the origin.
    const BcBarcodeLocation location = movedBy(regionLocation, origin);
    for (const BcBarBand& band : bands) {
        const KbVector2<float> line = band.secondEnd - band.firstEnd;
        // A band whose ends coincide has no direction, and scaling by its inverse length would
        // divide by zero.
        const float length = std::sqrt(kbSquaredLength(line));
        if (length <= 0)
            continue;
        // The frame's axis follows the band found, not the location's direction, so a code
        // slightly tilted within its location is still swept along its own line.
        const BcPostalFrame frame{first, line * (1.0f / length)};
        if (std::optional<Results> results = readAlongBand(region, frame, band, location, origin))
            return results;
        // The tolerant sweep runs before the next band is tried, so an earlier band read through
        // noise wins over a later, cleaner one.
        if (std::optional<Results> results = readThroughNoise(region, frame, band, location, origin))
            return results;
    }
    return std::nullopt;
}

std::optional<BcSharpRM4SCCReader::Results> BcSharpRM4SCCReader::readAlongBand(const zxing::BitMatrix& region,
                                                                               const BcPostalFrame& frame,
                                                                               const BcBarBand& band,
                                                                               const BcBarcodeLocation& location,
                                                                               KbVector2<int> origin) const {
    BcPostalBarTracker tracker(region, frame);
    tracker.sweepAlongLine(region, frame, band, BcPostalSweep::alongBand(band));
    const std::vector<BcPostalBar> bars = tracker.extractBars();
    const std::vector<BcTrackerBand> trackers = trackerBands(bars);
    return decodeBars(region, frame, bars, trackers, classifyBars(bars, trackers), location, origin);
}

std::optional<BcSharpRM4SCCReader::Results> BcSharpRM4SCCReader::readThroughNoise(const zxing::BitMatrix& region,
                                                                                  const BcPostalFrame& frame,
                                                                                  const BcBarBand& band,
                                                                                  const BcBarcodeLocation& location,
                                                                                  KbVector2<int> origin) const {
    BcPostalBarTracker tracker(region, frame);
    tracker.sweepAlongLine(region, frame, band, BcPostalSweep::throughNoise(band));
    const std::vector<BcPostalBar> bars = tracker.extractBars();
    const std::vector<BcTrackerBand> trackers = trackerBandsOfSpans(bars);
    // Putting trackers back can leave more states than bars, which is why decodeBars judges the
    // shape by the states and takes only the geometry from the bars.
    return decodeBars(region, frame, bars, trackers, withMissingTrackers(bars, classifyBarsByReach(bars, trackers)),
                      location, origin);
}

std::optional<BcSharpRM4SCCReader::Results>
BcSharpRM4SCCReader::decodeBars(const zxing::BitMatrix& region, const BcPostalFrame& frame,
                                const std::vector<BcPostalBar>& bars, const std::vector<BcTrackerBand>& trackers,
                                const std::vector<BcBarState>& states, const BcBarcodeLocation& location,
                                KbVector2<int> origin) const {
    if (states.empty())
        return std::nullopt;
    // The band ends where the bars stop being regular: a KIX code, which has no check
    // character, whose last bars lie beyond a gap would be read short.
    if (formsKix(states.size()) && !isClearBeyondOuterBars(region, frame, bars, trackers, kixQuietGaps))
        return std::nullopt;
    return decodeEitherWayUp(states, location, barRegionQuadrilateral(bars, trackers, frame, origin));
}

std::optional<BcSharpRM4SCCReader::Results> BcSharpRM4SCCReader::readGray(const KbIImage& image,
                                                                          const BcBarcodeLocation& location) {
    for (const BcPostalGrayBars& measured : bcMeasurePostalGrayBars(image, location)) {
        // RM4SCC's characters lie between its start and stop bars; KIX has none. Either way
        // up the characters take the same bars.
        const size_t count = measured.bars.size();
        // With 26 bars the remainder is 2, so characters start at bar 1 and fill bars 1 to 24;
        // with 24 or 25 bars they start at bar 0.
        const std::vector<BcBarState> states = bcClassifyByCharacterRule(measured.bars, count % 4 == 2 ? 1 : 0);
        if (states.empty())
            continue;
        if (std::optional<Results> results = decodeEitherWayUp(states, location, measured.corners))
            return results;
    }
    return std::nullopt;
}

std::optional<BcSharpRM4SCCReader::Results>
BcSharpRM4SCCReader::decodeEitherWayUp(const std::vector<BcBarState>& states, const BcBarcodeLocation& location,
                                       const std::array<KbVector2<int>, 4>& barCorners) const {
    BcBarcodeLocation refined = location;
    for (size_t i = 0; i < barCorners.size(); ++i)
        refined.setCorner(i, barCorners[i]);
    std::optional<Results> results = decode(states, location, refined);
    // The turned states are tried only when the first reading fails, and the refined corners stay
    // in the same order for both.
    return results ? results : decode(turnedHalfWay(states), location, refined);
}

std::optional<BcSharpRM4SCCReader::Results> BcSharpRM4SCCReader::decode(const std::vector<BcBarState>& states,
                                                                        const BcBarcodeLocation& location,
                                                                        const BcBarcodeLocation& refinedLocation) const {
    const size_t n = states.size();
    const size_t m = n % 2 == 0 ? n : n - 1;
    const bool kixShape = formsKix(n);
    // Only KIX may have an odd count, for its extra closing bar.
    if (n % 2 != 0 && !kixShape)
        return std::nullopt;
    const BcBarcodeSymbologySettings& settings = kixShape ? kix_ : rm4scc_;
    if (!settings.enabled().value())
        return std::nullopt;
    if (!kixShape && (states.front() != ascender || states[n - 1] != fullBar))
        return std::nullopt;
    // The odd bar of a KIX code must be a descender; it is checked here because the character loop
    // stops before it.
    if (kixShape && n % 2 != 0 && states[n - 1] != descender)
        return std::nullopt;

    // RM4SCC's first and last bars are its start and stop bars.
    const size_t first = kixShape ? 0 : 1;
    // For 25 KIX bars the characters span 0 to 23; for 26 RM4SCC bars, 1 to 24. Both give six
    // characters.
    const size_t end = kixShape ? m : m - 1;
    std::vector<int32_t> characters;
    for (size_t group = first; group + barsPerCharacter <= end; group += barsPerCharacter) {
        int32_t value = 0;
        int ascenders = 0;
        int descenders = 0;
        for (size_t k = 0; k < barsPerCharacter; ++k) {
            const BcBarState state = states[group + k];
            ascenders += state.ascender;
            descenders += state.descender;
            // Bar k puts its ascender in bit 2k and its descender in bit 2k + 1. Ascender,
            // descender, full bar, tracker give 1 + 8 + 48 + 0 = 57.
            value |= (state.ascender << (2 * k)) | (state.descender << (2 * k + 1));
        }
        // A valid character has exactly two ascenders and two descenders, so one misread half of a
        // bar rejects the whole code. Turning half way keeps both counts, so this test cannot tell
        // which way up the code is.
        if (ascenders != 2 || descenders != 2)
            return std::nullopt;
        characters.push_back(value);
    }

    BcSymbologyDecoderRM4SCC decoder;
    // KIX carries no check character to verify, so its text has to pass the plausibility test
    // below instead.
    decoder.setVerifyChecksum(!kixShape);
    decoder.setSymbolValues(std::move(characters));
    decoder.run();
    const std::shared_ptr<BcIBarcode> barcode = decoder.barcode();
    if (!barcode)
        return std::nullopt;
    if (kixShape && !BcSymbologyDecoderRM4SCC::isPlausibleText(barcode->data()))
        return std::nullopt;
    // The permitted lengths are compared with the decoded text's length, not with the number of
    // bars.
    if (!settings.activeSymbolCounts().values().contains(uint16_t(barcode->data().size())))
        return std::nullopt;

    auto result = std::make_shared<BcReaderResult>(BcIResult::kKindSharp2d, std::make_shared<BcBarcodeLocation>(location),
                                                   barcode);
    result->setStatus(RECOGNIZED_WITH_LOCATION);
    result->setRefinedLocation(std::make_shared<BcBarcodeLocation>(refinedLocation));
    return Results{std::move(result)};
}
