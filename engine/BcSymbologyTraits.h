#pragma once

#include "engine/BcChecksumType.h"
#include "engine/BcSymbology.h"

#include <cstdint>
#include <span>
#include <string_view>

// The symbol counts minimum, minimum + step, ..., maximum; a step of 0 means the
// symbology has no counts to choose.
struct BcSymbolCountRange {
    uint16_t minimum = 0;
    uint16_t maximum = 0;
    uint16_t step = 0;

    bool isEmpty() const { return step == 0; }
};

// What is fixed about a symbology's settings: which counts, checksums and extensions
// it supports and which are active by default. Identifier and readable name come
// from symbologyNames(). Symbol counts include start and stop characters where the
// symbology has them.
struct BcSymbologyTraits {
    BcSymbology symbology;
    BcSymbolCountRange supportedSymbolCounts;
    BcSymbolCountRange defaultSymbolCounts;
    bool colorInvertible;
    std::span<const BcChecksumType> defaultChecksums;
    std::span<const BcChecksumType> supportedChecksums;
    // In ascending byte order.
    std::span<const std::string_view> supportedExtensions;
};

// One entry per symbology of kAllSymbologies.
std::span<const BcSymbologyTraits> allSymbologyTraits();
// nullptr for a value that is not exactly one known symbology.
const BcSymbologyTraits* findSymbologyTraits(BcSymbology symbology);
