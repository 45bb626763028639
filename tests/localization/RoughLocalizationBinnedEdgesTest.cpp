/*
 * Checks where the rough localization puts the start and end of a code across a set of scanlines.
 * Encoded codes are turned into pixel rows with known bar positions, blurred and given noise, and
 * the positions found must lie within two modules of the true ones. One test draws the code into a
 * whole frame instead, to put a label border near it. The localizer is given a pointer to the
 * scanlines, so these are kept alive around it, and a new object is made for each run.
 */
#include "localization/BcRoughLocalizationBinnedEdges.h"

#include "engine/BcSymbology.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "tests/readers/sharp1d/CodeFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Light pixels added on each side beyond the encoder's own quiet zone. The widest blur used here
// reaches 9 pixels, so the outer part of the margin stays flat.
constexpr int kMargin = 60;

struct Profile {
    // Kept as fractions; rounding to bytes waits until the noise has been added.
    std::vector<float> levels;
    // Index of the first dark pixel, with -1 meaning that none has been seen yet.
    int firstBar = -1;
    // One past the last dark pixel, so the bars fill the half-open range from firstBar to here.
    int lastBarEnd = -1;
};

// A code's pixel row between wide light margins, dark 40 on light 215, blurred by sigma.
Profile blurredProfile(BcSymbology symbology, const std::string& text, int module, float sigma) {
    auto encoder = createSymbologyEncoder(symbology, 2);
    encoder->setModuleWidth(static_cast<uint64_t>(module));
    encoder->setText(text);
    // A fatal assertion needs a function returning void, so a failure is recorded here and the
    // function goes on.
    EXPECT_TRUE(encoder->run());
    const auto& row = encoder->waveform();
    Profile profile;
    std::vector<float> sharp(static_cast<size_t>(kMargin), 215.0f);
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == 0) {
            if (profile.firstBar < 0)
                profile.firstBar = static_cast<int>(sharp.size());
            // The size is the index of the pixel about to be added, hence the one on top. Each
            // dark pixel overwrites the value, and the last one leaves the end of the code.
            profile.lastBarEnd = static_cast<int>(sharp.size()) + 1;
        }
        sharp.push_back(row[i] == 0 ? 40.0f : 215.0f);
    }
    sharp.insert(sharp.end(), kMargin, 215.0f);
    // Three sigmas on each side hold nearly all of the bell curve's weight: a sigma of 1.5 gives a
    // radius of 5.
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    profile.levels.resize(sharp.size());
    for (size_t i = 0; i < sharp.size(); ++i) {
        float sum = 0;
        float weights = 0;
        for (int k = -radius; k <= radius; ++k) {
            const auto j = static_cast<long>(i) + k;
            // Neighbours outside the row are skipped, and dividing by the weights actually
            // gathered keeps the ends of the row at 215 instead of darkening them.
            if (j < 0 || j >= static_cast<long>(sharp.size()))
                continue;
            const float weight = std::exp(-0.5f * static_cast<float>(k * k) / (sigma * sigma));
            sum += weight * sharp[static_cast<size_t>(j)];
            weights += weight;
        }
        profile.levels[i] = sum / weights;
    }
    return profile;
}

std::vector<BcScanline> scanlines(const Profile& profile, int count, float noise) {
    std::mt19937 random(11);
    std::normal_distribution<float> jitter(0.0f, noise);
    std::vector<BcScanline> lines;
    for (int r = 0; r < count; ++r) {
        Waveform<unsigned char> samples(profile.levels.size());
        for (size_t i = 0; i < profile.levels.size(); ++i)
            samples[i] = static_cast<unsigned char>(std::clamp(std::lround(profile.levels[i] + jitter(random)), 0L, 255L));
        // The segment's ends are inclusive and start at column 0, so a position along a scanline
        // is also an index into the profile.
        const int width = static_cast<int>(samples.size());
        lines.emplace_back(samples, BcScanlineSegment{{0, r}, {width - 1, r}});
    }
    return lines;
}

