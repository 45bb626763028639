/*
 * Supplies the blurry reader tests with two matching kinds of data: pattern tables for chosen
 * Gaussian blur levels, and one-dimensional code profiles blurred by a chosen sigma.
 * GaussianTables renders its tables once, in the constructor, and afterwards only looks them up by
 * family bit and level. The accessors it creates share those tables. blurredProfile() encodes a
 * text, scales it to the pixel grid, then applies blur and noise. Both sides state blur in
 * modules, so a profile drawn with a table's sigma fits that table's level.
 */
#pragma once

// Pattern tables rendered in memory with Gaussian blur levels, standing in for the device
// profiles and the disk cache, and blurred code profiles drawn by the project's encoders.

#include "engine/BcSymbology.h"
#include "readers/blurry/BcBlurKernel.h"
#include "readers/blurry/BcBlurrySymbologyGeometry.h"
#include "readers/blurry/BcIPatternTableSource.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableAccessorCode128.h"
#include "readers/blurry/BcPatternTableAccessorEANUPC.h"
#include "readers/blurry/BcPatternTableAccessorPairs.h"
#include "readers/blurry/BcPatternTableGeneratorCode128.h"
#include "readers/blurry/BcPatternTableGeneratorCode39.h"
#include "readers/blurry/BcPatternTableGeneratorCode93.h"
#include "readers/blurry/BcPatternTableGeneratorEANUPC.h"
#include "readers/blurry/BcPatternTableGeneratorITF.h"
#include "readers/blurry/BcPatternTableGeneratorMSIPlessey.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "symbologies/encoders/BcSymbologyEncoderMSIPlessey.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace blurrytest {

// A Gaussian of sigma modules, sampled at 5 pixels per module as the device kernels are.
inline KbVector<int> gaussianKernel(float sigmaModules) {
    // The taps reach three sigmas to each side. For 0.8 modules sigma is 4 samples and the radius
    // 12, which gives 25 taps, from 10000 in the middle down to 111 at either end. The taps are
    // not normalized to a fixed sum.
    const float sigma = sigmaModules * 5.0f;
    const int radius = static_cast<int>(std::ceil(3.0f * sigma));
    KbVector<int> kernel(static_cast<size_t>(2 * radius + 1));
    for (int i = -radius; i <= radius; ++i)
        kernel[static_cast<size_t>(i + radius)] =
            static_cast<int>(std::lround(10000.0f * std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma))));
    return kernel;
}

// EAN-8, UPC-A and UPC-E are read from the EAN-13 table, so they map to its bit; any other bit is
// its own family.
inline uint32_t familyBit(uint32_t bit) {
    using S = BcSymbology;
    if (bit == symbologyBit(S::ean8) || bit == symbologyBit(S::upca) || bit == symbologyBit(S::upce))
        return symbologyBit(S::ean13);
    return bit;
}

// Expects a bit that has been through familyBit(): EAN-8, UPC-A or UPC-E passed directly would
// fall into the default branch and get an MSI Plessey table.
inline void generateTable(uint32_t family, const KbVector<int>* kernel, BcPatternTable& table) {
    switch (static_cast<BcSymbology>(family)) {
    case BcSymbology::ean13: BcPatternTableGeneratorEANUPC(kernel).generate(table); break;
    case BcSymbology::code128: BcPatternTableGeneratorCode128(kernel).generate(table); break;
    case BcSymbology::code39: BcPatternTableGeneratorCode39(kernel).generate(table); break;
    case BcSymbology::code93: BcPatternTableGeneratorCode93(kernel).generate(table); break;
    case BcSymbology::itf: BcPatternTableGeneratorITF(kernel).generate(table); break;
    default: BcPatternTableGeneratorMSIPlessey(kernel).generate(table); break;
    }
}

