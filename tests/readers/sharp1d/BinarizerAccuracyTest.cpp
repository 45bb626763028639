#include "readers/sharp1d/BcBinarizeWaveformBarCountAware.h"
#include "readers/sharp1d/BcBinarizeWaveformDeblurred.h"
#include "readers/sharp1d/BcBinarizeWaveformFengTan.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"
#include "readers/sharp1d/BcBinarizeWaveformMovingAverage.h"
#include "readers/sharp1d/BcBinarizeWaveformWolf.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "symbologies/ZintEanUpcCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

namespace {

// Codes of zint rendered as a camera would see them: 10 modules of quiet zone on
// each side, bars 40 and spaces 210, each pixel the mean over its area, a
// Gaussian blur (of 0.8 pixels when in focus) and Gaussian noise of 5 grey levels.
constexpr int kQuietModules = 10;
constexpr double kBar = 40;
constexpr double kSpace = 210;
constexpr double kFocusedBlurSigma = 0.8;
constexpr double kNoiseSigma = 5;
constexpr int kNoiseSeeds = 8;
constexpr std::array<double, 4> kScales{1.5, 2, 3, 4};

struct Rendered {
    Waveform<unsigned char> samples;
    // Pixel positions of the edges between bars and spaces.
    std::vector<double> edges;
    size_t bars = 0;
};

Rendered render(const std::vector<bool>& modules, double scale, unsigned seed, double blurSigma = kFocusedBlurSigma,
                double noiseSigma = kNoiseSigma) {
    std::vector<bool> row(kQuietModules, false);
    row.insert(row.end(), modules.begin(), modules.end());
    row.insert(row.end(), kQuietModules, false);
    Rendered out;
    for (size_t m = 1; m < row.size(); ++m)
        if (row[m] != row[m - 1]) {
            out.edges.push_back(static_cast<double>(m) * scale);
            out.bars += row[m];
        }
    const auto pixels = static_cast<size_t>(std::ceil(static_cast<double>(row.size()) * scale));
    std::vector<double> area(pixels, 0.0);
    for (size_t p = 0; p < pixels; ++p) {
        double ink = 0;
        for (size_t m = static_cast<size_t>(p / scale); m < row.size() && m * scale < p + 1.0; ++m) {
            const double overlap = std::min(p + 1.0, (m + 1) * scale) - std::max(static_cast<double>(p), m * scale);
            ink += row[m] ? std::max(overlap, 0.0) : 0.0;
        }
        area[p] = kSpace - (kSpace - kBar) * ink;
    }
    const int radius = static_cast<int>(std::ceil(3 * blurSigma));
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, noiseSigma);
    out.samples = Waveform<unsigned char>(pixels);
    for (size_t p = 0; p < pixels; ++p) {
        double sum = 0;
        double weights = 0;
        for (int k = -radius; k <= radius; ++k) {
            const auto q = std::clamp<long>(static_cast<long>(p) + k, 0, static_cast<long>(pixels) - 1);
            const double w = std::exp(-0.5 * k * k / (blurSigma * blurSigma));
            sum += w * area[static_cast<size_t>(q)];
            weights += w;
        }
        out.samples[p] = static_cast<unsigned char>(std::clamp(std::lround(sum / weights + noise(random)), 0L, 255L));
    }
    return out;
}

// The runs have the row's bars and spaces, each edge within a pixel of the true one.
bool matchesRow(const BcBinarizedWaveform& runs, const Rendered& row) {
    if (runs.runCount() != row.edges.size() + 1 || !runs.firstRunIsWhite())
        return false;
    double position = 0;
    for (size_t k = 0; k < row.edges.size(); ++k) {
        position += runs.run(k);
        if (std::fabs(position - row.edges[k]) > 1.0)
            return false;
    }
    return true;
}

struct Binarizer {
    const char* name;
    std::function<std::unique_ptr<BcIBinarizeWaveform>(const Rendered&)> make;
    // Least share of rows read right, per scale: a little below the share
    // measured (printed by the test), so that the test catches a binarizer
    // that gets worse.
    std::array<double, 4> floors;
};

std::vector<std::vector<bool>> rows() {
    std::vector<std::vector<bool>> all;
    for (size_t k = 0; k < 3; ++k)
        all.push_back(zintdump::modules(zintcodes::kEan13[k].dump));
    for (const char* dump : zintcodes::kRows)
        all.push_back(zintdump::modules(dump));
    return all;
}

