/*
 * Draws a text as Code 128 symbols in a single code set. The code set decides both which bytes
 * acceptsInput lets through and how symbolValues maps them to symbol values; appendSymbol draws
 * these as table rows and closes with the check symbol and the stop. symbolPixels predicts the
 * same row from the symbol count alone, so it has to change together with appendSymbol.
 */
#include "symbologies/encoders/BcSymbologyEncoderCode128.h"

#include "symbologies/checksums/BcChecksumMod103.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode128.h"
#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/patterns/BcCode128Patterns.h"

namespace {

constexpr int32_t kStartA = 103;
constexpr int32_t kStop = 106;

// Created on first use and never deleted, so that it stays usable while static objects are
// destroyed at exit.
const BcSymbologyDescriptionCode128& description() {
    static const BcSymbologyDescriptionCode128& instance = *new BcSymbologyDescriptionCode128;
    return instance;
}

bool isCodeSet(int32_t codeSet) {
    return codeSet >= BcSymbologyEncoderCode128::kCodeSetA && codeSet <= BcSymbologyEncoderCode128::kCodeSetC;
}

} // namespace

bool BcSymbologyEncoderCode128::hasValidParameters() const {
    return isCodeSet(codeSet_) && BcISymbologyEncoder::hasValidParameters();
}

void BcSymbologyEncoderCode128::appendStartPattern(uint64_t moduleWidth, int32_t codeSet,
                                                   Waveform<unsigned char>& waveform) {
    appendSymbolPattern(isCodeSet(codeSet) ? kStartA + codeSet : 0, moduleWidth, waveform);
}

void BcSymbologyEncoderCode128::appendSymbolPattern(int32_t value, uint64_t moduleWidth,
                                                    Waveform<unsigned char>& waveform) {
    appendTableRow(kCode128SymbolPatterns, value, true, moduleWidth, waveform);
}

void BcSymbologyEncoderCode128::appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModulePattern(kCode128StopPattern, true, moduleWidth, waveform);
}

bool BcSymbologyEncoderCode128::acceptsByte(unsigned char c) const {
    switch (codeSet_) {
    case kCodeSetA:
        return c <= 95;
    case kCodeSetB:
        return c >= 32 && c <= 127;
    // Serves code set C; acceptsInput has turned away values outside A to C before it asks about
    // bytes.
    default:
        return c >= '0' && c <= '9';
    }
}

bool BcSymbologyEncoderCode128::acceptsInput() const {
    if (!isCodeSet(codeSet_))
        return false;
    // Code set C packs two digits into one symbol. With an odd count the loop in symbolValues
    // would leave the last digit out.
    if (codeSet_ == kCodeSetC && text().size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text().size(); ++i)
        if (!acceptsByte(byteAt(i)))
            return false;
    return true;
}

double BcSymbologyEncoderCode128::symbolPixels() const {
    // Six digits make 3 data symbols in code set C, but 6 in code set A or B.
    const size_t symbols = codeSet_ == kCodeSetC ? text().size() / 2 : text().size();
    const BcSymbologyDescriptionCode128& geometry = description();
    // The data symbols and the check symbol.
    const double modules = geometry.startWidth() + geometry.stopWidth() +
                           geometry.symbolWidth() * static_cast<double>(symbols + 1);
    return modules * static_cast<double>(moduleWidth());
}

std::vector<int32_t> BcSymbologyEncoderCode128::symbolValues() const {
    std::vector<int32_t> values{kStartA + codeSet_};
    const size_t n = text().size();
    if (codeSet_ == kCodeSetC) {
        // "1234" gives 12 and 34, behind the start value 105.
        for (size_t i = 0; i + 1 < n; i += 2)
            values.push_back(10 * digitAt(i) + digitAt(i + 1));
        return values;
    }
    for (size_t i = 0; i < n; ++i) {
        // In code set A, "A" (65) becomes 33 and a line feed (10) becomes 74. Code set B takes the
        // subtraction for its whole range, so that 32 becomes 0 and 127 becomes 95.
        const int32_t c = byteAt(i);
        // Code set A puts the control characters after the upper-case letters.
        values.push_back(codeSet_ == kCodeSetA && c < 32 ? c + 64 : c - 32);
    }
    return values;
}

void BcSymbologyEncoderCode128::appendSymbol(Waveform<unsigned char>& waveform) const {
    std::vector<int32_t> values = symbolValues();
    // The start value heads the list and is drawn like a data symbol.
    for (const int32_t value : values)
        appendSymbolPattern(value, moduleWidth(), waveform);
    // Slots for the check symbol and the stop, as the checksum expects them.
    values.push_back(0);
    // The stop enters the list for the checksum only; appendStopPattern draws it, with its final
    // bar.
    values.push_back(kStop);
    appendSymbolPattern(BcChecksumMod103::compute(values), moduleWidth(), waveform);
    appendStopPattern(moduleWidth(), waveform);
}