TEST(RoughLocalizationBinnedEdges, FindsTheEndsOfBlurredCodes) {
    struct Case {
        BcSymbology symbology;
        std::string text;
        int module;
        float sigma;
        float noise = 2.0f;
    };
    const std::vector<Case> cases = {
        {BcSymbology::code128, "4711081547110815", 3, 2.0f},
        {BcSymbology::code39, "BLUR39", 2, 2.0f},
        {BcSymbology::ean13, "4006381333931", 3, 3.0f},
        // Blurred by more than a module, the guards' thin bars merge into gray runs without edges
        // that are as bright as the middle of the code, but no quiet zone.
        {BcSymbology::upce, "01234565", 2, 2.5f, 3.0f},
        {BcSymbology::ean8, "96385074", 2, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Profile profile = blurredProfile(c.symbology, c.text, c.module, c.sigma);
        const std::vector<BcScanline> lines = scanlines(profile, 12, c.noise);
        BcRoughLocalizationBinnedEdges rough(&lines);
        ASSERT_TRUE(rough.hasValidInput());
        ASSERT_TRUE(rough.run());
        ASSERT_FALSE(rough.starts.empty());
        ASSERT_FALSE(rough.ends.empty());
        // Only the leading candidate on each side is checked. The tolerance grows with the code: 6
        // pixels for modules of 3, 4 for modules of 2.
        EXPECT_NEAR(rough.starts.front().position, profile.firstBar, 2 * c.module);
        EXPECT_NEAR(rough.ends.front().position, profile.lastBarEnd, 2 * c.module);
        EXPECT_TRUE(rough.hasValidParameters());
        EXPECT_FALSE(rough.hasValidInput()) << "one object serves one run";
    }
}

// A code on a label lighter than the page, both blurred by a module and a quarter: the label's
// border becomes a slow step that marks several edge columns in a row. That is one edge, not
// more bars of the code, and the code's ends lie at its own quiet zone.
TEST(RoughLocalizationBinnedEdges, ALabelBorderIsNotMoreOfTheCode) {
    constexpr float module = 4.0f;
    // The module width is left unset and each sample is taken as one module; the size in pixels
    // comes from the placement.
    auto encoder = createSymbologyEncoder(BcSymbology::code128, 2);
    encoder->setText("4711081547110815");
    ASSERT_TRUE(encoder->run());
    std::vector<bool> modules;
    for (const unsigned char level : encoder->waveform())
        modules.push_back(level == 0);
    codeframe::Gray frame(170);
    codeframe::Placement placement;
    placement.moduleSize = module;
    codeframe::drawCode(frame, modules, placement);
    codeframe::degrade(frame, {1.25f * module, 2.0f, 3});

    // The encoder's quiet zones are ten modules: the label ends ten modules beyond the bars,
    // the scanlines forty.
    const int firstBar = static_cast<int>(codeframe::kWidth / 2 - modules.size() * module / 2 + 10 * module);
    // With N modules of 4 pixels the drawn code reaches 2N pixels to each side of the centre, and
    // its quiet zone takes the outer 40 of them.
    const int lastBarEnd = static_cast<int>(codeframe::kWidth / 2 + modules.size() * module / 2 - 10 * module);
    // The scanlines go 160 pixels past the bars and the label 40, so its border lies well inside
    // them.
    const int left = firstBar - 40 * static_cast<int>(module);
    const int right = lastBarEnd + 40 * static_cast<int>(module);
    std::vector<BcScanline> lines;
    for (int r = -6; r <= 6; ++r) {
        // Thirteen rows, 3 pixels apart, from 18 above the middle of the frame to 18 below it.
        const int y = codeframe::kHeight / 2 + 3 * r;
        Waveform<unsigned char> samples(static_cast<size_t>(right - left));
        for (int x = left; x < right; ++x)
            samples[static_cast<size_t>(x - left)] = frame.pixels[static_cast<size_t>(y * codeframe::kWidth + x)];
        lines.emplace_back(samples, BcScanlineSegment{{left, y}, {right - 1, y}});
    }
    BcRoughLocalizationBinnedEdges rough(&lines);
    ASSERT_TRUE(rough.run());
    ASSERT_FALSE(rough.starts.empty());
    ASSERT_FALSE(rough.ends.empty());
    // Positions count from the start of the scanline, so the first bar is expected at 160. The
    // tolerance of 8 pixels is far less than the 40 to the label's border, which therefore cannot
    // pass for the code's start.
    EXPECT_NEAR(rough.starts.front().position, firstBar - left, 2 * module);
    EXPECT_NEAR(rough.ends.front().position, lastBarEnd - left, 2 * module);
}

TEST(RoughLocalizationBinnedEdges, BandOfFewAndOfNineScanlines) {
    const Profile profile = blurredProfile(BcSymbology::code128, "12345678", 3, 1.5f);
    // The band's last scanline is an inclusive index: the code crosses all the rows, so 8 of them
    // end at 7 and 9 at 8.
    for (const auto& [count, last] : {std::pair{8, 7}, std::pair{9, 8}}) {
        const std::vector<BcScanline> lines = scanlines(profile, count, 1.0f);
        BcRoughLocalizationBinnedEdges rough(&lines);
        ASSERT_TRUE(rough.run());
        EXPECT_EQ(rough.firstScanline, 0);
        EXPECT_EQ(rough.lastScanline, last);
    }
}

TEST(RoughLocalizationBinnedEdges, NothingOnAFlatOrSingleScanline) {
    Profile flat;
    flat.levels.assign(300, 200.0f);
    for (const int count : {1, 12}) {
        const std::vector<BcScanline> lines = scanlines(flat, count, 0.0f);
        BcRoughLocalizationBinnedEdges rough(&lines);
        // Finding nothing still counts as a successful run, so the lists must be checked for being
        // empty before their first entry is read.
        EXPECT_TRUE(rough.run());
        EXPECT_TRUE(rough.starts.empty());
        EXPECT_TRUE(rough.ends.empty());
    }
}

}  // namespace
