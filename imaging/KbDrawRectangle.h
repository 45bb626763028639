#pragma once

#include "base/KbRectangle.h"
#include "imaging/KbIDraw.h"

// The outline of an axis-aligned rectangle: its top and bottom rows and its
// left and right columns.
class KbDrawRectangle : public KbIDraw {
public:
    KbDrawRectangle(KbIImage* image, const KbRectangle<int>& rectangle) : KbIDraw(image), rectangle_(rectangle) {}

    // The rectangle lies inside the image.
    bool hasValidInput() const override;
    // False, drawing nothing, when the rectangle does not lie inside the image.
    bool run() override;

private:
    KbRectangle<int> rectangle_;
};
