/*
 * Draws three table entries in a fixed order: start with character, character with stop, and
 * character pairs. The two lambdas in generate draw a character with its gaps and the neighbour's
 * bar, and the loops combine them with the encoder's start and stop patterns. Each finished
 * waveform goes through blurCropNormalize into the row given by the entry's first index and the
 * loop counters.
 */
#include "readers/blurry/BcPatternTableGeneratorCode39.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/encoders/BcSymbologyEncoderCode39.h"

namespace {
// The start/stop character is not counted here; it appears only as startStop in the values of the
// first two entries.
constexpr int16_t characters = 43;  // values 0..42
constexpr auto startStop = static_cast<int16_t>(BcSymbologyEncoderCode39::kStartStopValue);
}  // namespace

// The inner trim is four filler modules, one bar and one gap, so the cut falls on the character's
// own edge. It has to follow any change to fillModules, barModules or gapModules. The outer trim
// leaves one quiet module.
BcPatternTableGeneratorCode39::BcPatternTableGeneratorCode39(const KbVector<int>* kernel)
    : BcPatternTableGenerator(kernel),
      innerTrim_(trimPixels(6, symbology_.samplesPerModule())),
      outerTrim_(trimPixels(9, symbology_.samplesPerModule())) {}

void BcPatternTableGeneratorCode39::generate(BcPatternTable& table) const {
    const auto w = static_cast<uint64_t>(symbology_.samplesPerModule());
    // Supplies the gap on both sides, so the loops add none around a character drawn this way.
    const auto character = [w](int16_t value, Waveform<unsigned char>& waveform) {
        BcSymbologyEncoderCode39::appendGap(w, waveform, gapModules);
        BcSymbologyEncoderCode39::appendSymbolPattern(value, w, waveform, wideRatio);
        BcSymbologyEncoderCode39::appendGap(w, waveform, gapModules);
    };
    const auto bar = [w](Waveform<unsigned char>& waveform) { appendModuleRun(barModules, w, waveform, kBarPixel); };

    const size_t startRows = table.addSymbol(characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> waveform;
        appendQuietZone(w, waveform);
        BcSymbologyEncoderCode39::appendStartPattern(w, waveform, wideRatio);
        character(i, waveform);
        bar(waveform);
        appendFiller(w, waveform);
        blurCropNormalize(waveform, outerTrim_, innerTrim_, {startStop, i}, table, startRows + i);
    }

    const size_t stopRows = table.addSymbol(characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> waveform;
        appendFiller(w, waveform);
        bar(waveform);
        character(i, waveform);
        BcSymbologyEncoderCode39::appendStopPattern(w, waveform, wideRatio);
        appendQuietZone(w, waveform);
        // The quiet zone is on the right, so the outer trim moves to the tail.
        blurCropNormalize(waveform, innerTrim_, outerTrim_, {i, startStop}, table, stopRows + i);
    }

    // The gap between the two characters is drawn once: the second character starts without one.
    const size_t pairRows = table.addSymbol(characters * characters);
    for (int16_t i = 0; i < characters; ++i) {
        Waveform<unsigned char> head;
        appendFiller(w, head);
        bar(head);
        character(i, head);
        for (int16_t j = 0; j < characters; ++j) {
            // Copied because blurCropNormalize changes the waveform in place and the head is
            // needed for the next j.
            Waveform<unsigned char> waveform(head);
            BcSymbologyEncoderCode39::appendSymbolPattern(j, w, waveform, wideRatio);
            BcSymbologyEncoderCode39::appendGap(w, waveform, gapModules);
            bar(waveform);
            appendFiller(w, waveform);
            // The second character runs fastest: pair (1, 42) is at offset 85 and (2, 0) follows
            // at 86.
            blurCropNormalize(waveform, innerTrim_, innerTrim_, {i, j}, table, pairRows + i * characters + j);
        }
    }
}
