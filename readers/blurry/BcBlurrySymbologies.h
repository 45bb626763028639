#pragma once

#include "readers/blurry/BcBlurrySymbologyGeometry.h"

// The symbologies the blurry reader reads. Admissible values are symbol indices: what
// symbolIndex makes of a symbol count, and the number of positions the waveform holds.

// Code 128: a position is one symbol with its neighbours' edges.
class BcBlurrySymbologyCode128 : public BcBlurrySymbologyGeometry {
public:
    BcBlurrySymbologyCode128();
    uint16_t symbolIndex(uint32_t count) const override { return static_cast<uint16_t>(count); }
    uint32_t symbolCount(uint16_t index) const override { return index; }
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    int32_t startVariantCount(const BcIPatternTableAccessor& accessor, bool atStart) const override;
    bool searchesStartEndEdges() const override { return true; }
};

// Code 39: a position covers two neighbouring characters and the gap between them, so k
// characters (start and stop included) give k - 1 positions.
class BcBlurrySymbologyCode39 : public BcBlurrySymbologyGeometry {
public:
    static constexpr float characterWidth = 13.5f;

    BcBlurrySymbologyCode39();
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    int32_t leftMargin() const override { return 4; }
    bool searchesStartEndEdges() const override { return true; }
    // Without its optional check character a fit over a hatched patch passes: a fifth of the
    // five bars of each of its count + 1 characters must show (the patch showed one for seven).
    int32_t minimumDarkRuns(int32_t count) const override { return count + 1; }
};

class BcBlurrySymbologyCode93 : public BcBlurrySymbologyGeometry {
public:
    BcBlurrySymbologyCode93();
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    bool searchesStartEndEdges() const override { return true; }
};

// EAN-13 and UPC-A: twelve encoded digits; the guards and the implied first digit belong
// to the rendered patterns.
class BcBlurrySymbologyEAN13UPCA : public BcBlurrySymbologyGeometry {
public:
    BcBlurrySymbologyEAN13UPCA();
    uint16_t symbolIndex(uint32_t count) const override { return static_cast<uint16_t>(count); }
    uint32_t symbolCount(uint16_t index) const override { return index; }
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    FineMatcherKind fineMatcherKind() const override { return FineMatcherKind::hierarchical; }
};

class BcBlurrySymbologyEAN8 : public BcBlurrySymbologyGeometry {
public:
    BcBlurrySymbologyEAN8();
    uint16_t symbolIndex(uint32_t count) const override { return static_cast<uint16_t>(count); }
    uint32_t symbolCount(uint16_t index) const override { return index; }
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    FineMatcherKind fineMatcherKind() const override { return FineMatcherKind::hierarchical; }
};

class BcBlurrySymbologyUPCE : public BcBlurrySymbologyGeometry {
public:
    static constexpr int32_t digitCount = 6;

    BcBlurrySymbologyUPCE();
    uint16_t symbolIndex(uint32_t count) const override { return static_cast<uint16_t>(count); }
    uint32_t symbolCount(uint16_t index) const override { return index; }
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    FineMatcherKind fineMatcherKind() const override { return FineMatcherKind::hierarchical; }
    // Two bars per digit, two in the start guard and three in the end guard: a fifth of them
    // must show. A textured background's broad waves fitted a whole code with three.
    int32_t minimumDarkRuns(int32_t count) const override { return (2 * count + 5 + 4) / 5; }
};

// ITF: a position is one digit pair.
class BcBlurrySymbologyITF : public BcBlurrySymbologyGeometry {
public:
    static constexpr float startWidth = 4.0f;
    static constexpr float stopWidth = 4.5f;
    static constexpr float pairWidth = 16.0f;

    BcBlurrySymbologyITF();
    uint16_t symbolIndex(uint32_t count) const override { return static_cast<uint16_t>(count / 2 + 1); }
    uint32_t symbolCount(uint16_t index) const override { return (index - 1u) * 2u; }
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    int32_t startVariantCount(const BcIPatternTableAccessor& accessor, bool atStart) const override;
    bool searchesStartEndEdges() const override { return true; }
    // A pair's two wide bars stay apart from the start's and the stop's bars under blur: at
    // least one dark run per pair (positions less one) and one each for the start and stop.
    // A striped background fits one stripe per pair.
    int32_t minimumDarkRuns(int32_t count) const override { return count + 1; }
};

// MSI Plessey takes its widths from the symbology's description.
class BcBlurrySymbologyMSIPlessey : public BcBlurrySymbologyGeometry {
public:
    BcBlurrySymbologyMSIPlessey();
    uint16_t symbolIndex(uint32_t count) const override { return static_cast<uint16_t>(count + 1); }
    uint32_t symbolCount(uint16_t index) const override { return index - 1u; }
    int32_t totalSamples(int32_t count) const override;
    int32_t positionStart(int32_t position, int32_t count) const override;
    int32_t positionEnd(int32_t position, int32_t count) const override;
    int32_t startVariantCount(const BcIPatternTableAccessor& accessor, bool atStart) const override;
    // A blurred code reads with one dark run for four bars: a fifth of the code's bars (one in
    // the start, four per digit, two in the stop) must show. A woven mesh showed one dark run
    // for eight of the code's bars.
    int32_t minimumDarkRuns(int32_t count) const override { return (3 + 4 * count + 4) / 5; }
};
