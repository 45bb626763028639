/*
 * Hands each call to one of two owned binarizers in turn, so a second try on the same waveform
 * uses a different method.
 */
#include "readers/sharp1d/BcBinarizeWaveformComposite.h"

#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformMovingAverage.h"

namespace {

constexpr int kMovingAverageWindow = 28;

} // namespace

BcBinarizeWaveformComposite::BcBinarizeWaveformComposite() {
    binarizers_.push_back(std::make_unique<BcBinarizeWaveformMovingAverage>(kMovingAverageWindow));
    binarizers_.push_back(std::make_unique<BcBinarizeWaveformHistogram>(true, BcBinarizeWaveformHistogram::kCloserToWhite));
}

bool BcBinarizeWaveformComposite::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    // Moving on before the call sends the first one to index 1, so the order of insertion matters.
    current_ = (current_ + 1) % binarizers_.size();
    return binarizers_[current_]->binarize(waveform, out);
}
