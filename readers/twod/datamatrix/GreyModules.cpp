#include "readers/twod/datamatrix/GreyModules.h"

#include "readers/twod/BcModuleShades.h"
#include "readers/twod/datamatrix/KnownModules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace zxing::datamatrix {
namespace {

// Where the modules around one span less than this share of the symbol's range, they are all of
// one colour and the symbol's middle grey decides.
constexpr float leastLocalContrast = 0.35f;
// The offsets of a region's module centres tried, in module pitches along each axis; no
// offset first, so that it wins a tie.
constexpr float offsetSteps[] = {0.0f, -0.3f, -0.15f, 0.15f, 0.3f};
// Below this share of finder and timing modules read right, the fit is no symbol's.
constexpr float leastKnownAgreement = 0.8f;

// Where a module's centre lies in the last block that places it: in the block's frame, with the
// pitch of the modules around it.
struct ModulePlace {
    const SamplingBlock* block = nullptr;
    KbVector2<float> centre{};
    KbVector2<float> pitch{};
};

float pitchAt(const std::vector<float>& centres, size_t i) {
    if (centres.size() < 2)
        return 0;
    const size_t before = i > 0 ? i - 1 : 0;
    const size_t after = std::min(i + 1, centres.size() - 1);
    return (centres[after] - centres[before]) / float(after - before);
}

std::vector<ModulePlace> modulePlaces(const DataMatrixCandidate& candidate, int columns, int rows) {
    std::vector<ModulePlace> places(size_t(columns) * size_t(rows));
    for (const SamplingBlock& block : candidate.blocks) {
        if (block.transform.empty())
            continue;
        for (size_t j = 0; j < block.xCentres.size(); ++j)
            for (size_t k = 0; k < block.yCentres.size(); ++k) {
                const int x = block.firstColumn + int(j);
                const int y = block.bottomRow - int(k);
                if (x >= 0 && y >= 0 && x < columns && y < rows)
                    places[size_t(y) * size_t(columns) + size_t(x)] = {
                        &block, {block.xCentres[j], block.yCentres[k]},
                        {pitchAt(block.xCentres, j), pitchAt(block.yCentres, k)}};
            }
    }
    return places;
}

// The grey at a module's centre moved by `shift` module pitches (y down the symbol); -1 where no
// block places the module or it falls outside the picture.
float greyAt(const ModulePlace& place, const BcGrayView& view, int margin, KbVector2<float> shift) {
    if (place.block == nullptr)
        return -1;
    // The block's rows count up from the bottom.
    const KbVector2<float> centre = place.block->transform->transform(
        {place.centre.x + shift.x * place.pitch.x, place.centre.y - shift.y * place.pitch.y});
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
        return -1;
    return bcGrayAt(*view.image, view.pictureOf(centre - KbVector2<float>{float(margin), float(margin)}));
}

// Reads each module against a threshold from the module centres around it. False when the
// greys have no contrast.
bool thresholdGreys(const std::vector<float>& grey, bool finderIsDark, BitMatrix& output) {
    const int columns = output.getWidth();
    const std::vector<BcModuleShade> shades = bcShadeModules(grey, columns, output.getHeight(), leastLocalContrast);
    if (shades.empty())
        return false;
    for (size_t i = 0; i < shades.size(); ++i) {
        if (shades[i] == BcModuleShade::unknown)
            continue;
        const int x = int(i % size_t(columns));
        const int y = int(i / size_t(columns));
        const bool finderColour = (shades[i] == BcModuleShade::dark) == finderIsDark;
        if (finderColour != output.get(x, y))
            output.flip(x, y);
    }
    return true;
}

// The share of the finder and timing modules that read in their known colours.
float knownAgreement(const BitMatrix& reading, int regionColumns, int regionRows) {
    int agreeing = 0;
    int known = 0;
    for (int y = 0; y < reading.getHeight(); ++y)
        for (int x = 0; x < reading.getWidth(); ++x)
            if (const auto colour = knownModuleColour(x, y, regionColumns, regionRows)) {
                ++known;
                agreeing += *colour == reading.get(x, y);
            }
    return known == 0 ? 0 : float(agreeing) / float(known);
}

} // namespace

