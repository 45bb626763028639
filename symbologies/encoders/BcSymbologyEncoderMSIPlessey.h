#pragma once

#include "engine/BcChecksumType.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <cstdint>
#include <optional>
#include <vector>

// MSI Plessey: digits followed by the check digits of the chosen kind (none,
// mod10, mod11, mod1010 or mod1110). Data whose modulo-11 check value would be 10,
// which no digit holds, is refused.
class BcSymbologyEncoderMSIPlessey : public BcISymbologyEncoder {
public:
    BcChecksumType checksumKind() const { return checksumKind_; }
    void setChecksumKind(BcChecksumType kind) { checksumKind_ = kind; }

    // Bar 2 modules, space 1 module.
    static void appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // The four bits of a digit 0 to 9, most significant first, each as a bar-space
    // pair: 0 bar 1 space 2, 1 bar 2 space 1 (12 modules). Other digits append nothing.
    static void appendDigit(int32_t digit, uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // Bar 1, space 2, bar 1.
    static void appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform);

protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;

private:
    // The check digits of the text for the chosen kind; none for a kind the
    // symbology does not have or a check value that is not a digit.
    std::optional<std::vector<int32_t>> checkDigits() const;

    BcChecksumType checksumKind_ = BcChecksumType::none;
};
