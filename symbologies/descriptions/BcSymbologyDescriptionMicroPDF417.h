#pragma once

#include "symbologies/descriptions/Bc2dSymbologyDescription.h"

#include <cstdint>
#include <optional>
#include <span>

// MicroPDF417 rows: a row address pattern on the left (and in wider symbols in the
// centre) and a row address pattern with a stop bar on the right.
class BcSymbologyDescriptionMicroPDF417 : public Bc2dSymbologyDescription {
public:
    struct SymbolSize {
        uint8_t columns;
        uint8_t rows;
        uint16_t errorCorrectionCount;
    };

    BcSymbologyDescriptionMicroPDF417();

    // The 34 sizes of the symbology, by columns and then rows.
    static std::span<const SymbolSize> symbolSizes();
};

// Error-correction codewords of a MicroPDF417 symbol; none for a size it does not have.
std::optional<int32_t> microPdf417ErrorCorrectionCount(int32_t rows, int32_t columns);
// The same for the MicroPDF417 layout of a CC-A composite component.
std::optional<int32_t> compositeMicroPdf417ErrorCorrectionCount(int32_t rows, int32_t columns);
