#pragma once

#include "engine/BcBlurrySegmentResult.h"

#include <cstdint>
#include <optional>
#include <set>

class BcIFineLocalizationMatchPatterns;

// What the blurry 1D reader keeps per symbology it reads out of focus: the symbology,
// the symbol indices it may try, and tuning values. A symbol index is the symbol count
// minus one. Subclasses set the index range and their own tuning.
class BcIBlurrySymbology {
public:
    // The values the blurry reader reads; subclasses override some.
    struct Tuning {
        int32_t t1 = 3;
        float t2 = 0.4f;
        int32_t t3 = 10000;
        int32_t t4 = 8;
        int32_t t5 = 2;
        int32_t t6 = 5;
        int32_t t7 = 0;
        uint64_t t8 = 20;
        uint64_t t9 = 1;
        uint64_t t10 = 10;
        uint64_t t11 = 1;
        uint64_t t12 = 10;
        uint64_t t13 = 20;
    };

    explicit BcIBlurrySymbology(uint32_t symbology) : symbology_(symbology) {}
    virtual ~BcIBlurrySymbology() = default;

    virtual uint32_t symbolCount(uint16_t symbolIndex) const { return symbolIndex + 1u; }
    virtual uint16_t symbolIndex(uint32_t symbolCount) const { return static_cast<uint16_t>(symbolCount - 1); }
    // Without a search of its own a symbology takes the two edges as they are.
    virtual BcBlurrySegmentResult findStartEnd(const BcIFineLocalizationMatchPatterns* fineLocalization,
                                               BcBlurryEdge start, BcBlurryEdge end) const;

    uint32_t getSymbology() const { return symbology_; }
    int32_t* getParameterRef() { return &parameter_; }

    // Admits every index from first to last; none when last < first.
    void setAdmissibleSymbolCounts(uint16_t first, uint16_t last);
    // Admits the indices of the given counts that lie within the index limits.
    void filterSymbolCounts(const std::set<uint16_t>& counts);
    // No value when an edge is uncertain, except for EAN-13 and UPC-A, which the search
    // can place anyway.
    std::optional<BcBlurrySegmentResult> matchFineLocalization(const BcIFineLocalizationMatchPatterns* fineLocalization,
                                                              BcBlurryEdge start, BcBlurryEdge end) const;
    static void clearSegmentResult(BcBlurrySegmentResult& result) { result = BcBlurrySegmentResult(); }
    bool hasSymbolIndexRange() const { return minSymbolIndex_ != maxSymbolIndex_; }

    const std::set<uint16_t>& admissibleSymbolIndices() const { return admissibleSymbolIndices_; }
    int32_t minSymbolIndex() const { return minSymbolIndex_; }
    int32_t maxSymbolIndex() const { return maxSymbolIndex_; }
    int32_t lowerIndexLimit() const { return lowerIndexLimit_; }
    int32_t upperIndexLimit() const { return upperIndexLimit_; }
    int32_t secondParameter() const { return secondParameter_; }
    const Tuning& tuning() const { return tuning_; }

protected:
    uint32_t symbology_;
    int32_t parameter_ = 0;
    int32_t secondParameter_ = 0;
    std::set<uint16_t> admissibleSymbolIndices_;
    int32_t minSymbolIndex_ = 0;
    int32_t maxSymbolIndex_ = 0;
    int32_t lowerIndexLimit_ = 4;
    int32_t upperIndexLimit_ = 48;
    Tuning tuning_;
};
