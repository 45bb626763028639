#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/Result.h"

namespace zxing {

// The reader of one 2D symbology: from a binarized region to a result.
class Reader : public Counted {
public:
    // A null reference when nothing was found. Readers of some symbologies throw
    // subclasses of Exception instead; their linkers catch them.
    virtual Ref<Result> decode(const BitMatrix& image) = 0;
};

} // namespace zxing
