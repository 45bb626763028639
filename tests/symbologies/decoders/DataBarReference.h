#pragma once

// Reference GS1 DataBar character arithmetic for the tests, written after ISO/IEC 24724:
// the width-to-value routine and the character groups, so that the values of codes made
// by an encoder can be computed independently of the readers.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace databarref {

inline int64_t combinations(int n, int r) {
    if (r < 0 || r > n)
        return 0;
    int64_t value = 1;
    for (int i = 1; i <= r; ++i)
        value = value * (n - r + i) / i;
    return value;
}

// The value of a set of element widths among all sets with the same module count,
// element count, widest element and narrow-element rule.
inline int64_t valueOfWidths(std::span<const int> widths, int maxWidth, bool noNarrow) {
    const int elements = static_cast<int>(widths.size());
    int n = 0;
    for (const int w : widths)
        n += w;
    int64_t value = 0;
    unsigned narrowMask = 0;
    for (int bar = 0; bar < elements - 1; ++bar) {
        narrowMask |= 1u << bar;
        for (int width = 1; width < widths[bar]; ++width, narrowMask &= ~(1u << bar)) {
            int64_t sub = combinations(n - width - 1, elements - bar - 2);
            if (!noNarrow && narrowMask == 0 && n - width - (elements - bar - 1) >= elements - bar - 1)
                sub -= combinations(n - width - (elements - bar), elements - bar - 2);
            if (elements - bar - 1 > 1) {
                int64_t less = 0;
                for (int widest = n - width - (elements - bar - 2); widest > maxWidth; --widest)
                    less += combinations(n - width - widest - 1, elements - bar - 3);
                sub -= less * (elements - 1 - bar);
            } else if (n - width > maxWidth) {
                --sub;
            }
            value += sub;
        }
        n -= widths[bar];
    }
    return value;
}

struct Group {
    int oddModules;
    int oddWidest;
    int64_t multiplier;  // the number of patterns of the other parity
    int64_t offset;
};

inline const Group& groupOf(std::span<const Group> groups, int oddModules) {
    for (const Group& g : groups)
        if (g.oddModules == oddModules)
            return g;
    throw std::runtime_error("no DataBar character group");
}

inline void split(std::span<const int> widths, std::vector<int>& odd, std::vector<int>& even) {
    for (size_t i = 0; i < widths.size(); ++i)
        (i % 2 == 0 ? odd : even).push_back(widths[i]);
}

inline int oddSum(const std::vector<int>& odd) {
    int sum = 0;
    for (const int w : odd)
        sum += w;
    return sum;
}

// An outside character of DataBar omnidirectional: eight elements, 16 modules.
inline int64_t outsideValue(std::span<const int> widths) {
    static constexpr std::array<Group, 5> kGroups = {
        {{12, 8, 1, 0}, {10, 6, 10, 161}, {8, 4, 34, 961}, {6, 3, 70, 2015}, {4, 1, 126, 2715}}};
    std::vector<int> odd, even;
    split(widths, odd, even);
    const Group& g = groupOf(kGroups, oddSum(odd));
    return valueOfWidths(odd, g.oddWidest, true) * g.multiplier + valueOfWidths(even, 9 - g.oddWidest, false) +
           g.offset;
}

// An inside character of DataBar omnidirectional: eight elements, 15 modules.
inline int64_t insideValue(std::span<const int> widths) {
    static constexpr std::array<Group, 4> kGroups = {{{5, 2, 4, 0}, {7, 4, 20, 336}, {9, 6, 48, 1036}, {11, 8, 81, 1516}}};
    std::vector<int> odd, even;
    split(widths, odd, even);
    const Group& g = groupOf(kGroups, oddSum(odd));
    return valueOfWidths(even, 9 - g.oddWidest, true) * g.multiplier + valueOfWidths(odd, g.oddWidest, false) +
           g.offset;
}

// A data character of DataBar Limited: fourteen elements, 26 modules.
inline int64_t limitedValue(std::span<const int> widths) {
    static constexpr std::array<Group, 7> kGroups = {{{17, 6, 28, 0},
                                                      {13, 5, 728, 183064},
                                                      {9, 3, 6454, 820064},
                                                      {15, 5, 203, 1000776},
                                                      {11, 4, 2408, 1491021},
                                                      {19, 8, 1, 1979845},
                                                      {7, 1, 16632, 1996939}}};
    std::vector<int> odd, even;
    split(widths, odd, even);
    const Group& g = groupOf(kGroups, oddSum(odd));
    return valueOfWidths(odd, g.oddWidest, true) * g.multiplier + valueOfWidths(even, 9 - g.oddWidest, false) +
           g.offset;
}

} // namespace databarref