// Takes the symbology's own bit, not the family bit, because EAN-8 and UPC-E need their own
// accessors although they share one table with EAN-13. The bit is also handed to the accessor as
// its symbology.
inline std::shared_ptr<BcIPatternTableAccessor> accessorFor(uint32_t bit, std::shared_ptr<const BcPatternTable> table) {
    const auto b = static_cast<int32_t>(bit);
    switch (static_cast<BcSymbology>(bit)) {
    case BcSymbology::ean13:
    case BcSymbology::upca: return std::make_shared<BcPatternTableAccessorEAN13UPCA>(table, b);
    case BcSymbology::ean8: return std::make_shared<BcPatternTableAccessorEAN8>(table, b);
    case BcSymbology::upce: return std::make_shared<BcPatternTableAccessorUPCE>(table, b);
    case BcSymbology::code128: return std::make_shared<BcPatternTableAccessorCode128>(table, b);
    case BcSymbology::code39: return std::make_shared<BcPatternTableAccessorCode39>(table, b);
    case BcSymbology::code93: return std::make_shared<BcPatternTableAccessorCode93>(table, b);
    case BcSymbology::itf: return std::make_shared<BcPatternTableAccessorITF>(table, b);
    default: return std::make_shared<BcPatternTableAccessorMSIPlessey>(table, b);
    }
}

// Tables of the symbology families asked for, one per blur level; levels are Gaussian blurs
// of the given sigmas in modules. Tables are rendered at the family's module width.
class GaussianTables : public BcIPatternTableSource {
public:
    GaussianTables(std::vector<uint32_t> families, std::vector<float> sigmas, int32_t samplesPerModule = 3)
        : sigmas_(std::move(sigmas)) {
        // Iterates over the member, since the parameter has already been moved from.
        for (const float sigma : sigmas_) {
            const KbVector<int> kernel = gaussianKernel(sigma);
            // The width is in samples and independent of the family: sigma 0.8 at 3 samples per
            // module gives 2.355 * 0.8 * 3 = 5.65, stored as 6.
            widths_.push_back(static_cast<int32_t>(std::lround(2.355f * sigma * static_cast<float>(samplesPerModule))));
            for (const uint32_t family : families) {
                const int32_t module = family == symbologyBit(BcSymbology::code39) ||
                                               family == symbologyBit(BcSymbology::itf)
                                           ? 2
                                           : 3;
                const BcBlurKernel scaled(kernel, module);
                auto table = std::make_shared<BcPatternTable>();
                table->setKernel(scaled);
                generateTable(family, &scaled.scaled, *table);
                // The width of this level was pushed before the family loop, so size() - 1 is the
                // index of the current level. Pushing it later would shift the table keys against
                // widths_.
                tables_[{family, static_cast<int32_t>(widths_.size()) - 1}] = std::move(table);
            }
        }
    }

    int32_t levelCount() const override { return static_cast<int32_t>(sigmas_.size()); }
    // Gives null for a level out of range and for a family the constructor was not asked for.
    // createAccessor() passes that null on instead of building an accessor without a table.
    std::shared_ptr<const BcPatternTable> getTable(uint32_t bit, int32_t level) const override {
        const auto it = tables_.find({familyBit(bit), level});
        return it == tables_.end() ? nullptr : it->second;
    }
    std::shared_ptr<BcIPatternTableAccessor> createAccessor(uint32_t bit, int32_t level) const override {
        auto table = getTable(bit, level);
        return table ? accessorFor(bit, std::move(table)) : nullptr;
    }
    int32_t blurWidth(int32_t level) const override {
        return level >= 0 && level < levelCount() ? widths_[static_cast<size_t>(level)] : -1;
    }

private:
    std::vector<float> sigmas_;
    std::vector<int32_t> widths_;
    std::map<std::pair<uint32_t, int32_t>, std::shared_ptr<const BcPatternTable>> tables_;
};

// A code's profile: light margins, dark 40 on light 215, Gaussian blur and noise. The code
// itself (first bar to the end of the last) spans [firstBar, lastBarEnd).
struct Profile {
    Waveform<unsigned char> samples;
    // Both stay -1 when the encoder refuses the text or no pixel turns dark; samples is empty in
    // the first case.
    int32_t firstBar = -1;
    int32_t lastBarEnd = -1;
};

