/*
 * Tests the decoders for PDF417, MicroPDF417 and DataBar Expanded from symbol values to finished
 * barcode, without real text parsing. ParserDouble answers from a map of known codeword sequences
 * and records what the decoders hand it. The run helpers configure a fresh decoder, run it and
 * return the barcode, for the two PDF417 kinds with the number of corrected codewords. Since the
 * map matches whole sequences, a text found there shows that error correction restored the
 * codewords before parsing. Refused input yields a null barcode while run() still returns true.
 */
#include "symbologies/decoders/BcIStackedDataParser.h"
#include "symbologies/decoders/BcSymbologyDecoderDataBarExpanded.h"
#include "symbologies/decoders/BcSymbologyDecoderMicroPDF417.h"
#include "symbologies/decoders/BcSymbologyDecoderPDF417.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMicroPDF417.h"

#include "engine/BcIBarcode.h"
#include "symbologies/decoders/Rs929Reference.h"
#include "symbologies/decoders/StackedSymbolReading.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Stands in for the readers' bit-stream parser and GS1 field decoders: it knows the
// codewords of a few symbols and their texts, and records what it was given.
class ParserDouble : public BcIStackedDataParser {
public:
    // Keyed by the complete sequence that the decoder passes on, error correction included, so one
    // differing codeword finds nothing.
    std::map<std::vector<int32_t>, std::string> texts;
    std::string compositeText = "(composite)";
    std::string expandedText = "(expanded)";
    // Makes both bit parsers fail by exception, which a decoder has to turn into a null barcode.
    bool throwOnBits = false;
    // Mutable because the parser methods are const and the decoders hold the parser through a
    // pointer to const.
    mutable std::vector<std::vector<int32_t>> codewordsSeen;
    mutable std::vector<std::vector<bool>> bitsSeen;

    std::optional<BcParsedText> parsePdf417Codewords(std::span<const int32_t> codewords) const override {
        codewordsSeen.emplace_back(codewords.begin(), codewords.end());
        const auto found = texts.find(codewordsSeen.back());
        if (found == texts.end())
            return std::nullopt;
        return BcParsedText{found->second, {{"ISO-8859-1", 0, found->second.size()}}};
    }
    BcParsedText parseCompositeBits(const std::vector<bool>& bits) const override {
        bitsSeen.push_back(bits);
        if (throwOnBits)
            throw std::runtime_error("no encodation method");
        return {compositeText, {}};
    }
    std::string parseExpandedBits(const std::vector<bool>& bits) const override {
        bitsSeen.push_back(bits);
        if (throwOnBits)
            throw std::runtime_error("no encodation method");
        return expandedText;
    }
};

// Most significant bit first: "\x12" gives 0, 0, 0, 1, 0, 0, 1, 0.
std::vector<bool> bitsOf(const std::string& bytes) {
    std::vector<bool> bits;
    for (const char c : bytes)
        for (int b = 7; b >= 0; --b)
            bits.push_back(((static_cast<unsigned char>(c) >> b) & 1) != 0);
    return bits;
}

// A count of -1 stands for damage beyond correction. A count of 0 comes with an undamaged symbol
// as well as with input refused before correction, so the barcode has to be looked at too.
struct Pdf417Run {
    std::shared_ptr<BcIBarcode> barcode;
    int32_t correctedCount;
};

Pdf417Run runPdf417(const std::shared_ptr<const BcIStackedDataParser>& parser, std::vector<int32_t> codewords,
                    int64_t k, std::vector<int32_t> erasures = {}) {
    BcSymbologyDecoderPDF417 decoder(parser);
    decoder.setSymbolValues(std::move(codewords));
    decoder.setErrorCorrectionCount(k);
    decoder.setErasures(std::move(erasures));
    EXPECT_TRUE(decoder.run());
    return {decoder.barcode(), decoder.correctedCount()};
}

// The codewords of a PDF417 symbol for data codewords (length descriptor added).
std::vector<int32_t> pdf417Symbol(std::vector<int32_t> data, int k) {
    // The descriptor counts itself and the data but not the error correction: {900, 1} becomes 3,
    // 900, 1, followed by k codewords.
    data.insert(data.begin(), static_cast<int32_t>(data.size() + 1));
    return rs929::encode(data, k);
}

