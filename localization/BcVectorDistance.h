#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbVector.h"

#include <cstddef>
#include <cstdint>

// Slides a short byte vector (the pattern) along a longer one (the signal) and reports the
// best shift and how well the pattern fits there. The vectors are borrowed, never changed.
class BcIVectorDistance : public KbIAlgorithm {
public:
    virtual int32_t getDistance() const = 0;
    virtual int32_t getShift() const = 0;
};

// Normalised cross-correlation of two pairs at once, an intensity profile and its first
// differences, blended 3 : 1. A pair's score runs from 0 (perfect correlation) through 5000
// (none) to 10000 (perfect inverse correlation, or no usable result).
class BcVectorDistanceCrossCorrelation : public BcIVectorDistance {
public:
    static constexpr int32_t neutralScore = 5000;
    static constexpr int32_t worstScore = 10000;

    BcVectorDistanceCrossCorrelation(const KbVector<unsigned char>& patternA, const KbVector<unsigned char>& patternB,
                                     const KbVector<unsigned char>& signalA, const KbVector<unsigned char>& signalB);

    // The second pair is one sample shorter than the first, and the pattern shorter than the signal.
    bool hasValidInput() const override;
    // After run: whether the vectorised results equal the plain ones (true without them).
    bool hasValidParameters() const override;
    bool run() override;
    // Both pairs at one common shift, the second given as signed 16-bit samples: every shift of
    // the second pattern over the second signal, each pair over as many samples as the second
    // pattern holds, scored without the limit at perfect correlation; the shift with the
    // smallest blend (below the worst score) sets both scores and shifts. False, changing
    // nothing, when the second signal is shorter than its pattern.
    bool runJoint(const KbVector<int16_t>& patternB, const KbVector<int16_t>& signalB);
    int32_t getDistance() const override;
    int32_t getShift() const override;

    int32_t scoreA() const { return scoreA_; }
    int32_t scoreB() const { return scoreB_; }

    // One pair, plainly computed: the score, and the shift unless the pattern is flat (then it
    // is left alone).
    static void correlate(const KbVector<unsigned char>& pattern, const KbVector<unsigned char>& signal,
                          int32_t& score, int32_t& shift);

private:
    const KbVector<unsigned char>* patternA_;
    const KbVector<unsigned char>* patternB_;
    const KbVector<unsigned char>* signalA_;
    const KbVector<unsigned char>* signalB_;
    int32_t shiftA_ = 0;
    int32_t shiftB_ = 0;
    int32_t scoreA_ = neutralScore;
    int32_t scoreB_ = neutralScore;
};

// The shift with the smallest sum of absolute differences; the first minimum wins.
class BcVectorDistanceSAD : public BcIVectorDistance {
public:
    // The longest pattern and signal the vectorised kernel takes; longer ones take the plain loop.
    static constexpr size_t maxVectorPattern = 80;
    static constexpr size_t maxVectorSignal = 256;

    BcVectorDistanceSAD(const KbVector<unsigned char>& pattern, const KbVector<unsigned char>& signal);

    bool hasValidInput() const override;
    // After run: whether the vectorised result equals the plain loop's (true without it).
    bool hasValidParameters() const override;
    // A pattern longer than the signal fits nowhere: the largest int and shift -1.
    bool run() override;
    // Runs over another signal, borrowed like the first; the pattern is prepared once for all.
    bool runOn(const KbVector<unsigned char>& signal);
    int32_t getDistance() const override { return bestSum_; }
    int32_t getShift() const override { return bestShift_; }

private:
    void runPlain(int32_t& bestSum, int32_t& bestShift) const;

    const KbVector<unsigned char>* pattern_;
    const KbVector<unsigned char>* signal_;
    int32_t step_ = 1;
    int32_t bestSum_ = -1;
    int32_t bestShift_ = -1;
    // The pattern zero-padded to whole 16-byte blocks, as the vectorised kernel reads it.
    alignas(16) unsigned char patternBytes_[maxVectorPattern] = {};
    bool patternPrepared_ = false;
};