// Equal arguments draw equal noise, because the generator is seeded on each call. For MSI Plessey
// the option is ignored.
inline Profile blurredProfile(BcSymbology symbology, const std::string& text, float pixelsPerModule,
                              float sigmaModules, float noise, unsigned seed = 5, int32_t option = 3) {
    std::unique_ptr<BcISymbologyEncoder> encoder;
    if (symbology == BcSymbology::msiPlessey) {
        // With the Mod 10 check digit that the scanner's MSI Plessey settings expect.
        auto msi = std::make_unique<BcSymbologyEncoderMSIPlessey>();
        msi->setChecksumKind(BcChecksumType::mod10);
        encoder = std::move(msi);
    } else {
        encoder = createSymbologyEncoder(symbology, option);
    }
    encoder->setText(text);
    encoder->setModuleWidth(8);
    if (!encoder->run())
        return {};
    const auto& row = encoder->waveform();
    // Draw at 8 sub-pixels per module, then average down to the pixel grid.
    const float step = 8.0f / pixelsPerModule;
    // The margin is 15 modules on each side. At 2.5 pixels per module the step is 3.2 row samples
    // per pixel and the margin 37.5 pixels, so a row of 632 samples yields floor(197.5 + 75) = 272
    // pixels.
    const float margin = 15.0f * pixelsPerModule;
    const auto pixels = static_cast<int32_t>(std::floor(static_cast<float>(row.size()) / step + 2 * margin));
    std::vector<float> sharp(static_cast<size_t>(pixels), 215.0f);
    Profile profile;
    for (int32_t x = 0; x < pixels; ++x) {
        float sum = 0;
        int count = 0;
        for (int k = 0; k < 8; ++k) {
            const float position = (static_cast<float>(x) - margin + (static_cast<float>(k) + 0.5f) / 8.0f) * step;
            const long index = std::lround(std::floor(position));
            // Positions before or after the encoded row count as light, which is what draws the
            // margins.
            const bool dark = index >= 0 && index < static_cast<long>(row.size()) && row[static_cast<size_t>(index)] == 0;
            sum += dark ? 40.0f : 215.0f;
            ++count;
        }
        sharp[static_cast<size_t>(x)] = sum / static_cast<float>(count);
        // One dark sub-sample out of eight is enough: it lowers the mean from 215 to about 193.
        // The limits are taken before blurring, so they mark the true bar edges however far the
        // blur spreads.
        if (sharp[static_cast<size_t>(x)] < 200.0f) {
            if (profile.firstBar < 0)
                profile.firstBar = x;
            profile.lastBarEnd = x + 1;
        }
    }
    // The lower bound avoids a division by zero when no blur is asked for. At 0.01 the neighbours'
    // weights vanish and the profile stays sharp.
    const float sigma = std::max(0.01f, sigmaModules * pixelsPerModule);
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::mt19937 random(seed);
    // The distribution requires a positive deviation, hence the tiny minimum; with zero noise the
    // jitter is never drawn.
    std::normal_distribution<float> jitter(0.0f, std::max(noise, 1e-6f));
    profile.samples = Waveform<unsigned char>(static_cast<size_t>(pixels));
    for (int32_t i = 0; i < pixels; ++i) {
        float sum = 0;
        float weights = 0;
        for (int k = -radius; k <= radius; ++k) {
            // Beyond either end the border pixel is repeated, so the margins do not darken there.
            const int32_t j = std::clamp(i + k, 0, pixels - 1);
            const float weight = std::exp(-0.5f * static_cast<float>(k * k) / (sigma * sigma));
            sum += weight * sharp[static_cast<size_t>(j)];
            weights += weight;
        }
        const float level = sum / weights + (noise > 0 ? jitter(random) : 0.0f);
        // Noise can push a level outside the byte range, where the conversion would wrap around.
        profile.samples[static_cast<size_t>(i)] = static_cast<unsigned char>(std::clamp(std::lround(level), 0L, 255L));
    }
    return profile;
}

}  // namespace blurrytest