TEST(Pdf417Decoder, CorrectsAndParsesSymbolsOfAnEncoder) {
    const auto parser = std::make_shared<ParserDouble>();
    // The undamaged readings are registered first, since the damaged ones below must be corrected
    // back to exactly these keys.
    for (const auto& code : zintcodes::kPdf417)
        parser->texts[stacked::readPdf417(code).codewords] = code.text;

    for (const auto& code : zintcodes::kPdf417) {
        const std::vector<int32_t> read = stacked::readPdf417(code).codewords;
        // Level 0 has 2 error-correction codewords and each further level doubles that: level 3
        // gives 2 << 3 = 16.
        const int64_t k = int64_t{2} << code.securityLevel;
        std::vector<int32_t> damaged = read;
        // Adding 1 modulo 929 changes any codeword, so this is an error at a position the decoder
        // is not told, while index 2 is passed as an erasure. An unknown error uses up two
        // error-correction codewords and an erasure one, three together.
        damaged[1] = (damaged[1] + 1) % 929;
        damaged[2] = 0;
        const auto [barcode, corrected] = runPdf417(parser, damaged, k, {2});
        ASSERT_TRUE(barcode) << code.text;
        EXPECT_EQ(barcode->data(), code.text);
        EXPECT_EQ(corrected, 2);
        EXPECT_EQ(barcode->symbology(), BcSymbology::pdf417);
        EXPECT_EQ(barcode->symbolValues(), damaged) << "the values as read";
        EXPECT_FALSE(barcode->isGs1DataCarrier());
        EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeNone);
        ASSERT_EQ(barcode->dataEncodings().size(), 1u);
        EXPECT_EQ(barcode->dataEncodings()[0].charset, "ISO-8859-1");
    }
}

TEST(Pdf417Decoder, RejectsCountsOutOfRange) {
    const auto parser = std::make_shared<ParserDouble>();
    const std::vector<int32_t> codewords = pdf417Symbol({900, 1}, 8);
    parser->texts[codewords] = "x";
    // Control run: with the right count this symbol decodes, so the refusals below stem from the
    // changed input.
    ASSERT_TRUE(runPdf417(parser, codewords, 8).barcode);
    // In turn: a symbol of just three codewords, a single error-correction codeword, 513 of them
    // where 512 is the largest count, and 929 codewords where a symbol holds at most 928.
    for (const auto& [words, k] : std::vector<std::pair<std::vector<int32_t>, int64_t>>{
             {{2, 1, 1}, 2}, {codewords, 1}, {codewords, 513}, {std::vector<int32_t>(929, 0), 8}}) {
        const Pdf417Run run = runPdf417(parser, words, k);
        EXPECT_FALSE(run.barcode);
        // Zero rather than -1, because these symbols are turned away before correction is tried.
        EXPECT_EQ(run.correctedCount, 0);
    }
    EXPECT_FALSE(runPdf417(nullptr, codewords, 8).barcode);
}

TEST(Pdf417Decoder, RejectsAWrongLengthDescriptorAndUncorrectableDamage) {
    const auto parser = std::make_shared<ParserDouble>();
    std::vector<int32_t> data{5, 900, 1, 2};  // length descriptor 5, but 4 data codewords
    // The error correction is computed over the wrong descriptor, so nothing needs correcting. The
    // parser knows the text as well, which leaves the descriptor as the reason for the refusal.
    const std::vector<int32_t> wrongLength = rs929::encode(data, 8);
    parser->texts[wrongLength] = "x";
    Pdf417Run run = runPdf417(parser, wrongLength, 8);
    EXPECT_FALSE(run.barcode);
    EXPECT_EQ(run.correctedCount, 0);

    // Four error-correction codewords can locate at most two errors at unknown positions, and four
    // codewords are changed here.
    std::vector<int32_t> damaged = pdf417Symbol({900, 1, 2, 3, 4, 5, 6}, 4);
    for (int i = 0; i < 4; ++i)
        damaged[i] = (damaged[i] + 7) % 929;
    run = runPdf417(parser, damaged, 4);
    EXPECT_FALSE(run.barcode);
    EXPECT_EQ(run.correctedCount, -1);
}

TEST(Pdf417Decoder, DecodesGs1CompositeComponentsAndLinkedCodes) {
    const auto parser = std::make_shared<ParserDouble>();
    const std::vector<int32_t> composite = pdf417Symbol({920, 1, 2, 3}, 8);
    // A first data codeword of 920 marks a GS1 composite component. The decoder takes the bytes of
    // the parsed text as bits, here 16, and passes them to parseCompositeBits(), whose answer
    // becomes the data.
    parser->texts[composite] = "\x80\x01";
    Pdf417Run run = runPdf417(parser, composite, 8);
    ASSERT_TRUE(run.barcode);
    EXPECT_EQ(run.barcode->data(), "(composite)");
    EXPECT_TRUE(run.barcode->isGs1DataCarrier());
    EXPECT_EQ(run.barcode->compositeFlag(), BcIBarcode::kCompositePdf417Gs1);
    EXPECT_EQ(parser->bitsSeen.back(), bitsOf("\x80\x01"));

    parser->throwOnBits = true;
    EXPECT_FALSE(runPdf417(parser, composite, 8).barcode) << "composite bits that no method decodes";

    // Codeword 918 sets the linkage flag without making the symbol a GS1 carrier. It follows a 900
    // here, so it has to be found beyond the first data codeword.
    const std::vector<int32_t> linked = pdf417Symbol({900, 918, 5}, 8);
    parser->texts[linked] = "linked";
    run = runPdf417(parser, linked, 8);
    ASSERT_TRUE(run.barcode);
    EXPECT_FALSE(run.barcode->isGs1DataCarrier());
    EXPECT_EQ(run.barcode->compositeFlag(), BcIBarcode::kCompositeLinked);
}

