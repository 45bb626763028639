/*
 * Renders a text as the symbology's ideal waveform, blurs it with the kernel of the requested
 * level's pattern table, normalises it and cross-correlates it with the observed waveform. The
 * module width comes from the symbology's geometry, so the observed waveform must be on that same
 * scale. Distance, shift and rendering are kept as members and change only when a call gets as far
 * as the blur.
 */
#include "readers/blurry/BcBlurryTextMatcher.h"

#include "engine/BcSymbology.h"
#include "localization/BcVectorDistance.h"
#include "readers/blurry/BcBlurrySymbologyGeometry.h"
#include "readers/blurry/BcIPatternTableSource.h"
#include "readers/blurry/BcNormalizeWaveform.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/sharp1d/Waveform.h"
#include "symbologies/encoders/BcBlurKernels.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <algorithm>

namespace {

// Light modules rendered on either side of the code.
constexpr uint64_t renderedQuietZone = 4;
constexpr int32_t code128SetB = 1;
constexpr int32_t code128SetC = 2;

// Code 128 texts of digit pairs render in code set C, others in code set B.
int32_t encoderOption(const std::string& text) {
    // "1234" gives set C; "12345", with its odd length, and an empty text give set B.
    const bool digitPairs = !text.empty() && text.size() % 2 == 0 &&
                            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digitPairs ? code128SetC : code128SetB;
}

}  // namespace

BcBlurryTextMatcher::BcBlurryTextMatcher(const BcIPatternTableSource& source, const BcBlurrySymbologyGeometry& symbology)
    : source_(source), symbology_(symbology) {
    const auto bit = static_cast<BcSymbology>(symbology.getSymbology());
    // The encoder stays null here, which is what isSupported() and distanceTo() test.
    if (bit == BcSymbology::itf || bit == BcSymbology::msiPlessey)
        return;
    encoder_ = createSymbologyEncoder(bit, code128SetB);
}

BcBlurryTextMatcher::~BcBlurryTextMatcher() = default;

std::optional<int32_t> BcBlurryTextMatcher::distanceTo(const KbVector<unsigned char>& waveform, const std::string& text,
                                                       int32_t level) {
    if (!encoder_)
        return std::nullopt;
    // The code set is fixed when the encoder is created and depends on the text, so Code 128 needs
    // a new encoder for each call.
    if (symbology_.getSymbology() == symbologyBit(BcSymbology::code128))
        encoder_ = createSymbologyEncoder(BcSymbology::code128, encoderOption(text));
    encoder_->setText(text);
    encoder_->setLeftQuietZone(renderedQuietZone);
    encoder_->setRightQuietZone(renderedQuietZone);
    encoder_->setModuleWidth(static_cast<uint64_t>(symbology_.samplesPerModule()));
    if (!encoder_->run())
        return std::nullopt;
    // Without a table there is no kernel to blur with. The answer is then the previous text's
    // distance, or -1 if none has been measured, and the rendering also stays the previous one.
    const auto table = source_.getTable(symbology_.getSymbology(), level);
    if (!table)
        return lastDistance_;

    Waveform<unsigned char> blurred(encoder_->waveform());
    const KbVector<int>& kernel = table->kernel().scaled;
    filterWaveformWithKernel(blurred, std::span<const int32_t>(kernel.data(), kernel.size()));
    normalizeWaveformWindow(blurred.data(), blurred.size(), rendering_);

    Waveform<unsigned char> observedDerivative;
    Waveform<unsigned char> renderingDerivative;
    computeWaveformDerivative(waveform, observedDerivative);
    computeWaveformDerivative(rendering_, renderingDerivative);
    BcVectorDistanceCrossCorrelation distance(waveform, observedDerivative, rendering_, renderingDerivative);
    distance.run();
    lastDistance_ = distance.getDistance();
    lastShift_ = distance.getShift();
    return lastDistance_;
}
