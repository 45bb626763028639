/*
 * Converts between element widths and character values, and turns measured distances or rounded
 * counts into usable widths. Both value routines walk the elements from the first and use
 * patternsBelow() to count the patterns passed over at each narrower width, so one undoes the
 * other only with the same maxWidth and noNarrow. The edge-distance routines rebuild widths from
 * sums of neighbours and then shift them to a one-module minimum. adjustOddEvenCounts() works
 * separately on counts already rounded, moving each group by one module at most.
 */
#include "readers/sharp1d/BcDataBarCharacters.h"

#include "base/KbNumeric.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

// Patterns counted away when element b takes width w: those whose remaining
// elements would break the narrow-element rule or the maximum width.
// `narrowSoFar`: an element before b, or b itself at this w, is one module wide.
int patternsBelow(int n, int w, int e, int b, int maxWidth, bool noNarrow, bool narrowSoFar) {
    // Counts the elements from b on, b included. The remaining rest - 1 elements share n - w
    // modules, at least one each, which gives C(n - w - 1, rest - 2) arrangements before
    // exclusions.
    const int rest = e - b;
    int sub = combinations(n - w - 1, rest - 2);
    // With noNarrow false and no narrow element yet, arrangements in which every remaining element
    // has two modules or more are taken out. For n = 8, w = 2 and four elements, ten arrangements
    // lose one, {2, 2, 2}.
    if (!noNarrow && !narrowSoFar && n - w - (rest - 1) >= rest - 1)
        sub -= combinations(n - w - rest, rest - 2);
    // Takes out arrangements with an element over maxWidth: m is the width of that element, the
    // others share what is left, and the factor covers each position it can have. Continuing with
    // maxWidth 3, only m = 4 occurs, once for each of three positions, so nine becomes six.
    if (rest - 1 > 1) {
        int less = 0;
        for (int m = n - w - (rest - 2); m > maxWidth; --m)
            less += combinations(n - w - m - 1, rest - 3);
        sub -= less * (rest - 1);
    } else if (n - w > maxWidth) {
        --sub;
    }
    return sub;
}

// Moves modules between even and odd indexes until the narrowest element of the chosen parity is
// one wide. Neighbours change by opposite amounts, so their sums, and the total of an even count,
// stay the same. `limit` caps the shift at limit - 1.
void shiftNarrowest(int* widths, int count, bool oddNarrowest, int limit) {
    int narrowest = limit;
    const int first = oddNarrowest ? 1 : 0;
    const int last = oddNarrowest ? count - 1 : count - 2;
    for (int k = first; k <= last; k += 2)
        narrowest = std::min(narrowest, widths[k]);
    if (narrowest < 2)
        return;
    const int shift = narrowest - 1;
    for (int k = 0; k < count; ++k)
        widths[k] += (k % 2 == 1) == oddNarrowest ? -shift : shift;
}

void widthsFromEdgeDistances(const std::vector<int>& distances, int* widths, int modules, int pairCount,
                             bool oddNarrowest) {
    if (pairCount <= 0 || widths == nullptr)
        return;
    const int count = 2 * pairCount;
    if (static_cast<long long>(distances.size()) < count - 2)
        return;
    // Distances give only sums of neighbouring widths, so the first width is provisional and the
    // final shift corrects it. With odd indexes narrowest, distances {4, 5} and 10 modules give
    // {1, 3, 2, 4}, which shifts by two to {3, 1, 4, 2}.
    widths[0] = oddNarrowest ? 1 : 8;
    int sum = widths[0];
    for (int k = 1; k <= count - 2; ++k) {
        widths[k] = distances[static_cast<std::size_t>(k - 1)] - widths[k - 1];
        sum += widths[k];
    }
    widths[count - 1] = modules - sum;
    shiftNarrowest(widths, count, oddNarrowest, oddNarrowest ? 10 : 8);
}

// The count to widen by a module: the one its element's measured width exceeds most.
int* toWiden(std::vector<int>& counts, const std::vector<float>& measured) {
    // The pointer refers into `counts`, so the vector must not be resized while it is in use.
    // `measured` needs an entry for every count; ties keep the first element, and empty counts
    // give null.
    int* chosen = nullptr;
    float most = 0.0f;
    for (std::size_t k = 0; k < counts.size(); ++k)
        if (chosen == nullptr || measured[k] - static_cast<float>(counts[k]) > most) {
            chosen = &counts[k];
            most = measured[k] - static_cast<float>(counts[k]);
        }
    return chosen;
}

// The count to narrow by a module: of those over one module, the one its element's
// measured width falls short of most; none when every element is one module.
int* toNarrow(std::vector<int>& counts, const std::vector<float>& measured) {
    int* chosen = nullptr;
    float most = 0.0f;
    for (std::size_t k = 0; k < counts.size(); ++k)
        if (counts[k] > 1 && (chosen == nullptr || static_cast<float>(counts[k]) - measured[k] > most)) {
            chosen = &counts[k];
            most = static_cast<float>(counts[k]) - measured[k];
        }
    return chosen;
}

} // namespace

int combinations(int n, int r) {
    // Negative arguments must be turned away before the unsigned casts below, where they would
    // become huge. Results too large for an int are capped at its maximum.
    if (n < 0 || r < 0 || r > n)
        return 0;
    const uint64_t count = kbBinomial(static_cast<uint64_t>(n), static_cast<uint64_t>(r));
    return count > static_cast<uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(count);
}

