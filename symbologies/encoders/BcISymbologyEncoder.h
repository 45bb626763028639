#pragma once

#include "base/KbIAlgorithm.h"
#include "base/Waveform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Turns a data text into the pixel row of one 1D barcode: start, data, check
// characters and stop, framed by light quiet zones, one byte per pixel (bars 0,
// spaces 255). Configure, set the text, run, and copy the waveform out.
//
// Input is checked before anything is drawn: run refuses a text the symbology
// cannot encode (and settings that give fractional or absurdly long rows) with
// false and an empty waveform, so that callers never render a code that says
// something else than its text.
class BcISymbologyEncoder : public KbIAlgorithm {
public:
    // Longest row, quiet zones included, that an encoder draws. Quiet zones and
    // module widths that a caller gave as negative numbers exceed it.
    static constexpr uint64_t kMaximumWaveformLength = uint64_t{1} << 20;

    const std::string& text() const { return text_; }
    void setText(std::string_view text) { text_.assign(text); }

    const Waveform<unsigned char>& waveform() const { return waveform_; }

    // Light modules before the first and after the last bar.
    uint64_t leftQuietZone() const { return leftQuietZone_; }
    void setLeftQuietZone(uint64_t modules) { leftQuietZone_ = modules; }
    uint64_t rightQuietZone() const { return rightQuietZone_; }
    void setRightQuietZone(uint64_t modules) { rightQuietZone_ = modules; }

    // Pixels per module, at least 1.
    uint64_t moduleWidth() const { return moduleWidth_; }
    void setModuleWidth(uint64_t pixels) { moduleWidth_ = pixels; }

    // A non-empty text the symbology can encode under the current settings, at a
    // module width of at least 1, in a row no longer than kMaximumWaveformLength.
    bool hasValidInput() const final;
    // After run: the row has the length the symbology's geometry predicts.
    bool hasValidParameters() const override;
    bool run() final;

    // Pixels of the row that run draws for the current text and settings;
    // meaningful when hasValidInput holds.
    double expectedLength() const;

protected:
    BcISymbologyEncoder() = default;

    // The symbology's own conditions on the (non-empty) text and its settings.
    virtual bool acceptsInput() const = 0;
    // Pixels between the quiet zones; asked only when acceptsInput holds.
    virtual double symbolPixels() const = 0;
    // Appends start, data, check characters and stop for an accepted input.
    virtual void appendSymbol(Waveform<unsigned char>& waveform) const = 0;

    // Text bytes as table indexes: never negative.
    unsigned char byteAt(size_t index) const { return static_cast<unsigned char>(text_[index]); }
    bool textIsDigits() const;
    // The decimal value of a byte of a text that textIsDigits accepted.
    int32_t digitAt(size_t index) const { return byteAt(index) - '0'; }
    // The decimal values of all bytes of such a text.
    std::vector<int32_t> digitValues() const;

private:
    std::string text_;
    Waveform<unsigned char> waveform_;
    uint64_t leftQuietZone_ = 0;
    uint64_t rightQuietZone_ = 0;
    uint64_t moduleWidth_ = 1;
};
