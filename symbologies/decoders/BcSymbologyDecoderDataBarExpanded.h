#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <memory>

class BcIStackedDataParser;

// Decodes GS1 DataBar Expanded: the symbol values are the data characters (0 to 4095),
// the check character first; the others form the bit stream of the element string.
class BcSymbologyDecoderDataBarExpanded : public BcISymbologyDecoder {
public:
    // Without a parser nothing decodes.
    explicit BcSymbologyDecoderDataBarExpanded(std::shared_ptr<const BcIStackedDataParser> parser);

private:
    bool decode() override;

    std::shared_ptr<const BcIStackedDataParser> parser_;
};