bool sampleGreyModules(const DataMatrixCandidate& candidate, const BcGrayView& view, int margin, BitMatrix& output,
                       std::vector<float>* greys) {
    if (!view.hasPicture() || candidate.version == nullptr)
        return false;
    const std::vector<ModulePlace> places = modulePlaces(candidate, output.getWidth(), output.getHeight());
    std::vector<float> grey(places.size());
    for (size_t i = 0; i < places.size(); ++i)
        grey[i] = greyAt(places[i], view, margin, {0, 0});
    if (!thresholdGreys(grey, !candidate.inverted, output))
        return false;
    if (greys != nullptr)
        *greys = std::move(grey);
    return true;
}

bool sampleGreyModulesAtBestOffsets(const DataMatrixCandidate& candidate, const BcGrayView& view, int margin,
                                    const std::vector<float>& centreGreys, BitMatrix& output,
                                    std::vector<float>* greys) {
    if (!view.hasPicture() || candidate.version == nullptr)
        return false;
    const int columns = output.getWidth();
    const int rows = output.getHeight();
    if (centreGreys.size() != size_t(columns) * size_t(rows))
        return false;
    const int regionColumns = candidate.version->getDataRegionSizeColumns() + 2;
    const int regionRows = candidate.version->getDataRegionSizeRows() + 2;
    const bool finderIsDark = !candidate.inverted;
    const std::vector<ModulePlace> places = modulePlaces(candidate, columns, rows);
    std::vector<float> grey = centreGreys;
    BitMatrix atCentres(columns, rows);
    // Texture fitted as a symbol shows no finder or timing however its grid is moved.
    if (!thresholdGreys(grey, finderIsDark, atCentres) ||
        knownAgreement(atCentres, regionColumns, regionRows) < leastKnownAgreement)
        return false;
    // Each data region takes the offset under which its finder and timing modules stand out most
    // from each other: the fitted grid may be a fraction of a module off, by different amounts
    // from region to region.
    std::vector<float> trial;
    for (int top = 0; top < rows; top += regionRows)
        for (int left = 0; left < columns; left += regionColumns) {
            const int bottom = std::min(top + regionRows, rows);
            const int right = std::min(left + regionColumns, columns);
            const int width = right - left;
            trial.assign(size_t(width) * size_t(bottom - top), -1.0f);
            float bestContrast = 0;
            bool found = false;
            for (const float sy : offsetSteps)
                for (const float sx : offsetSteps) {
                    std::array<float, 2> sum{};
                    std::array<int, 2> count{};
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x) {
                            float& value = trial[size_t(y - top) * size_t(width) + size_t(x - left)];
                            value = greyAt(places[size_t(y) * size_t(columns) + size_t(x)], view, margin, {sx, sy});
                            const auto known = knownModuleColour(x, y, regionColumns, regionRows);
                            if (value < 0 || !known)
                                continue;
                            sum[size_t(*known)] += value;
                            ++count[size_t(*known)];
                        }
                    if (count[0] == 0 || count[1] == 0)
                        continue;
                    const float difference = sum[0] / float(count[0]) - sum[1] / float(count[1]);
                    const float contrast = finderIsDark ? difference : -difference;
                    if (found && !(contrast > bestContrast))
                        continue;
                    found = true;
                    bestContrast = contrast;
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x)
                            grey[size_t(y) * size_t(columns) + size_t(x)] =
                                trial[size_t(y - top) * size_t(width) + size_t(x - left)];
                }
        }
    thresholdGreys(grey, finderIsDark, output);
    if (greys != nullptr)
        *greys = std::move(grey);
    return true;
}

} // namespace zxing::datamatrix
