#pragma once

#include "base/KbVector.h"
#include "base/Waveform.h"

#include <cstdint>
#include <initializer_list>

class BcPatternTable;

// Renders the rows of one symbology family's pattern table at one blur level. The table's
// digest is compared with stored digests, so rendering, trims and rounding are fixed.
class BcPatternTableGenerator {
public:
    static constexpr int32_t quietModules = 10;
    static constexpr int32_t fillModules = 4;
    static constexpr unsigned char quietLevel = 255;
    static constexpr unsigned char fillLevel = 127;

    // kernel is the level's scaled kernel and must outlive the generator.
    explicit BcPatternTableGenerator(const KbVector<int>* kernel) : kernel_(kernel) {}
    virtual ~BcPatternTableGenerator() = default;

    // Appends the family's entries to an empty table and writes every row.
    virtual void generate(BcPatternTable& table) const = 0;

protected:
    // Blurs the waveform, keeps all but head and tail samples, normalises them to zero mean
    // and unit spread around 127 and writes them with the values into the table's row.
    void blurCropNormalize(Waveform<unsigned char>& waveform, int32_t head, int32_t tail,
                           std::initializer_list<int16_t> values, BcPatternTable& table, size_t rowIndex) const;

    static void appendQuietZone(uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    static void appendFiller(uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // A trim of the given modules in pixels, rounded half away from zero.
    static int32_t trimPixels(float modules, int32_t moduleWidth);

private:
    const KbVector<int>* kernel_;
};
