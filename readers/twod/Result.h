#pragma once

#include "base/KbVector2.h"
#include "readers/twod/Array.h"
#include "readers/twod/String.h"

#include <vector>

namespace zxing {

// What a 2D reader hands its linker: a decoded symbol, or one found but not decoded.
class Result : public Counted {
public:
    // Format numbers.
    static constexpr int locatedOnlyFormat = 0;
    static constexpr int aztecFormat = 1;
    static constexpr int dataMatrixFormat = 6;
    static constexpr int maxiCodeFormat = 10;
    static constexpr int qrCodeFormat = 12;
    static constexpr int microQrFormat = 19;

    Result(Ref<String> text, ArrayRef<char> rawBytes, int format, std::vector<KbVector2<float>> points)
        : text_(std::move(text)), rawBytes_(std::move(rawBytes)), format_(format), points_(std::move(points)) {}

    // Found, not decoded: no text, no bytes, format 0.
    static Ref<Result> locatedOnly(std::vector<KbVector2<float>> points);

    const Ref<String>& getText() const { return text_; }
    const ArrayRef<char>& getRawBytes() const { return rawBytes_; }
    int getFormat() const { return format_; }
    // Corner or pattern points in the coordinates of the matrix the reader was given.
    const std::vector<KbVector2<float>>& getPoints() const { return points_; }
    bool isLocatedOnly() const { return locatedOnly_; }
    bool isColorInverted() const { return colorInverted_; }
    void setColorInverted(bool inverted) { colorInverted_ = inverted; }

private:
    Ref<String> text_;
    ArrayRef<char> rawBytes_;
    int format_;
    std::vector<KbVector2<float>> points_;
    bool locatedOnly_ = false;
    bool colorInverted_ = false;
};

inline Ref<Result> Result::locatedOnly(std::vector<KbVector2<float>> points) {
    Ref<Result> result(new Result(Ref<String>(), ArrayRef<char>(new Array<char>()), locatedOnlyFormat, std::move(points)));
    result->locatedOnly_ = true;
    return result;
}

} // namespace zxing
