/*
 * Checks for the row address patterns collected in a MicroPDF417 row candidate, done with index
 * distances modulo 52.
 */
#include "readers/sharp1d/BcMicroPdf417Row.h"

#include "base/KbNumeric.h"

namespace {

constexpr int kRowAddressCount = 52;
constexpr int kLargestRowAddressStep = 32;
constexpr int kRowAddressStepUnit = 8;

} // namespace

void microPdf417RowCandidateInit(BcMicroPdf417Row& candidate) {
    candidate.entries.clear();
    candidate.leftRun = -1;
    candidate.centreRun = -1;
    candidate.endRun = -1;
}

bool microPdf417RapDistanceIsValid(int a, int b) {
    // The modulo lets the sequence wrap: from 48 to 4 is -44, which becomes 8 and passes. Equal
    // indexes give 0 and pass too.
    const int d = kbPositiveModulo(b - a, kRowAddressCount);
    return d <= kLargestRowAddressStep && d % kRowAddressStepUnit == 0;
}

bool microPdf417RapSequenceIsConsistent(const BcMicroPdf417Row& candidate, int step) {
    int count = 0;
    int previous = -1;
    for (const BcMicroPdf417RowEntry& entry : candidate.entries) {
        if (!entry.isRowAddress())
            continue;
        ++count;
        // With a step of 8, 48 followed by 4 agrees. A negative value on either side skips the
        // comparison but still counts.
        if (step >= 0 && previous >= 0 && entry.value >= 0 && kbPositiveModulo(entry.value - previous, kRowAddressCount) != kbPositiveModulo(step, kRowAddressCount))
            return false;
        previous = entry.value;
    }
    return count == 2 || count == 3;
}
