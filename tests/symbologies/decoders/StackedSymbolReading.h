/*
 * Turns drawn module rows back into codewords, so that tests can feed decoders and check the
 * pattern tables. patternAt() measures bar and space widths and packs them into one decimal
 * number, which codewordOf() and rowAddressOf() look up. The two read functions walk a row from
 * left to right in fixed module steps and keep codewords apart from row indicators or row
 * addresses. Codewords are returned as drawn, error correction included.
 */
#pragma once

// Reads the codewords of PDF417 and MicroPDF417 dumps of the zint encoder with the
// symbology tables, for the tests. Throws on anything it cannot read.

#include "symbologies/tables/MicroPdf417RowAddressPatterns.h"
#include "symbologies/tables/Pdf417CodewordPatterns.h"
#include "symbologies/tables/PatternDigits.h"

#include "symbologies/ZintDump.h"
#include "symbologies/decoders/ZintStackedCodes.h"

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace stacked {

// The pattern of n modules from offset as digit-form element widths; the first is a bar.
inline uint64_t patternAt(const std::vector<bool>& modules, size_t offset, size_t n) {
    // The size test comes first so that modules[offset] is not read past the end.
    if (offset + n > modules.size() || !modules[offset])
        throw std::runtime_error("no pattern at " + std::to_string(offset));
    uint64_t digits = 0;
    size_t i = offset;
    // Example: eight dark modules, six single ones of alternating color and three light ones give
    // 81111113. Runs are cut at offset + n, so modules of the next pattern do not count.
    while (i < offset + n) {
        size_t width = 0;
        const bool color = modules[i];
        while (i < offset + n && modules[i] == color) {
            ++width;
            ++i;
        }
        digits = digits * 10 + width;
    }
    return digits;
}

inline std::vector<bool> rowModules(const char* row, size_t width) {
    std::vector<bool> modules = zintdump::modules(row);
    // Pads a short row with light modules and cuts a longer one, so that offsets from the right
    // edge hold.
    modules.resize(width, false);
    return modules;
}

// Codeword of a pattern, looked up in the table; -1 when the cluster has no such pattern.
inline int32_t codewordOf(int cluster, uint64_t pattern) {
    // Built on the first call and kept: the table leads from codeword to pattern, this is its
    // inverse for each cluster.
    static const auto index = [] {
        std::array<std::map<uint64_t, int32_t>, 3> maps;
        for (int c = 0; c < 3; ++c)
            for (int32_t v = 0; v < pdf417CodewordCount; ++v)
                maps[c][pdf417CodewordPatterns[c][v]] = v;
        return maps;
    }();
    const auto found = index.at(cluster).find(pattern);
    return found == index.at(cluster).end() ? -1 : found->second;
}

template <size_t N>
int32_t rowAddressOf(const std::array<uint32_t, N>& patterns, uint64_t pattern) {
    // Addresses count from 1, which leaves 0 free for a symbol without a centre pattern.
    for (size_t i = 0; i < N; ++i)
        if (patterns[i] == pattern)
            return static_cast<int32_t>(i) + 1;
    throw std::runtime_error("no row address pattern " + std::to_string(pattern));
}

struct Pdf417Symbol {
    std::vector<std::array<int32_t, 2>> rowIndicators;  // left, right
    std::vector<int32_t> codewords;                     // row by row
};

inline Pdf417Symbol readPdf417(const zintcodes::StackedCode& code) {
    // Start pattern, two row indicators, the data columns and a stop pattern one module longer
    // than the rest: 3 columns give 17 + 85 + 18 = 120.
    const size_t width = 17 + 17 * (code.columns + 2) + 18;
    Pdf417Symbol symbol;
    for (size_t r = 0; r < code.rows.size(); ++r) {
        const std::vector<bool> modules = rowModules(code.rows[r], width);
        if (patternAt(modules, 0, 17) != 81111113 || patternAt(modules, width - 18, 18) != 711311121)
            throw std::runtime_error("no start or stop pattern");
        // Rows cycle through the three clusters. The lookup is confined to the row's own cluster,
        // so a pattern of another one throws.
        const int cluster = static_cast<int>(r % 3);
        std::vector<int32_t> row;
        for (int c = 0; c < code.columns + 2; ++c) {
            const int32_t codeword = codewordOf(cluster, patternAt(modules, 17 + 17 * static_cast<size_t>(c), 17));
            if (codeword < 0)
                throw std::runtime_error("unknown codeword pattern");
            row.push_back(codeword);
        }
        symbol.rowIndicators.push_back({row.front(), row.back()});
        symbol.codewords.insert(symbol.codewords.end(), row.begin() + 1, row.end() - 1);
    }
    return symbol;
}

struct MicroPdf417Symbol {
    std::vector<std::array<int32_t, 3>> rowAddresses;  // left, centre (0 when none), right
    std::vector<int32_t> codewords;                    // row by row
};

// Elements after the left row address pattern: 'c' a codeword, 'r' the centre pattern.
inline std::string microPdf417Layout(int columns) {
    static const std::array<std::string, 4> kLayouts = {"c", "cc", "crcc", "ccrcc"};
    // at() throws for counts outside 1 to 4; for 0 the cast turns -1 into a huge index.
    return kLayouts.at(static_cast<size_t>(columns - 1));
}

inline MicroPdf417Symbol readMicroPdf417(const zintcodes::StackedCode& code) {
    const std::string layout = microPdf417Layout(code.columns);
    // Ten modules for each side address and one for the stop bar. Three columns, "crcc", add 17 +
    // 10 + 17 + 17, which makes 82.
    size_t width = 10 + 11;
    for (const char e : layout)
        width += e == 'c' ? 17 : 10;
    MicroPdf417Symbol symbol;
    for (const char* row : code.rows) {
        const std::vector<bool> modules = rowModules(row, width);
        std::array<int32_t, 3> addresses{rowAddressOf(microPdf417SideRowAddressPatterns, patternAt(modules, 0, 10)), 0,
                                         rowAddressOf(microPdf417SideRowAddressPatterns, patternAt(modules, width - 11, 10))};
        if (!modules[width - 1] || modules[width - 2])
            throw std::runtime_error("no stop bar");
        size_t offset = 10;
        for (const char e : layout) {
            if (e == 'r') {
                addresses[1] = rowAddressOf(microPdf417CentreRowAddressPatterns, patternAt(modules, offset, 10));
                offset += 10;
                continue;
            }
            const uint64_t pattern = patternAt(modules, offset, 17);
            int32_t codeword = -1;
            // Unlike in readPdf417() the cluster is not derived from the row, so all three are
            // tried. A pattern belongs to one cluster, so their order does not matter.
            for (int cluster = 0; cluster < 3 && codeword < 0; ++cluster)
                codeword = codewordOf(cluster, pattern);
            if (codeword < 0)
                throw std::runtime_error("unknown codeword pattern");
            symbol.codewords.push_back(codeword);
            offset += 17;
        }
        symbol.rowAddresses.push_back(addresses);
    }
    return symbol;
}

} // namespace stacked
