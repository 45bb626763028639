/*
 * Draws four table entries in a fixed order: lone starts, starts with a character, characters with
 * the stop, and character pairs. For each entry addSymbol makes room for the rows and gives the
 * index of the first, and the loop counters supply the offset from there. Each waveform is padded
 * with filler or quiet zone on both sides before blurCropNormalize cuts it to the stored part.
 */
#include "readers/blurry/BcPatternTableGeneratorCode128.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/encoders/BcSymbologyEncoderCode128.h"

namespace {
constexpr int16_t characters = 103;  // values 0..102
constexpr int16_t firstStart = 103;  // start characters 103..105
constexpr int16_t starts = 3;
constexpr int16_t stop = 106;
}  // namespace

// The inner trim removes the four filler modules and one module of the neighbouring character; the
// outer trim leaves one of the ten quiet modules. A lone start of 11 modules is thus drawn 10 + 11
// + 4 = 25 wide and keeps 11.
BcPatternTableGeneratorCode128::BcPatternTableGeneratorCode128(const KbVector<int>* kernel)
    : BcPatternTableGenerator(kernel),
      innerTrim_(trimPixels(5, symbology_.samplesPerModule())),
      outerTrim_(trimPixels(9, symbology_.samplesPerModule())) {}

void BcPatternTableGeneratorCode128::generate(BcPatternTable& table) const {
    const auto w = static_cast<uint64_t>(symbology_.samplesPerModule());

    const size_t startRows = table.addSymbol(starts);
    for (int16_t i = 0; i < starts; ++i) {
        const auto start = static_cast<int16_t>(firstStart + i);
        Waveform<unsigned char> waveform;
        appendQuietZone(w, waveform);
        BcSymbologyEncoderCode128::appendSymbolPattern(start, w, waveform);
        appendFiller(w, waveform);
        // The -1 fills the first value because no character precedes a start.
        blurCropNormalize(waveform, outerTrim_, innerTrim_, {-1, start}, table, startRows + i);
    }

    const size_t startPairRows = table.addSymbol(starts * characters);
    for (int16_t i = 0; i < starts; ++i) {
        const auto start = static_cast<int16_t>(firstStart + i);
        Waveform<unsigned char> head;
        appendQuietZone(w, head);
        BcSymbologyEncoderCode128::appendSymbolPattern(start, w, head);
        for (int16_t j = 0; j < characters; ++j) {
            // The blur works in place, so each row needs its own copy of the shared head.
            Waveform<unsigned char> waveform(head);
            BcSymbologyEncoderCode128::appendSymbolPattern(j, w, waveform);
            appendFiller(w, waveform);
            // Start 104 has i = 1, so with character 5 it lands at offset 1 * 103 + 5 = 108 in
            // this entry.
            blurCropNormalize(waveform, outerTrim_, innerTrim_, {start, j}, table, startPairRows + i * characters + j);
        }
    }

    const size_t stopRows = table.addSymbol(characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> waveform;
        appendFiller(w, waveform);
        BcSymbologyEncoderCode128::appendSymbolPattern(i, w, waveform);
        BcSymbologyEncoderCode128::appendStopPattern(w, waveform);
        appendQuietZone(w, waveform);
        // The trims change places here, as the quiet zone is now on the right.
        blurCropNormalize(waveform, innerTrim_, outerTrim_, {i, stop}, table, stopRows + i);
    }

    const size_t pairRows = table.addSymbol(characters * characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> head;
        appendFiller(w, head);
        BcSymbologyEncoderCode128::appendSymbolPattern(i, w, head);
        for (int16_t j = 0; j < characters; ++j) {
            Waveform<unsigned char> waveform(head);
            BcSymbologyEncoderCode128::appendSymbolPattern(j, w, waveform);
            appendFiller(w, waveform);
            blurCropNormalize(waveform, innerTrim_, innerTrim_, {i, j}, table, pairRows + i * characters + j);
        }
    }
}