int dataBarValueOfWidths(const std::vector<int>& widths, int maxWidth, bool noNarrow) {
    const int e = static_cast<int>(widths.size());
    if (e < 2)
        return 0;
    int n = std::accumulate(widths.begin(), widths.end(), 0);
    int value = 0;
    bool earlierNarrow = false;
    for (int b = 0; b < e - 1; ++b) {
        const int width = widths[static_cast<std::size_t>(b)];
        // Adds the patterns that have the same earlier elements but a narrower element b. For {2,
        // 1, 1} with maxWidth 8, width 1 in first place accounts for {1, 1, 2} and {1, 2, 1}, so
        // the value is 2.
        for (int w = 1; w < width; ++w)
            value += patternsBelow(n, w, e, b, maxWidth, noNarrow, earlierNarrow || w == 1);
        earlierNarrow = earlierNarrow || width <= 1;
        n -= width;
    }
    return value;
}

std::vector<int> dataBarWidthsOfValue(int value, int modules, int elements, int maxWidth, bool noNarrow) {
    if (elements <= 0)
        return {};
    std::vector<int> widths(static_cast<std::size_t>(elements));
    int n = modules;
    bool earlierNarrow = false;
    for (int b = 0; b < elements - 1; ++b) {
        // Every later element needs a module; a value beyond the patterns stops there.
        const int widest = std::max(1, n - (elements - b - 1));
        int w = 1;
        // Widens the element while the value still covers all patterns of the current width. Value
        // 2 with four modules and three elements uses up the two patterns starting with 1, so the
        // first width becomes 2 and the result is {2, 1, 1}.
        for (; w < widest; ++w) {
            const int sub = patternsBelow(n, w, elements, b, maxWidth, noNarrow, earlierNarrow || w == 1);
            if (value - sub < 0)
                break;
            value -= sub;
        }
        earlierNarrow = earlierNarrow || w == 1;
        widths[static_cast<std::size_t>(b)] = w;
        n -= w;
    }
    // The last element has no choice left: it takes the remaining modules.
    widths.back() = n;
    return widths;
}

void widthsFromEdgeDistancesOddNarrowest(const std::vector<int>& distances, int* widths, int modules, int pairCount) {
    widthsFromEdgeDistances(distances, widths, modules, pairCount, true);
}

void widthsFromEdgeDistancesEvenNarrowest(const std::vector<int>& distances, int* widths, int modules, int pairCount) {
    widthsFromEdgeDistances(distances, widths, modules, pairCount, false);
}

bool adjustOddEvenCounts(bool outsideChar, int modules, std::vector<int>& oddCounts, std::vector<int>& evenCounts,
                         const std::vector<float>& oddMeasured, const std::vector<float>& evenMeasured) {
    const int odd = std::accumulate(oddCounts.begin(), oddCounts.end(), 0);
    const int even = std::accumulate(evenCounts.begin(), evenCounts.end(), 0);
    // Only a mismatch of -1, 0 or 1 can be repaired. The limits below ask for a change when a
    // group's sum is out of range; the parity cases may add another.
    const int mismatch = odd + even - modules;
    bool incrementOdd = false;
    bool decrementOdd = false;
    bool incrementEven = false;
    bool decrementEven = false;
    if (outsideChar) {
        decrementOdd = odd > 12;
        incrementOdd = odd < 4;
        decrementEven = even > 12;
    } else {
        decrementOdd = odd > 11;
        incrementOdd = odd < 5;
        decrementEven = even > 10;
    }
    incrementEven = even < 4;

    // The odd group must have an even sum in an outside character and an odd sum in an inside one.
    // The even group needs an even sum in both.
    const bool oddBad = (odd % 2 != 0) == outsideChar;
    const bool evenBad = even % 2 != 0;
    // When the total is off by one, exactly one group must have the wrong parity, and that group
    // is changed. For an outside character of 16 modules, sums 9 and 8 narrow the odd group to 8.
    switch (mismatch) {
    case 1:
        if (oddBad) {
            if (evenBad)
                return false;
            decrementOdd = true;
        } else {
            if (!evenBad)
                return false;
            decrementEven = true;
        }
        break;
    case -1:
        if (oddBad) {
            if (evenBad)
                return false;
            incrementOdd = true;
        } else {
            if (!evenBad)
                return false;
            incrementEven = true;
        }
        break;
    case 0:
        if (oddBad) {
            if (!evenBad)
                return false;
            // The total is right but both parities are wrong, so a module moves from the larger
            // sum to the smaller: 7 and 9 become 8 and 8. On equal sums the odd group gives it up.
            if (odd < even) {
                incrementOdd = true;
                decrementEven = true;
            } else {
                decrementOdd = true;
                incrementEven = true;
            }
        } else if (evenBad) {
            return false;
        }
        break;
    default:
        return false;
    }

    // Checked before anything changes, so that a failure leaves the counts as they were.
    if ((incrementOdd && decrementOdd) || (incrementEven && decrementEven))
        return false;
    // Both elements are chosen before either is changed, because toNarrow() can find nothing to
    // narrow, and the check below must then fail with the counts intact.
    int* const oddChange = incrementOdd ? toWiden(oddCounts, oddMeasured)
                           : decrementOdd ? toNarrow(oddCounts, oddMeasured)
                                          : nullptr;
    int* const evenChange = incrementEven ? toWiden(evenCounts, evenMeasured)
                            : decrementEven ? toNarrow(evenCounts, evenMeasured)
                                            : nullptr;
    if (((incrementOdd || decrementOdd) && oddChange == nullptr) || ((incrementEven || decrementEven) && evenChange == nullptr))
        return false;
    if (oddChange != nullptr)
        *oddChange += incrementOdd ? 1 : -1;
    if (evenChange != nullptr)
        *evenChange += incrementEven ? 1 : -1;
    return true;
}
