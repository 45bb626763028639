/*
 * Holds the drawing helpers and the final step that the family generators share. A generator draws
 * a waveform from module runs, then blurCropNormalize blurs it, cuts its ends and stores the rest
 * in a row that must already exist in the table.
 */
#include "readers/blurry/BcPatternTableGenerator.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/encoders/BcBlurKernels.h"
#include "symbologies/encoders/BcModulePatterns.h"

#include <algorithm>
#include <cmath>
#include <span>

void BcPatternTableGenerator::blurCropNormalize(Waveform<unsigned char>& waveform, int32_t head, int32_t tail,
                                                std::initializer_list<int16_t> values, BcPatternTable& table,
                                                size_t rowIndex) const {
    // Blurring comes before the crop so that samples near a cut are still mixed with what was
    // drawn beyond it.
    filterWaveformWithKernel(waveform, std::span<const int32_t>(kernel_->data(), kernel_->size()));
    const int32_t end = static_cast<int32_t>(waveform.size()) - tail;
    // Trims longer than the waveform give an empty row; a waveform that is too long loses samples
    // at its tail.
    const int32_t count = std::clamp(end - head, 0, BcPatternRow::maxSamples);
    const unsigned char* kept = waveform.data() + head;

    float sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += kept[i];
    const float mean = count > 0 ? sum / static_cast<float>(count) : 0;
    float squares = 0;
    for (int32_t i = 0; i < count; ++i)
        squares += (kept[i] - mean) * (kept[i] - mean);
    const float deviation = count > 1 ? std::sqrt(squares / static_cast<float>(count - 1)) : 0;
    // A flat or single-sample row gets scale 0, which puts all its samples at 127 instead of
    // dividing by zero.
    const float scale = deviation == 0 ? 0 : 1 / deviation;

    BcPatternRow& row = table.rows()[rowIndex];
    std::copy(values.begin(), values.end(), row.values.begin());
    row.valueCount = static_cast<uint8_t>(values.size());
    row.length = static_cast<uint8_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        // One deviation is 47 levels: two above the mean give 221, three give 268, clamped to 255.
        const long level = std::lround((kept[i] - mean) * scale * 47 + 127);
        row.samples[i] = static_cast<uint8_t>(std::clamp(level, 0L, 255L));
    }
}

void BcPatternTableGenerator::appendQuietZone(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModuleRun(quietModules, moduleWidth, waveform, quietLevel);
}

void BcPatternTableGenerator::appendFiller(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModuleRun(fillModules, moduleWidth, waveform, fillLevel);
}

int32_t BcPatternTableGenerator::trimPixels(float modules, int32_t moduleWidth) {
    return static_cast<int32_t>(std::lround(modules * static_cast<float>(moduleWidth)));
}
