#pragma once

#include "base/KbBitMatrix.h"
#include "readers/twod/datamatrix/writer/DataMatrixSymbolSize.h"

#include <memory>
#include <string>

namespace zxing::datamatrix {

// A written symbol, or why there is none.
struct DataMatrixWriteResult {
    // One bit per module, no quiet zone; a set bit is a light module, a clear bit a dark one.
    std::shared_ptr<KbBitMatrix> image;
    std::string error;
};

// Renders the text as an ECC 200 symbol of the first size that holds it under the shape and limits
// (sizes in modules, finder and clock included). Never a truncated symbol: an empty text, a character
// above 254 or more data than any allowed size holds gives no image and an error.
DataMatrixWriteResult encodeDataMatrixSymbol(const std::wstring& text, DataMatrixShape shape = DataMatrixShape::any,
                                             const DataMatrixSizeLimits& limits = {});

} // namespace zxing::datamatrix
