/*
 * Draws a text as Code 93 symbols followed by two check characters computed from the symbol
 * values. Characters are looked up in the Code 39 string, of which only the data part is accepted.
 * appendSymbol draws the values and collects them in the same pass, then hands the list to the
 * checksums. symbolPixels counts the same sequence, so the two have to change together.
 */
#include "symbologies/encoders/BcSymbologyEncoderCode93.h"

#include "symbologies/checksums/BcChecksumMod47.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode93.h"
#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/patterns/BcCode39Patterns.h"
#include "symbologies/patterns/BcCode93Patterns.h"

namespace {

// Values from 43 on are shift and start/stop characters, which are not text.
constexpr size_t kDataCharacters = 43;

// Created on first use and never deleted, so no destructor runs at exit.
const BcSymbologyDescriptionCode93& description() {
    static const BcSymbologyDescriptionCode93& instance = *new BcSymbologyDescriptionCode93;
    return instance;
}

int32_t dataValue(unsigned char c) {
    const size_t index = kCode39Characters.find(static_cast<char>(c));
    // npos is larger than 43, so one comparison refuses both unknown characters and those from
    // position 43 on.
    return index < kDataCharacters ? static_cast<int32_t>(index) : -1;
}

} // namespace

void BcSymbologyEncoderCode93::appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendSymbolPattern(kStartStopValue, moduleWidth, waveform);
}

void BcSymbologyEncoderCode93::appendSymbolPattern(int32_t value, uint64_t moduleWidth,
                                                   Waveform<unsigned char>& waveform) {
    appendTableRow(kCode93SymbolPatterns, value, true, moduleWidth, waveform);
}

void BcSymbologyEncoderCode93::appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModulePattern(kCode93StopPattern, true, moduleWidth, waveform);
}

// Keeps -1 out of appendSymbol, where appendTableRow would skip it silently and leave the row
// shorter than symbolPixels predicts.
bool BcSymbologyEncoderCode93::acceptsInput() const {
    for (size_t i = 0; i < text().size(); ++i)
        if (dataValue(byteAt(i)) < 0)
            return false;
    return true;
}

double BcSymbologyEncoderCode93::symbolPixels() const {
    // A text of 3 characters counts as 5 symbols; start and stop are added by their own widths,
    // since the stop carries a termination bar.
    const BcSymbologyDescriptionCode93& geometry = description();
    // The data characters and the two check characters.
    const double modules = geometry.startWidth() + geometry.stopWidth() +
                           geometry.symbolWidth() * static_cast<double>(text().size() + 2);
    return modules * static_cast<double>(moduleWidth());
}

void BcSymbologyEncoderCode93::appendSymbol(Waveform<unsigned char>& waveform) const {
    std::vector<int32_t> values{kStartStopValue};
    appendStartPattern(moduleWidth(), waveform);
    for (size_t i = 0; i < text().size(); ++i) {
        values.push_back(dataValue(byteAt(i)));
        appendSymbolPattern(values.back(), moduleWidth(), waveform);
    }
    // Slots for C and K, and the stop, as the checksum expects them.
    const size_t cSlot = values.size();
    // With 3 characters the list holds 4 values, start included, so C gets index 4, K index 5 and
    // the stop index 6. An index stays good across the insert, which may reallocate.
    values.insert(values.end(), {0, 0, kStartStopValue});
    // K also covers C, so C has to be in its slot before computeK is called.
    values[cSlot] = BcChecksumMod47::computeC(values);
    const int32_t k = BcChecksumMod47::computeK(values);
    appendSymbolPattern(values[cSlot], moduleWidth(), waveform);
    appendSymbolPattern(k, moduleWidth(), waveform);
    appendStopPattern(moduleWidth(), waveform);
}
