/*
 * Renders seven table entries in a fixed order, each by one renderEntry call. The call in generate
 * picks the digit range, the number of digits, the trims and a lambda that draws one row.
 * renderEntry reserves the rows, works out the digits from each row number, lets the lambda draw
 * them and passes the waveform on to be blurred, cropped and stored. Moving a call changes the row
 * indices of the entries after it.
 */
#include "readers/blurry/BcPatternTableGeneratorEANUPC.h"

#include "readers/blurry/BcPatternTable.h"
#include "symbologies/encoders/BcSymbologyEncoderEAN13UPCA.h"
#include "symbologies/encoders/BcSymbologyEncoderUPCE.h"

namespace {
// Left digits count twice, once for each code, so left pairs take 400 rows and left triples 8000,
// against 100 and 1000 on the right.
constexpr int16_t leftChoices = 20;
constexpr int16_t rightChoices = 10;
using Encoder = BcSymbologyEncoderEAN13UPCA;
}  // namespace

// The inner trim removes the four filler modules and two modules of the outermost digit. The
// centre trim removes the filler and 2.5 of the centre guard's five modules, so the rows on either
// side of it keep half the guard each. The outer trim leaves one quiet module.
BcPatternTableGeneratorEANUPC::BcPatternTableGeneratorEANUPC(const KbVector<int>* kernel)
    : BcPatternTableGenerator(kernel),
      innerTrim_(trimPixels(6, symbology_.samplesPerModule())),
      centreTrim_(trimPixels(6.5f, symbology_.samplesPerModule())),
      outerTrim_(trimPixels(9, symbology_.samplesPerModule())) {}

void BcPatternTableGeneratorEANUPC::renderEntry(BcPatternTable& table, int16_t choices, int arity, int32_t head,
                                                int32_t tail, const Draw& draw) const {
    // Any arity other than 3 is handled as a pair.
    const int32_t rows = arity == 3 ? choices * choices * choices : choices * choices;
    const size_t first = table.addSymbol(rows);
    for (int32_t r = 0; r < rows; ++r) {
        // The row number is read as a number in base choices: with 20 choices, row 4321 gives 10,
        // 16 and 1. A pair gets an unused 0 as its third digit.
        const Digits digits = arity == 3 ? Digits{static_cast<int16_t>(r / (choices * choices)),
                                                  static_cast<int16_t>(r / choices % choices),
                                                  static_cast<int16_t>(r % choices)}
                                         : Digits{static_cast<int16_t>(r / choices),
                                                  static_cast<int16_t>(r % choices), 0};
        Waveform<unsigned char> waveform;
        draw(digits, waveform);
        // The length of the value list becomes the row's valueCount, so pairs need a call of their
        // own that leaves out the third digit.
        if (arity == 3)
            blurCropNormalize(waveform, head, tail, {digits[0], digits[1], digits[2]}, table, first + r);
        else
            blurCropNormalize(waveform, head, tail, {digits[0], digits[1]}, table, first + r);
    }
}

void BcPatternTableGeneratorEANUPC::generate(BcPatternTable& table) const {
    const auto w = static_cast<uint64_t>(symbology_.samplesPerModule());
    const auto left = [w](int16_t digit, Waveform<unsigned char>& waveform) {
        Encoder::appendLeftDigit(digit, w, waveform);
    };
    const auto right = [w](int16_t digit, Waveform<unsigned char>& waveform) {
        Encoder::appendRightDigit(digit, w, waveform);
    };

    // The lambdas capture locals by reference, which works because renderEntry calls them before
    // it returns and keeps none.
    renderEntry(table, leftChoices, 2, outerTrim_, innerTrim_, [&](const Digits& d, auto& waveform) {
        appendQuietZone(w, waveform);
        Encoder::appendNormalGuard(w, waveform);
        left(d[0], waveform);
        left(d[1], waveform);
        appendFiller(w, waveform);
    });
    renderEntry(table, leftChoices, 3, innerTrim_, innerTrim_, [&](const Digits& d, auto& waveform) {
        appendFiller(w, waveform);
        // Looping over all of d is right only for triples; the pair lambdas name d[0] and d[1] to
        // skip the unused third.
        for (const int16_t digit : d)
            left(digit, waveform);
        appendFiller(w, waveform);
    });
    renderEntry(table, leftChoices, 2, innerTrim_, centreTrim_, [&](const Digits& d, auto& waveform) {
        appendFiller(w, waveform);
        left(d[0], waveform);
        left(d[1], waveform);
        Encoder::appendCenterGuard(w, waveform);
        appendFiller(w, waveform);
    });
    renderEntry(table, rightChoices, 2, centreTrim_, innerTrim_, [&](const Digits& d, auto& waveform) {
        appendFiller(w, waveform);
        Encoder::appendCenterGuard(w, waveform);
        right(d[0], waveform);
        right(d[1], waveform);
        appendFiller(w, waveform);
    });
    renderEntry(table, rightChoices, 3, innerTrim_, innerTrim_, [&](const Digits& d, auto& waveform) {
        appendFiller(w, waveform);
        for (const int16_t digit : d)
            right(digit, waveform);
        appendFiller(w, waveform);
    });
    renderEntry(table, rightChoices, 2, innerTrim_, outerTrim_, [&](const Digits& d, auto& waveform) {
        appendFiller(w, waveform);
        right(d[0], waveform);
        right(d[1], waveform);
        Encoder::appendNormalGuard(w, waveform);
        appendQuietZone(w, waveform);
    });
    // UPC-E has no right-hand digits, so its last pair is drawn in the left codes, followed by an
    // end guard of its own.
    renderEntry(table, leftChoices, 2, innerTrim_, outerTrim_, [&](const Digits& d, auto& waveform) {
        appendFiller(w, waveform);
        left(d[0], waveform);
        left(d[1], waveform);
        BcSymbologyEncoderUPCE::appendEndGuard(w, waveform);
        appendQuietZone(w, waveform);
    });
}
