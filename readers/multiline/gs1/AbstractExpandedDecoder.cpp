/*
 * Picks the decoder for a run of information bits by testing the method prefix at its start, and
 * hands the shared bits over to it. DataBar Expanded prefixes differ in length, so the tests go
 * from the shortest to the longest. The caller then runs parseInformation on the object it
 * receives. The decoder that needs no special fields is implemented here as well: it passes the
 * data behind its header straight to the general decoder.
 */
#include "readers/multiline/gs1/AbstractExpandedDecoder.h"

#include "readers/multiline/gs1/AI01Decoders.h"
#include "readers/multiline/gs1/CompositeDecoders.h"
#include "readers/twod/Exception.h"

#include <array>

namespace zxing::oned::rss::expanded::decoders {
namespace {

// Methods 0111000 to 0111111 (v = 56 to 63): the weight AI's first digits and the date AI.
struct WeightAndDateMethod {
    // The first three digits only; the decoder adds the fourth from the weight.
    const char* firstAIdigits;
    const char* dateCode;
};

// Indexed by the method number less 56, so the order of the rows matters. 0111011 is 59, which
// picks row 3: AI 320 with date AI 13.
constexpr std::array<WeightAndDateMethod, 8> kWeightAndDateMethods = {{
    {"310", "11"},
    {"320", "11"},
    {"310", "13"},
    {"320", "13"},
    {"310", "15"},
    {"320", "15"},
    {"310", "17"},
    {"320", "17"},
}};

constexpr int kFirstWeightAndDateMethod = 56;
constexpr int kExpandedHeaderSize = 5;
constexpr int kCompositeHeaderSize = 1;

} // namespace

std::unique_ptr<AbstractExpandedDecoder>
AbstractExpandedDecoder::createDecoder(std::shared_ptr<const Gs1Bits> information) {
    // The bits are read before the pointer is moved from; after the move `information` must not be
    // used again.
    if (information->get(1))
        return std::make_unique<AI01AndOtherAIs>(std::move(information));
    if (!information->get(2))
        return std::make_unique<AnyAIDecoder>(std::move(information), kExpandedHeaderSize);

    const int fourBits = GeneralAppIdDecoder::extractNumberValueFromBitArray(*information, 1, 4);
    if (fourBits == 4)
        return std::make_unique<AI013103decoder>(std::move(information));
    if (fourBits == 5)
        return std::make_unique<AI01320xDecoder>(std::move(information));

    // The four bits 0110 do not settle the method; a fifth one separates 01100 (12) from 01101
    // (13).
    const int fiveBits = GeneralAppIdDecoder::extractNumberValueFromBitArray(*information, 1, 5);
    if (fiveBits == 12)
        return std::make_unique<AI01392xDecoder>(std::move(information));
    if (fiveBits == 13)
        return std::make_unique<AI01393xDecoder>(std::move(information));

    const int sevenBits = GeneralAppIdDecoder::extractNumberValueFromBitArray(*information, 1, 7);
    const int method = sevenBits - kFirstWeightAndDateMethod;
    // The earlier branches take the seven-bit values 32 to 55. The range check guards the table
    // index.
    if (method >= 0 && method < static_cast<int>(kWeightAndDateMethods.size())) {
        const WeightAndDateMethod& row = kWeightAndDateMethods[static_cast<std::size_t>(method)];
        return std::make_unique<AI013x0x1xDecoder>(std::move(information), row.firstAIdigits, row.dateCode);
    }
    throw IllegalStateException("unknown decoder: ");
}

std::unique_ptr<AbstractExpandedDecoder>
AbstractExpandedDecoder::createCompositeDecoder(std::shared_ptr<const Gs1Bits> information) {
    // A leading 0 is a whole prefix by itself; after a 1 the second bit decides between 10 and 11.
    if (!information->get(0))
        return std::make_unique<AnyAIDecoder>(std::move(information), kCompositeHeaderSize);
    if (!information->get(1))
        return std::make_unique<CCDateAndOrBatchLot>(std::move(information));
    return std::make_unique<CCProprietaryData>(std::move(information));
}

std::string AnyAIDecoder::parseInformation() {
    std::string buffer;
    // The header size doubles as the position of the first data bit.
    return getGeneralDecoder().decodeAllCodes(buffer, headerSize_);
}

} // namespace zxing::oned::rss::expanded::decoders
