#pragma once

#include "readers/twod/Counted.h"

namespace zxing {

// A point of the 2D reading core: symbol corners, finder and alignment centres.
// x is the image column, y the row.
class ResultPoint : public Counted {
public:
    ResultPoint() = default;
    ResultPoint(float x, float y) : x_(x), y_(y) {}
    ResultPoint(int x, int y) : x_(float(x)), y_(float(y)) {}

    virtual float getX() const { return x_; }
    virtual float getY() const { return y_; }

    // Exact comparison; a NaN coordinate is never equal.
    bool equals(const Ref<ResultPoint>& other) const { return x_ == other->getX() && y_ == other->getY(); }
    static float distance(const Ref<ResultPoint>& a, const Ref<ResultPoint>& b);

protected:
    float x_ = 0;
    float y_ = 0;
};

namespace MathUtils {
float distance(float p, float q, float r, float s);
} // namespace MathUtils

} // namespace zxing
