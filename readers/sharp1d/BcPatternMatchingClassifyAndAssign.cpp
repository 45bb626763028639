/*
 * Reads a window of runs by placing each run in a width class and searching for the class sequence
 * in a sorted index of packed keys. match() settles the ink spread first, then the total width,
 * the module count and the module width, because each step uses earlier ones. The index is built
 * on the first match and again when the pattern list's address or size has changed. While runs are
 * classified, a bit mask for each element drops windows early, and the binary search over the keys
 * gives the final answer.
 */
#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

#include <algorithm>
#include <bit>

BcPatternMatchingClassifyAndAssign::BcPatternMatchingClassifyAndAssign(const std::vector<BcSymbolPattern>& patterns,
                                                                       const std::vector<BcWidthClass>& widthClasses,
                                                                       float patternModules)
    : BcIPatternMatchingStrategy(patternModules), widthClasses_(widthClasses), patterns_(patterns),
      elementCount_(patterns.empty() ? 0 : patterns.front().elements.size()) {}

float BcPatternMatchingClassifyAndAssign::patternModuleCount(const BcBinarizedWaveform&, std::size_t, std::size_t,
                                                             float) {
    return patternModules();
}

int BcPatternMatchingClassifyAndAssign::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    const std::size_t count = elementCount_;
    if (count == 0 || runIndex + count > waveform.runCount())
        return -1;
    const unsigned total = sumOfRunWidths(waveform, runIndex, count);
    if (estimateInkSpread())
        setInkSpread(computeInkSpread(waveform, runIndex));
    float width = static_cast<float>(total);
    // Over an even count the spread gained by bars and lost by spaces cancels out; an odd count
    // leaves one over.
    if (count % 2 == 1)
        width -= inkSpread();
    const float modules = patternModuleCount(waveform, runIndex, count, width);
    // Subclasses reject a window with 0, which must not reach the division below.
    if (modules == 0.0f)
        return -1;
    const float module = width / modules;
    setModuleWidth(module);
    // Only address and size are compared, so patterns must not be edited in place once a match has
    // run.
    if (indexedData_ != patterns_.data() || indexedSize_ != patterns_.size())
        indexPatterns();
    // No pattern holds a class above the largest indexed one, so the search
    // stops there.
    const std::size_t classCount = std::min(widthClasses_.size(), largestClass_);
    const BcWidthClass* const classes = widthClasses_.data();
    uint64_t key = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const float corrected = correctedWidth(waveform, runIndex + k);
        std::size_t j = 0;
        // The ranges are half open and the first fitting class wins. With a module of 3 samples,
        // limits of 0.5 and 1.5 accept corrected widths from 1.5 up to, but not including, 4.5.
        while (j < classCount && !(classes[j].lower * module <= corrected && corrected < classes[j].upper * module))
            ++j;
        // Most windows of a noisy scanline fail within the first elements.
        if (j == classCount || !classAllowed(k, j + 1))
            return -1;
        // Classes count from 1, as in the patterns. Classes 1, 2, 1 at two bits each pack to
        // binary 011001, which is 25.
        key = (key << bitsPerClass_) | (j + 1);
    }
    return lookUp(key);
}

void BcPatternMatchingClassifyAndAssign::indexPatterns() {
    indexedData_ = patterns_.data();
    indexedSize_ = patterns_.size();
    index_.clear();
    allowedClasses_.assign(elementCount_, 0);
    largestClass_ = 0;
    // match() returns before indexing when the element count is 0, so max_element has an element
    // to point at here.
    for (const BcSymbolPattern& pattern : patterns_)
        if (pattern.elements.size() == elementCount_)
            largestClass_ = std::max<std::size_t>(largestClass_, *std::max_element(pattern.elements.begin(), pattern.elements.end()));
    bitsPerClass_ = static_cast<unsigned>(std::bit_width(largestClass_));
    // Keys hold every element; the detectors' patterns are far shorter than this.
    if (elementCount_ * bitsPerClass_ > 64) {
        // With no classes to search, match() rejects each window at its first element. Seventeen
        // elements of 4 bits, 68 in all, would end up here.
        largestClass_ = 0;
        return;
    }
    for (const BcSymbolPattern& pattern : patterns_) {
        // Lists of mixed lengths and class 0 never match a classified sequence.
        if (pattern.elements.size() != elementCount_ ||
            std::find(pattern.elements.begin(), pattern.elements.end(), 0) != pattern.elements.end())
            continue;
        uint64_t key = 0;
        for (std::size_t k = 0; k < elementCount_; ++k) {
            const unsigned char element = pattern.elements[k];
            key = (key << bitsPerClass_) | element;
            // Classes from 64 have no bit of their own, so they open the whole mask; the key
            // search still decides.
            allowedClasses_[k] |= element < 64 ? uint64_t{1} << element : ~uint64_t{0};
        }
        index_.emplace_back(key, pattern.value);
    }
    // The first pattern of a sequence wins, as a search through the list would find it.
    std::stable_sort(index_.begin(), index_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    index_.erase(std::unique(index_.begin(), index_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 index_.end());
}

bool BcPatternMatchingClassifyAndAssign::classAllowed(std::size_t element, std::size_t widthClass) const {
    const uint64_t allowed = allowedClasses_[element];
    // A shift by 64 or more would be undefined, hence the separate test for large classes.
    return widthClass >= 64 ? allowed == ~uint64_t{0} : ((allowed >> widthClass) & 1) != 0;
}

int BcPatternMatchingClassifyAndAssign::lookUp(uint64_t key) const {
    const auto found = std::lower_bound(index_.begin(), index_.end(), key,
                                        [](const std::pair<uint64_t, int32_t>& entry, uint64_t k) { return entry.first < k; });
    return found != index_.end() && found->first == key ? found->second : -1;
}
