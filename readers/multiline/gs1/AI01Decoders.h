#pragma once

#include "readers/multiline/gs1/AbstractExpandedDecoder.h"

#include <string>

namespace zxing::oned::rss::expanded::decoders {

// The methods that start with AI 01 and a GTIN compressed into four 10-bit groups.
class AI01decoder : public AbstractExpandedDecoder {
public:
    using AbstractExpandedDecoder::AbstractExpandedDecoder;

protected:

    // "01", the indicator digit 9 and the GTIN from `position`.
    void encodeCompressedGtin(std::string& buffer, int position) const;
    // The 12 digits from `position` and the check digit of the 13 digits from `initialBufferPosition`.
    void encodeCompressedGtinWithoutAI(std::string& buffer, int position, std::size_t initialBufferPosition) const;
    static void appendCheckDigit(std::string& buffer, std::size_t initialBufferPosition);
};

// AI 01 with its indicator digit, then general-purpose data.
class AI01AndOtherAIs : public AI01decoder {
public:
    using AI01decoder::AI01decoder;
    std::string parseInformation() override;
};

// AI 01 with AI 392x (price) or 393x (price with currency), then general-purpose data.
class AI01392xDecoder : public AI01decoder {
public:
    using AI01decoder::AI01decoder;
    std::string parseInformation() override;
};

class AI01393xDecoder : public AI01decoder {
public:
    using AI01decoder::AI01decoder;
    std::string parseInformation() override;
};

// AI 01 with a compressed weight whose AI the subclass writes.
class AI01weightDecoder : public AI01decoder {
public:
    using AI01decoder::AI01decoder;

protected:
    virtual void addWeightCode(std::string& buffer, int weight) const = 0;
    virtual int checkWeight(int weight) const = 0;

    void encodeCompressedWeight(std::string& buffer, int position, int weightSize) const;
};

// AI 01 with a 15-bit weight and nothing else: 60 bits exactly.
class AI013x0xDecoder : public AI01weightDecoder {
public:
    using AI01weightDecoder::AI01weightDecoder;
    std::string parseInformation() override;
};

// Net weight in kg, AI 3103.
class AI013103decoder : public AI013x0xDecoder {
public:
    using AI013x0xDecoder::AI013x0xDecoder;

private:
    void addWeightCode(std::string& buffer, int weight) const override;
    int checkWeight(int weight) const override;
};

// Net weight in pounds, AI 3202 or 3203.
class AI01320xDecoder : public AI013x0xDecoder {
public:
    using AI013x0xDecoder::AI013x0xDecoder;

private:
    void addWeightCode(std::string& buffer, int weight) const override;
    int checkWeight(int weight) const override;
};

// AI 01, a 20-bit weight (AI 310x or 320x) and a date (AI 11, 13, 15 or 17): 84 bits exactly.
class AI013x0x1xDecoder : public AI01weightDecoder {
public:
    AI013x0x1xDecoder(std::shared_ptr<const Gs1Bits> information, std::string firstAIdigits, std::string dateCode);

    std::string parseInformation() override;

private:
    void addWeightCode(std::string& buffer, int weight) const override;
    int checkWeight(int weight) const override;
    void encodeCompressedDate(std::string& buffer, int position) const;

    std::string dateCode_;
    std::string firstAIdigits_;
};

} // namespace zxing::oned::rss::expanded::decoders
