#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Code 39: the start/stop character "*" (43) around the data characters. With full
// ASCII, the pairs of a shift character ("$", "/", "+", "%") and a letter stand for
// the characters Code 39 has no symbol of.
class BcSymbologyDecoderCode39 : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderCode39();

    bool fullAscii() const { return fullAscii_; }
    void setFullAscii(bool fullAscii) { fullAscii_ = fullAscii; }

    // Skips the start/stop character and Code 93's shift and start/stop values.
    bool isSymbolValueInvalid(int32_t value) const override;

protected:
    // The text of data values below firstShift (their table characters) and of pairs
    // of a shift value and a letter value, the shift values from firstShift on acting
    // as the full-ASCII shifts in shifts ('$', '/', '+' or '%'). None for any other
    // value, a shift without a letter after it, or a pair that has no meaning.
    std::optional<std::string> mapShiftedText(std::span<const int32_t> data, int32_t firstShift,
                                              std::string_view shifts) const;

    bool decode() override;

private:
    bool fullAscii_ = false;
};
