#pragma once

#include <string>

namespace zxing::qrcode {

// The four error-correction levels of QR Code; shared, immutable instances.
class ErrorCorrectionLevel {
public:
    static const ErrorCorrectionLevel& L;
    static const ErrorCorrectionLevel& M;
    static const ErrorCorrectionLevel& Q;
    static const ErrorCorrectionLevel& H;

    int ordinal() const { return ordinal_; }
    // The 2-bit value in the format information.
    int bits() const { return bits_; }
    const std::string& name() const { return name_; }

    // Null for bits outside 0..3.
    static const ErrorCorrectionLevel* forBits(int bits);
    // The level of a Micro QR symbol number; null from 8 on. M1 (number 0) has
    // error detection only and reports L.
    static const ErrorCorrectionLevel* forMicroSymbolNumber(unsigned symbolNumber);

private:
    ErrorCorrectionLevel(int ordinal, int bits, const char* name) : ordinal_(ordinal), bits_(bits), name_(name) {}

    int ordinal_;
    int bits_;
    std::string name_;
};

} // namespace zxing::qrcode
