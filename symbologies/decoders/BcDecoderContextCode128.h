#pragma once

#include "symbologies/decoders/BcIDecoderState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct BcDecoderSettingsCode128;

// The state of one Code 128 (or DotCode) decoding run, passed to every state.
struct BcDecoderContextCode128 {
    // Index of the next symbol value to read.
    uint64_t position = 0;
    // Symbols still to read under a shift; 0 when no shift is active.
    int32_t shiftCount = 0;
    const BcIDecoderState<BcDecoderSettingsCode128>* shiftReturnState = nullptr;
    std::string text;
    // Empty while decoding goes well; anything else means no barcode.
    std::string errorMessage;
    // FNC1 in first position: the data is GS1 element strings.
    bool gs1 = false;
    // FNC4: two in a row switch extended (Latin-1) mode on or off for the data
    // characters that follow; a single one inverts the mode for the next data character.
    bool extendedMode = false;
    std::optional<uint64_t> singleFnc4Index;
    // DotCode only: the ECI value each designator named and the text offset from which it holds;
    // in binary mode, the digits of a designator still to come and its value so far.
    std::vector<std::pair<uint64_t, int32_t>> eciChanges;
    int32_t binaryEciDigits = 0;
    int32_t binaryEci = 0;
};
