/*
 * Builds a blur profile level by level and answers lookups on it. addLevel files the digests of a
 * level's tables first, then appends its kernel and that kernel's width, so one level number
 * indexes both vectors and goes into the digest keys. Lookups outside these levels get 0 or
 * missingDigest instead of failing.
 */
#include "readers/blurry/SettingsBlurryGeneral.h"

#include "readers/blurry/BcBlurProfileDigests.h"
#include "readers/blurry/BcBlurProfileKernels.h"
#include "readers/blurry/BcPatternTableGeneration.h"
#include "readers/blurry/BcPatternTableKey.h"

#include <algorithm>

namespace {

// Every bit the pattern-table cache asks digests for.
constexpr uint32_t blurryBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x800};

// Doubling the tap avoids halving an odd peak: with peak 5 a tap of 2 gives 4 and is left out,
// while 5 / 2 rounded down would count it.
int32_t halfMaximumWidthOf(const std::vector<int32_t>& kernel) {
    if (kernel.empty())
        return 0;
    const int32_t peak = *std::max_element(kernel.begin(), kernel.end());
    return static_cast<int32_t>(
        std::count_if(kernel.begin(), kernel.end(), [peak](int32_t tap) { return 2 * tap >= peak; }));
}

}  // namespace

int32_t SettingsBlurryGeneral::halfMaximumWidth(int32_t level) const {
    return level >= 0 && level < levelCount() ? halfMaximumWidths_[static_cast<size_t>(level)] : 0;
}

void SettingsBlurryGeneral::setTableDigest(uint32_t bit, int32_t level, const std::string& digest) {
    tableDigests_[tableKey(bit, level)] = digest;
}

const std::string& SettingsBlurryGeneral::tableDigest(uint32_t bit, int32_t level) const {
    // The string is never destroyed, so the returned reference stays valid even while other
    // statics are torn down.
    static const std::string& missing = *new std::string(missingDigest);
    const auto found = tableDigests_.find(tableKey(bit, level));
    return found == tableDigests_.end() ? missing : found->second;
}

bool SettingsBlurryGeneral::hasTableDigest(const std::string& digest) const {
    // Asks the linked profile through holdsDigest, which follows no further link, so the search
    // ends after one step.
    return holdsDigest(digest) || (otherCamera_ && otherCamera_->holdsDigest(digest));
}

bool SettingsBlurryGeneral::holdsDigest(const std::string& digest) const {
    return std::any_of(tableDigests_.begin(), tableDigests_.end(),
                       [&digest](const auto& entry) { return entry.second == digest; });
}

void SettingsBlurryGeneral::addLevel(std::string_view kernelName) {
    // Read before the kernel is appended: the current size is the index the new kernel will get.
    const auto level = static_cast<int32_t>(kernels_.size());
    const BcBlurProfileDigests* digests = findBlurProfileDigests(kernelName);
    for (const uint32_t bit : blurryBits) {
        const auto family = static_cast<size_t>(patternTableFamily(bit));
        setTableDigest(bit, level, digests ? std::string(digests->tables[family]) : std::string(missingDigest));
    }
    kernels_.push_back(blurProfileKernel(kernelName));
    halfMaximumWidths_.push_back(halfMaximumWidthOf(kernels_.back()));
}
