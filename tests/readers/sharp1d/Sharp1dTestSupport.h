#pragma once

// Builders shared by the sharp 1D tests: run lists, pattern tables taken from
// zint dumps, and synthetic scanlines with ink spread, jitter, blur and noise.

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcSymbolPattern.h"
#include "readers/sharp1d/Waveform.h"
#include "readers/sharp1d/ZintPatternCodes.h"
#include "symbologies/ZintDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace sharp1dtest {

inline BcBinarizedWaveform runsOf(bool firstWhite, const std::vector<uint16_t>& widths) {
    BcBinarizedWaveform runs;
    bool white = firstWhite;
    for (const uint16_t w : widths) {
        runs.appendRun(w, white);
        white = !white;
    }
    // A width of 0 merges into nothing; keep the colour of the first run as asked.
    runs.setFirstRunIsWhite(firstWhite);
    return runs;
}

inline Waveform<unsigned char> samplesOf(const std::vector<int>& values) {
    Waveform<unsigned char> samples(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        samples[i] = static_cast<unsigned char>(values[i]);
    return samples;
}

// The symbol characters of a dump: `elements` runs each, `gap` runs between
// them, paired with the dump's values in order (a value may repeat; the first
// occurrence wins).
inline void addPatterns(const zintcodes::ValuedDump& code, size_t elements, size_t gap,
                        std::vector<BcSymbolPattern>& patterns) {
    const std::vector<int> runs = zintdump::runs(zintdump::modules(code.dump));
    for (size_t k = 0; k < code.values.size(); ++k) {
        const int32_t value = code.values[k];
        if (std::any_of(patterns.begin(), patterns.end(), [value](const BcSymbolPattern& p) { return p.value == value; }))
            continue;
        BcSymbolPattern pattern{value, {}};
        for (size_t e = 0; e < elements; ++e)
            pattern.elements.push_back(static_cast<unsigned char>(runs.at(k * (elements + gap) + e)));
        patterns.push_back(pattern);
    }
    std::sort(patterns.begin(), patterns.end(), [](const BcSymbolPattern& a, const BcSymbolPattern& b) { return a.value < b.value; });
}

inline std::vector<BcSymbolPattern> code128Patterns() {
    std::vector<BcSymbolPattern> patterns;
    for (const zintcodes::ValuedDump& code : zintcodes::kCode128)
        addPatterns(code, 6, 0, patterns);
    return patterns;
}

// Two-width patterns as width classes: zint's wide elements (2 modules) become class 2.
inline std::vector<BcSymbolPattern> twoWidthClasses(std::vector<BcSymbolPattern> patterns) {
    for (BcSymbolPattern& p : patterns)
        for (unsigned char& e : p.elements)
            e = e > 1 ? 2 : 1;
    return patterns;
}

inline std::vector<BcSymbolPattern> code39Classes() {
    zintcodes::ValuedDump all{zintcodes::kCode39All, {43}};
    for (int32_t v = 0; v < 43; ++v)
        all.values.push_back(v);
    std::vector<BcSymbolPattern> patterns;
    addPatterns(all, 9, 1, patterns);
    return twoWidthClasses(patterns);
}

inline std::vector<BcSymbolPattern> codabarClasses() {
    std::vector<BcSymbolPattern> patterns;
    for (const zintcodes::ValuedDump& code : zintcodes::kCodabar)
        addPatterns(code, 7, 1, patterns);
    return twoWidthClasses(patterns);
}

// EAN/UPC left-half digits as module counts (space, bar, space, bar): values
// 0 to 9 odd parity, 10 to 19 even parity (the odd pattern's complement reversed).
inline std::vector<BcSymbolPattern> eanLeftPatterns() {
    std::vector<BcSymbolPattern> patterns;
    for (int32_t digit = 0; digit < 10; ++digit) {
        // A row of the left guard and the digit in set A, as zint would print it.
        const std::vector<bool> modules = [digit] {
            static constexpr const char* kSetA[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
            std::vector<bool> bits{true, false, true};
            for (const char* c = kSetA[digit]; *c != '\0'; ++c)
                bits.push_back(*c == '1');
            return bits;
        }();
        EXPECT_EQ(zintdump::eanUpcCharacter(modules, 3), digit);
        std::vector<int> runs = zintdump::runs(modules);
        BcSymbolPattern odd{digit, {}};
        for (size_t k = 3; k < runs.size(); ++k)
            odd.elements.push_back(static_cast<unsigned char>(runs[k]));
        patterns.push_back(odd);
    }
    for (int32_t digit = 0; digit < 10; ++digit) {
        BcSymbolPattern even{digit + 10, patterns[static_cast<size_t>(digit)].elements};
        std::reverse(even.elements.begin(), even.elements.end());
        patterns.push_back(even);
    }
    return patterns;
}

// Element widths in pixels of a pattern of module counts drawn at `pixelsPerModule`:
// every edge moved by up to half the jitter (in modules) either way, so that
// each width changes by up to the jitter, bars grown
// by `inkSpread` pixels (half on each side), edges rounded to whole pixels. The
// first element is a bar unless `firstWhite`.
inline std::vector<uint16_t> drawElements(std::span<const float> modules, bool firstWhite, float pixelsPerModule,
                                          float inkSpread, float jitter, std::mt19937& random) {
    std::uniform_real_distribution<float> shift(-0.5f * jitter, 0.5f * jitter);
    std::vector<float> edges{0.0f};
    float position = 0.0f;
    for (const float m : modules) {
        position += m;
        edges.push_back(position);
    }
    std::vector<long> pixels;
    for (size_t k = 0; k < edges.size(); ++k) {
        // Edge k opens element k (past the last edge, an element of the other colour).
        const bool opensBar = (k % 2 == 0) != firstWhite;
        const float x = (edges[k] + shift(random)) * pixelsPerModule + (opensBar ? -0.5f : 0.5f) * inkSpread;
        pixels.push_back(std::lround(x));
    }
    std::vector<uint16_t> widths;
    for (size_t k = 1; k < pixels.size(); ++k)
        widths.push_back(static_cast<uint16_t>(std::max(pixels[k] - pixels[k - 1], 1L)));
    return widths;
}

// How a row is drawn: pixels per module, ink spread in pixels and edge jitter in modules.
struct Drawing {
    float pixelsPerModule;
    float inkSpread;
    float jitter;
};

// A binarized scanline across a module row (true for a bar; the row starts with
// a bar): `quietModules` of white on both sides, drawn by drawElements.
inline BcBinarizedWaveform rowRuns(const std::vector<bool>& modules, float pixelsPerModule, float quietModules,
                                   float inkSpread = 0.0f, float jitter = 0.0f, unsigned seed = 1) {
    std::vector<float> elements;
    for (const int width : zintdump::runs(modules))
        elements.push_back(static_cast<float>(width));
    std::mt19937 random(seed);
    const std::vector<uint16_t> code = drawElements(elements, false, pixelsPerModule, inkSpread, jitter, random);
    const auto quiet = static_cast<uint16_t>(std::lround(quietModules * pixelsPerModule));
    std::vector<uint16_t> widths{quiet};
    widths.insert(widths.end(), code.begin(), code.end());
    widths.push_back(quiet);
    return runsOf(true, widths);
}

} // namespace sharp1dtest
