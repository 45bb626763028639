#pragma once

namespace zxing::qrcode {

// A Micro QR segment mode. Indicator and count lengths depend on the version (M1..M4); for the
// terminator the indicator length is the terminator's length.
class MicroQrMode {
public:
    static const MicroQrMode TERMINATOR;
    static const MicroQrMode NUMERIC;
    static const MicroQrMode ALPHANUMERIC;
    static const MicroQrMode BYTE;
    static const MicroQrMode KANJI;

    // Null for anything but 0..3.
    static const MicroQrMode* forBits(int bits);

    int getBits() const { return bits_; }
    const char* getName() const { return name_; }
    int getIndicatorBits(int versionNumber) const { return indicatorBits_[versionNumber - 1]; }
    int getCharacterCountBits(int versionNumber) const { return characterCountBits_[versionNumber - 1]; }

private:
    struct PerVersion {
        int m1, m2, m3, m4;
    };
    constexpr MicroQrMode(int bits, PerVersion indicator, const char* name, PerVersion count)
        : bits_(bits), indicatorBits_{indicator.m1, indicator.m2, indicator.m3, indicator.m4}, name_(name),
          characterCountBits_{count.m1, count.m2, count.m3, count.m4} {}

    int bits_;
    int indicatorBits_[4];
    const char* name_;
    int characterCountBits_[4];
};

} // namespace zxing::qrcode
