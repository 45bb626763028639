#pragma once

#include "symbologies/decoders/BcIStackedDataParser.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The macro PDF417 control block and linkage flag of one symbol.
struct BcPdf417Metadata {
    int32_t segmentIndex = 0;
    std::optional<std::string> fileId;
    // The optional fields' codewords, not interpreted.
    std::vector<int32_t> optionalData;
    bool lastSegment = false;
    // Set by the linkage codewords 918 and 920.
    bool linkageFlag = false;
};

struct BcPdf417Data {
    BcParsedText text;
    BcPdf417Metadata metadata;
};

// Turns the error-corrected codewords of a PDF417 or MicroPDF417 symbol into its data:
// text, byte and numeric compaction, ECI designators, the macro control block and the
// structured-append envelopes 916/917. The codewords start with the length descriptor
// and hold at least one error-correction codeword after the data, which look-ahead may
// read. Failure is an absent result, never an exception.
class BcPdf417BitStreamParser {
public:
    static std::optional<BcPdf417Data> decode(std::span<const int32_t> codewords);
};