// A symbol without data codewords has no first data codeword: its first
// error-correction codeword must not be taken for one.
TEST(Pdf417Decoder, TakesNoErrorCorrectionCodewordForData) {
    const auto parser = std::make_shared<ParserDouble>();
    // With 505 error-correction codewords the first one after the lone length
    // descriptor happens to be 920.
    const std::vector<int32_t> symbol = rs929::encode({1}, 505);
    // Pins the coincidence the test rests on; with another value here the checks below would prove
    // nothing.
    ASSERT_EQ(symbol[1], 920);
    parser->texts[symbol] = "";
    const Pdf417Run run = runPdf417(parser, symbol, 505);
    ASSERT_TRUE(run.barcode);
    EXPECT_FALSE(run.barcode->isGs1DataCarrier());
    EXPECT_EQ(run.barcode->compositeFlag(), BcIBarcode::kCompositeNone);
    EXPECT_TRUE(parser->bitsSeen.empty());
}

struct MicroRun {
    std::shared_ptr<BcIBarcode> barcode;
    int32_t correctedCount;
};

// With compositeMode the codewords reach the parser as bits, and fewer error-correction codewords
// are accepted than without it.
MicroRun runMicro(const std::shared_ptr<const BcIStackedDataParser>& parser, std::vector<int32_t> codewords,
                  int64_t k, bool compositeMode = false) {
    BcSymbologyDecoderMicroPDF417 decoder(parser);
    decoder.setSymbolValues(std::move(codewords));
    decoder.setErrorCorrectionCount(k);
    decoder.setCompositeMode(compositeMode);
    EXPECT_TRUE(decoder.run());
    return {decoder.barcode(), decoder.correctedCount()};
}

TEST(MicroPdf417Decoder, CorrectsAndParsesSymbolsOfAnEncoder) {
    const auto parser = std::make_shared<ParserDouble>();
    for (const auto& code : zintcodes::kMicroPdf417) {
        const std::vector<int32_t> read = stacked::readMicroPdf417(code).codewords;
        // The optional is dereferenced unchecked, so each dump must have a size that the
        // description knows.
        const int64_t k = *microPdf417ErrorCorrectionCount(static_cast<int32_t>(code.rows.size()), code.columns);
        // The symbol carries no length descriptor, so the decoder is expected to put one in front
        // for the parser. It counts itself and the data: 10 codewords with 7 of error correction
        // give 10 - 7 + 1 = 4.
        std::vector<int32_t> withLength{static_cast<int32_t>(read.size() - k + 1)};
        withLength.insert(withLength.end(), read.begin(), read.end());
        parser->texts[withLength] = code.text;

        std::vector<int32_t> damaged = read;
        damaged[0] = (damaged[0] + 100) % 929;
        const MicroRun run = runMicro(parser, damaged, k);
        ASSERT_TRUE(run.barcode) << code.text;
        EXPECT_EQ(run.barcode->data(), code.text);
        EXPECT_EQ(run.correctedCount, 1);
        EXPECT_EQ(run.barcode->symbology(), BcSymbology::microPdf417);
        EXPECT_EQ(run.barcode->symbolValues(), damaged);
        EXPECT_FALSE(run.barcode->isGs1DataCarrier());
        EXPECT_EQ(run.barcode->compositeFlag(), BcIBarcode::kCompositeNone);
    }
}

