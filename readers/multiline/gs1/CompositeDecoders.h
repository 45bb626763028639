#pragma once

#include "readers/multiline/gs1/AbstractExpandedDecoder.h"

namespace zxing::oned::rss::expanded::decoders {

// Composite method 10: a production or expiry date (AI 11 or 17) and/or a lot (AI 10).
class CCDateAndOrBatchLot : public AbstractExpandedDecoder {
public:
    explicit CCDateAndOrBatchLot(std::shared_ptr<const Gs1Bits> information)
        : AbstractExpandedDecoder(std::move(information)) {}

    std::string parseInformation() override;
};

// Composite method 11: AI 90 data in a compact form, optionally followed by AI 21 or 8004.
class CCProprietaryData : public AbstractExpandedDecoder {
public:
    explicit CCProprietaryData(std::shared_ptr<const Gs1Bits> information)
        : AbstractExpandedDecoder(std::move(information)) {}

    std::string parseInformation() override;
};

} // namespace zxing::oned::rss::expanded::decoders
