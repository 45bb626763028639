#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BcIStackedDataParser;
struct BcParsedText;

// Decodes the codewords of a PDF417 symbol: corrects errors and erasures, checks the
// length descriptor, parses the data and recognises GS1 composite components (first data
// codeword 920) and linked codes (918 among the data). The symbol values are all
// codewords in reading order, the error-correction codewords last.
class BcSymbologyDecoderPDF417 : public BcISymbologyDecoder {
public:
    // Without a parser nothing decodes.
    explicit BcSymbologyDecoderPDF417(std::shared_ptr<const BcIStackedDataParser> parser);

    // The number of error-correction codewords at the end of the symbol values.
    int64_t errorCorrectionCount() const { return errorCorrectionCount_; }
    void setErrorCorrectionCount(int64_t count) { errorCorrectionCount_ = count; }
    // Indexes of the codewords that could not be read.
    const std::vector<int32_t>& erasures() const { return erasures_; }
    void setErasures(std::vector<int32_t> erasures) { erasures_ = std::move(erasures); }
    // After a run: the corrected positions, -1 when correction failed, 0 when it was not tried.
    int32_t correctedCount() const { return correctedCount_; }

protected:
    void clearCorrectedCount() { correctedCount_ = 0; }
    // The codewords corrected in place of those read; none when they cannot be corrected.
    std::optional<std::vector<int32_t>> correctCodewords();
    const BcIStackedDataParser* parser() const { return parser_.get(); }
    // The bits of the bytes of a text, 8 per byte.
    static std::vector<bool> bitsOfText(const std::string& text);
    // GS1 element strings end every variable-length field with GS; the whole string
    // does not end with one.
    static void dropFinalGroupSeparator(BcParsedText& text);

    static constexpr int32_t kGs1CompositeCodeword = 920;
    static constexpr int32_t kLinkedCodeword = 918;

private:
    bool decode() override;

    std::shared_ptr<const BcIStackedDataParser> parser_;
    int64_t errorCorrectionCount_ = 0;
    std::vector<int32_t> erasures_;
    int32_t correctedCount_ = 0;
};
