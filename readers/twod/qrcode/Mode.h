#pragma once

namespace zxing::qrcode {

// A QR segment mode: its 4-bit indicator and character-count lengths. Modes are compared by identity.
class Mode {
public:
    static const Mode TERMINATOR;
    static const Mode NUMERIC;
    static const Mode ALPHANUMERIC;
    static const Mode STRUCTURED_APPEND;
    static const Mode BYTE;
    static const Mode FNC1_FIRST_POSITION;
    static const Mode ECI;
    static const Mode KANJI;
    static const Mode FNC1_SECOND_POSITION;
    static const Mode HANZI;

    // Null for the indicators that name no mode (6, 10, 11, 12, 14, 15 and anything above 15).
    static const Mode* forBits(int bits);

    // Count length for versions 1-9, 10-26 and 27-40.
    int getCharacterCountBits(int versionNumber) const;
    int getBits() const { return bits_; }
    const char* getName() const { return name_; }

private:
    constexpr Mode(int smallCount, int mediumCount, int largeCount, int bits, const char* name)
        : characterCountBits_{smallCount, mediumCount, largeCount}, bits_(bits), name_(name) {}

    int characterCountBits_[3];
    int bits_;
    const char* name_;
};

} // namespace zxing::qrcode