TEST(MicroPdf417Decoder, NeedsMoreErrorCorrectionOutsideCompositeMode) {
    const auto parser = std::make_shared<ParserDouble>();
    // Eleven codewords in all, so the refusal is due to the count of 5 and not to the symbol's
    // length.
    const std::vector<int32_t> component = rs929::encode({1, 2, 3, 4, 5, 6}, 5);
    EXPECT_FALSE(runMicro(parser, component, 5).barcode);
    EXPECT_EQ(runMicro(parser, component, 5).correctedCount, 0);

    // The map of texts is empty here, so the result can come from parseCompositeBits() alone.
    const MicroRun run = runMicro(parser, component, 5, true);
    ASSERT_TRUE(run.barcode);
    EXPECT_EQ(run.barcode->data(), "(composite)");
    EXPECT_TRUE(run.barcode->isGs1DataCarrier());
    EXPECT_EQ(run.barcode->compositeFlag(), BcIBarcode::kCompositeMicroPdf417Component);
    // Six codewords of base 928 carry 59 bits: 1, 2, 3, 4, 5, 6 as one number.
    const std::vector<bool>& bits = parser->bitsSeen.back();
    // 928^6 lies between 2^59 and 2^60, hence 59 bits. This number needs 50 of them, so nine
    // leading zeros must be kept.
    ASSERT_EQ(bits.size(), 59u);
    uint64_t value = 0;
    for (const bool b : bits)
        value = value * 2 + (b ? 1 : 0);
    EXPECT_EQ(value, ((((1ull * 928 + 2) * 928 + 3) * 928 + 4) * 928 + 5) * 928 + 6);

    EXPECT_FALSE(runMicro(parser, rs929::encode({1, 2}, 7), 7).barcode) << "fewer than ten codewords";
}

TEST(MicroPdf417Decoder, DecodesGs1DataOfA920Symbol) {
    const auto parser = std::make_shared<ParserDouble>();
    const std::vector<int32_t> symbol = rs929::encode({920, 1, 2}, 7);
    // The parser sees the length descriptor and every codeword, error correction included.
    std::vector<int32_t> expected{4};
    expected.insert(expected.end(), symbol.begin(), symbol.end());
    parser->texts[expected] = "\x12";
    const MicroRun run = runMicro(parser, symbol, 7);
    ASSERT_TRUE(run.barcode);
    EXPECT_EQ(parser->codewordsSeen.back(), expected);
    EXPECT_EQ(run.barcode->data(), "(composite)");
    // The parser is called twice: the codewords give "\x12", and the bits of that text give the
    // composite data.
    EXPECT_EQ(parser->bitsSeen.back(), bitsOf("\x12"));
    EXPECT_TRUE(run.barcode->isGs1DataCarrier());
    EXPECT_EQ(run.barcode->compositeFlag(), BcIBarcode::kCompositeMicroPdf417Gs1);
}

std::shared_ptr<BcIBarcode> runExpanded(const std::shared_ptr<const BcIStackedDataParser>& parser,
                                        std::vector<int32_t> values) {
    BcSymbologyDecoderDataBarExpanded decoder(parser);
    decoder.setSymbolValues(std::move(values));
    EXPECT_TRUE(decoder.run());
    return decoder.barcode();
}

TEST(DataBarExpandedDecoder, HandsTheDataCharactersOnAsBits) {
    const auto parser = std::make_shared<ParserDouble>();
    parser->expandedText = "0198898765432106\x1D";
    // 77 is the check character and adds no bits. The other two give twelve bits each, highest
    // first: 0x800 is a one and eleven zeros, 0x0FF four zeros and eight ones.
    const auto barcode = runExpanded(parser, {77, 0x800, 0x0FF});
    ASSERT_TRUE(barcode);
    EXPECT_EQ(parser->bitsSeen.back(), (std::vector<bool>{true, false, false, false, false, false, false, false, false,
                                                         false, false, false, false, false, false, false, true,  true,
                                                         true,  true,  true,  true,  true,  true}));
    EXPECT_EQ(barcode->data(), "0198898765432106") << "no trailing group separator";
    EXPECT_EQ(barcode->symbology(), BcSymbology::databarExpanded);
    EXPECT_EQ(barcode->symbolValues(), (std::vector<int32_t>{77, 0x800, 0x0FF}));
    EXPECT_TRUE(barcode->isGs1DataCarrier());
    EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeLinked) << "bit 0 is the linkage flag";

    // The highest of the twelve bits of 0x7FF is clear, so the linkage flag is off.
    const auto unlinked = runExpanded(parser, {77, 0x7FF});
    ASSERT_TRUE(unlinked);
    EXPECT_EQ(unlinked->compositeFlag(), BcIBarcode::kCompositeNone);
}

TEST(DataBarExpandedDecoder, RejectsWhatCannotBeDecoded) {
    const auto parser = std::make_shared<ParserDouble>();
    EXPECT_FALSE(runExpanded(parser, {77})) << "the check character alone";
    EXPECT_FALSE(runExpanded(parser, {77, 4096})) << "more than twelve bits";
    EXPECT_FALSE(runExpanded(parser, {77, -1}));
    EXPECT_FALSE(runExpanded(nullptr, {77, 1}));
    // The values have a valid form this time, so the refusal comes from the parser's exception.
    parser->throwOnBits = true;
    EXPECT_FALSE(runExpanded(parser, {77, 1})) << "no encodation method";
}

} // namespace