TEST(BinarizerAccuracy, RunsMatchTheModulesOfZintRows) {
    const auto fixed = [](int mode) {
        return [mode](const Rendered&) { return std::make_unique<BcBinarizeWaveformHistogram>(false, mode); };
    };
    const std::vector<Binarizer> binarizers{
        {"histogram closer-to-white", fixed(0), {0.6, 0.95, 0.95, 0.95}},
        {"histogram close-to-black", fixed(1), {0.55, 0.95, 0.95, 0.95}},
        {"histogram middle", fixed(2), {0.8, 0.95, 0.95, 0.95}},
        {"local peaks", [](const Rendered&) { return std::make_unique<BcBinarizeWaveformLocalPeaks>(); }, {0.0, 0.9, 0.95, 0.95}},
        {"moving average 28", [](const Rendered&) { return std::make_unique<BcBinarizeWaveformMovingAverage>(28); }, {0.0, 0.15, 0.95, 0.8}},
        {"Feng-Tan", [](const Rendered&) { return std::make_unique<BcBinarizeWaveformFengTan>(); }, {0.0, 0.95, 0.95, 0.95}},
        {"Wolf", [](const Rendered&) { return std::make_unique<BcBinarizeWaveformWolf>(); }, {0.0, 0.9, 0.95, 0.95}},
        {"bar-count-aware",
         [](const Rendered& row) {
             auto binarizer = std::make_unique<BcBinarizeWaveformBarCountAware>();
             binarizer->setBarCount(row.bars);
             binarizer->setStartsWhite(true);
             return binarizer;
         },
         {0.0, 0.95, 0.95, 0.95}},
    };
    std::ostringstream report;
    for (const Binarizer& b : binarizers) {
        report << std::left << std::setw(28) << b.name;
        for (size_t s = 0; s < kScales.size(); ++s) {
            int read = 0;
            int total = 0;
            for (const std::vector<bool>& modules : rows())
                for (unsigned seed = 1; seed <= kNoiseSeeds; ++seed) {
                    const Rendered row = render(modules, kScales[s], seed);
                    BcBinarizedWaveform runs;
                    const auto binarizer = b.make(row);
                    const bool ok = binarizer->binarize(row.samples, runs);
                    read += ok && matchesRow(runs, row);
                    ++total;
                }
            const double share = static_cast<double>(read) / total;
            report << " " << kScales[s] << " px: " << std::setw(6) << share;
            EXPECT_GE(share, b.floors[s]) << b.name << " at " << kScales[s] << " pixels per module";
        }
        report << "\n";
    }
    std::cout << report.str();
}

// A blur of two thirds of a module (2 pixels at 3 pixels per module) leaves a one-module
// bar or space beside wide ones a dip of less than half the contrast: the threshold
// binarizers lose it or misplace the edges around it. Taken back, every edge is there.
TEST(BinarizerAccuracy, DeblurredRunsMatchTheModulesOfRowsBlurredByTwoThirdsOfAModule) {
    constexpr double kScale = 3;
    constexpr double kBlurredSigma = 2;
    // The noise of a scanline sampled three pixels wide across the bars.
    const double bandNoise = kNoiseSigma / std::sqrt(3.0);
    std::vector<std::vector<bool>> blurredRows = rows();
    // Codabar's every character, its wide elements two modules; a DataBar row, elements of one to eight.
    blurredRows.push_back(zintdump::modules(zintcodes::kCodabar[0].dump));
    blurredRows.push_back(zintdump::modules("41 41 47 C1 7B 5C 8D D1 60 1C ED CD"));
    const auto share = [&](BcIBinarizeWaveform& binarizer) {
        int read = 0;
        int total = 0;
        for (const std::vector<bool>& modules : blurredRows)
            for (unsigned seed = 1; seed <= kNoiseSeeds; ++seed) {
                const Rendered row = render(modules, kScale, seed, kBlurredSigma, bandNoise);
                BcBinarizedWaveform runs;
                read += binarizer.binarize(row.samples, runs) && matchesRow(runs, row);
                ++total;
            }
        return static_cast<double>(read) / total;
    };
    BcBinarizeWaveformDeblurred deblurred;
    BcBinarizeWaveformHistogram histogram(false, BcBinarizeWaveformHistogram::kMiddle);
    BcBinarizeWaveformLocalPeaks peaks;
    const double deblurredShare = share(deblurred);
    std::cout << "blurred rows read: deblurred " << deblurredShare << ", histogram middle " << share(histogram)
              << ", local peaks " << share(peaks) << "\n";
    // A little below the share measured, as in the test above.
    EXPECT_GE(deblurredShare, 0.8);
}

// In focus, the threshold binarizers read every element: the deblurring one gives no runs
// there, so that the readers do not read the same bars a third time.
TEST(BinarizerAccuracy, DeblurredGivesNoRunsForFocusedRows) {
    BcBinarizeWaveformDeblurred deblurred;
    EXPECT_EQ(deblurred.name(), "deblurred");
    for (const double scale : kScales)
        for (const std::vector<bool>& modules : rows()) {
            BcBinarizedWaveform runs;
            EXPECT_TRUE(deblurred.binarize(render(modules, scale, 1).samples, runs));
            EXPECT_EQ(runs.runCount(), 0u) << scale << " pixels per module";
        }
}

// Texture under grain, as a scanline across a printed surface samples it: shading over
// tens of pixels and grain of a few grey levels. The grain's steps are its steepest and
// give it a blur estimate in the deblurring's range, but it has no code's edges: its
// deblurred runs would only be read as bars a third time.
TEST(BinarizerAccuracy, DeblurredGivesNoRunsForTextureUnderGrain) {
    constexpr size_t kSamples = 160;
    const double bandGrain = 6.0 / std::sqrt(3.0);
    BcBinarizeWaveformDeblurred deblurred;
    for (unsigned seed = 1; seed <= kNoiseSeeds; ++seed) {
        std::mt19937 random(seed);
        std::normal_distribution<double> grain(0.0, bandGrain);
        Waveform<unsigned char> samples(kSamples);
        for (size_t i = 0; i < kSamples; ++i) {
            const double x = static_cast<double>(i + 40 * seed);
            const double shade = 150.0 + 40.0 * std::sin(x * 0.021) + 25.0 * std::sin(x * 0.005);
            samples[i] = static_cast<unsigned char>(std::clamp(std::lround(shade + grain(random)), 0L, 255L));
        }
        BcBinarizedWaveform runs;
        EXPECT_TRUE(deblurred.binarize(samples, runs));
        EXPECT_EQ(runs.runCount(), 0u) << "seed " << seed;
    }
}

} // namespace
