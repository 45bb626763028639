#include "symbologies/ZintDump.h"
#include "symbologies/ZintEanUpcCodes.h"
#include "symbologies/decoders/ZintLinearCodes.h"
#include "symbologies/encoders/EncoderTestSupport.h"
#include "symbologies/encoders/ZintEncoderCodes.h"
#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/encoders/BcSymbologyEncoderCode128.h"
#include "symbologies/encoders/BcSymbologyEncoderCode39.h"
#include "symbologies/encoders/BcSymbologyEncoderCode93.h"
#include "symbologies/encoders/BcSymbologyEncoderEAN13UPCA.h"
#include "symbologies/encoders/BcSymbologyEncoderEAN8.h"
#include "symbologies/encoders/BcSymbologyEncoderITF.h"
#include "symbologies/encoders/BcSymbologyEncoderMSIPlessey.h"
#include "symbologies/encoders/BcSymbologyEncoderUPCE.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using encodertest::barPixels;
using encodertest::encode;
using zintcodes::LinearCode;

// The row at one pixel per module equals zint's, module for module.
void expectZintRow(BcISymbologyEncoder& encoder, std::string_view text, const char* dump, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(encode(encoder, text));
    EXPECT_TRUE(encoder.hasValidParameters());
    EXPECT_EQ(barPixels(encoder.waveform()), zintdump::modules(dump));
}

void expectZintRows(BcISymbologyEncoder& encoder, std::span<const LinearCode> codes) {
    for (const LinearCode& code : codes)
        expectZintRow(encoder, code.text, code.dump, code.zintArguments);
}

TEST(SymbologyEncoderZintRows, Ean13AndUpcA) {
    BcSymbologyEncoderEAN13UPCA encoder;
    for (const zintcodes::Code& code : zintcodes::kEan13)
        expectZintRow(encoder, code.digits, code.dump, code.digits);
    expectZintRows(encoder, zintcodes::kUpca);
}

TEST(SymbologyEncoderZintRows, Ean8) {
    BcSymbologyEncoderEAN8 encoder;
    expectZintRows(encoder, zintcodes::kEan8);
    expectZintRows(encoder, zintcodes::kMoreEan8);
}

// Both number systems with every check digit, so every parity pattern and its
// exchange for number system 1 occur.
TEST(SymbologyEncoderZintRows, UpcE) {
    BcSymbologyEncoderUPCE encoder;
    for (const zintcodes::Code& code : zintcodes::kUpce)
        expectZintRow(encoder, code.digits, code.dump, code.digits);
}

TEST(SymbologyEncoderZintRows, Code128InEachCodeSet) {
    BcSymbologyEncoderCode128 encoder;
    encoder.setCodeSet(BcSymbologyEncoderCode128::kCodeSetA);
    expectZintRows(encoder, zintcodes::kCode128SetA);
    // All 32 control characters.
    expectZintRows(encoder, std::span(zintcodes::kCode128).subspan(5, 1));

    encoder.setCodeSet(BcSymbologyEncoderCode128::kCodeSetB);
    expectZintRows(encoder, zintcodes::kCode128SetB);
    // "P" to DEL.
    expectZintRows(encoder, std::span(zintcodes::kCode128).subspan(4, 1));

    encoder.setCodeSet(BcSymbologyEncoderCode128::kCodeSetC);
    expectZintRows(encoder, zintcodes::kCode128SetC);
    // Every digit pair 00 to 97, and 99.
    expectZintRows(encoder, std::span(zintcodes::kCode128).first(3));
}

TEST(SymbologyEncoderZintRows, Code93) {
    BcSymbologyEncoderCode93 encoder;
    // The 43 characters; the others of kCode93 need full ASCII.
    expectZintRows(encoder, std::span(zintcodes::kCode93).first(2));
    expectZintRows(encoder, zintcodes::kMoreCode93);
}

// zint draws Code 39 with the wide ratio 2 and ITF with 3, which are whole at one
// pixel per module.
TEST(SymbologyEncoderZintRows, Code39AndItfAtZintsRatios) {
    BcSymbologyEncoderCode39 code39;
    code39.setWideRatio(2);
    expectZintRows(code39, zintcodes::kCode39);

    BcSymbologyEncoderITF itf;
    itf.setWideRatio(3);
    expectZintRows(itf, zintcodes::kItf);
}

TEST(SymbologyEncoderZintRows, MsiPlesseyWithEachCheckKind) {
    // zint's versions 0 to 4: none, mod10, mod1010, mod11, mod1110.
    const std::array<BcChecksumType, 5> kinds{BcChecksumType::none, BcChecksumType::mod10, BcChecksumType::mod1010,
                                              BcChecksumType::mod11, BcChecksumType::mod1110};
    BcSymbologyEncoderMSIPlessey encoder;
    for (size_t i = 0; i < kinds.size(); ++i) {
        encoder.setChecksumKind(kinds[i]);
        const LinearCode& code = zintcodes::kMsiPlessey[i];
        expectZintRow(encoder, "1234567890", code.dump, code.zintArguments);
    }
}

using MakeEncoder = std::function<std::unique_ptr<BcISymbologyEncoder>()>;

template <typename Encoder>
MakeEncoder plain() {
    return [] { return std::make_unique<Encoder>(); };
}

template <typename Encoder, typename Configure>
MakeEncoder configured(Configure configure) {
    return [configure] {
        auto encoder = std::make_unique<Encoder>();
        configure(*encoder);
        return std::unique_ptr<BcISymbologyEncoder>(std::move(encoder));
    };
}

MakeEncoder code128(int32_t codeSet) {
    return configured<BcSymbologyEncoderCode128>([codeSet](auto& e) { e.setCodeSet(codeSet); });
}

MakeEncoder msi(BcChecksumType kind) {
    return configured<BcSymbologyEncoderMSIPlessey>([kind](auto& e) { e.setChecksumKind(kind); });
}

struct Geometry {
    std::string name;
    MakeEncoder make;
    std::string text;
    uint64_t moduleWidth;
    uint64_t quietZone;
    size_t pixels;
};

std::vector<Geometry> geometries() {
    return {
        // Start B, "A", check 34, stop: 10 + 11 + 11 + 11 + 13 + 10.
        {"Code 128 B", code128(BcSymbologyEncoderCode128::kCodeSetB), "A", 1, 10, 66},
        {"Code 128 C", code128(BcSymbologyEncoderCode128::kCodeSetC), "1234", 3, 10, 3 * (20 + 24 + 33)},
        {"EAN-13", plain<BcSymbologyEncoderEAN13UPCA>(), "4006381333931", 2, 10, 230},
        {"EAN-8", plain<BcSymbologyEncoderEAN8>(), "40063812", 3, 7, 3 * (14 + 67)},
        {"UPC-E", plain<BcSymbologyEncoderUPCE>(), "01009028", 2, 9, 2 * (18 + 51)},
        // 2 (10 + 4 x 13.5 + 3 x 1 + 10).
        {"Code 39", plain<BcSymbologyEncoderCode39>(), "AB", 2, 10, 154},
        {"Code 93", plain<BcSymbologyEncoderCode93>(), "TEST93", 3, 10, 3 * (10 + 9 + 72 + 10 + 10)},
        // 4 (10 + 4 + 8 x 4 + 4.5 + 10).
        {"ITF", plain<BcSymbologyEncoderITF>(), "1234", 4, 10, 242},
        {"MSI Plessey", plain<BcSymbologyEncoderMSIPlessey>(), "1234", 2, 5, 2 * (10 + 3 + 48 + 4)},
    };
}

// Quiet zones and module width scale as the geometry of each symbology predicts, and
// a row at module width w is the row at width 1 with every pixel repeated w times.
TEST(SymbologyEncoderGeometry, LengthsAndModuleWidths) {
    for (const Geometry& geometry : geometries()) {
        SCOPED_TRACE(geometry.name);
        const auto encoder = geometry.make();
        ASSERT_TRUE(encode(*encoder, geometry.text, geometry.moduleWidth, geometry.quietZone));
        EXPECT_EQ(encoder->waveform().size(), geometry.pixels);
        EXPECT_TRUE(encoder->hasValidParameters());
        const std::vector<bool> wide = barPixels(encoder->waveform());
        for (size_t i = 0; i < geometry.quietZone * geometry.moduleWidth; ++i)
            EXPECT_EQ(encoder->waveform()[i], kSpacePixel);

        // Against the narrowest row the encoder draws: Code 39 and ITF need an even
        // width at their ratio 2.5.
        uint64_t unit = 1;
        if (!encode(*encoder, geometry.text, unit, geometry.quietZone)) {
            ASSERT_TRUE(encode(*encoder, geometry.text, ++unit, geometry.quietZone));
        }
        std::vector<bool> scaled;
        for (const unsigned char pixel : encoder->waveform())
            scaled.insert(scaled.end(), geometry.moduleWidth / unit, pixel == kBarPixel);
        while (!scaled.empty() && !scaled.back())
            scaled.pop_back();
        EXPECT_EQ(wide, scaled);
    }
}

struct Refusal {
    std::string name;
    MakeEncoder make;
    std::string text;
    uint64_t moduleWidth = 1;
    uint64_t quietZone = 10;
};

std::vector<Refusal> refusals() {
    const uint64_t minusOne = static_cast<uint64_t>(int64_t{-1});
    return {
        {"empty text", plain<BcSymbologyEncoderCode93>(), ""},
        {"EAN-13 of 12 digits", plain<BcSymbologyEncoderEAN13UPCA>(), "400638133393"},
        {"EAN-13 of 14 digits", plain<BcSymbologyEncoderEAN13UPCA>(), "40063813339310"},
        {"EAN-13 with a letter", plain<BcSymbologyEncoderEAN13UPCA>(), "400638133393A"},
        {"EAN-13 with a byte above 127", plain<BcSymbologyEncoderEAN13UPCA>(), "40063813339\xB3" "1"},
        {"EAN-13 with a wrong check digit", plain<BcSymbologyEncoderEAN13UPCA>(), "4006381333932"},
        {"EAN-8 of 7 digits", plain<BcSymbologyEncoderEAN8>(), "4006381"},
        {"EAN-8 with a wrong check digit", plain<BcSymbologyEncoderEAN8>(), "40063813"},
        {"UPC-E in number system 2", plain<BcSymbologyEncoderUPCE>(), "21009025"},
        {"UPC-E with a wrong check digit", plain<BcSymbologyEncoderUPCE>(), "01009029"},
        {"Code 128 A with a lower-case letter", code128(BcSymbologyEncoderCode128::kCodeSetA), "Ab"},
        // Read as a signed char, 0xC1 would map to value 1 ("!").
        {"Code 128 A with a byte above 127", code128(BcSymbologyEncoderCode128::kCodeSetA), "A\xC1"},
        {"Code 128 B with a control character", code128(BcSymbologyEncoderCode128::kCodeSetB), "A\x1F"},
        {"Code 128 B with a byte above 127", code128(BcSymbologyEncoderCode128::kCodeSetB), "D\xC3\xA9j\xC3\xA0"},
        {"Code 128 C of odd length", code128(BcSymbologyEncoderCode128::kCodeSetC), "123"},
        {"Code 128 C with a letter", code128(BcSymbologyEncoderCode128::kCodeSetC), "12A4"},
        {"Code 128 in code set 3", code128(3), "1234"},
        // The table has no "a": it used to be drawn as "0".
        {"Code 39 with a lower-case letter", plain<BcSymbologyEncoderCode39>(), "a", 2},
        {"Code 39 with the start character", plain<BcSymbologyEncoderCode39>(), "A*B", 2},
        {"Code 39 with a byte above 127", plain<BcSymbologyEncoderCode39>(), "A\xFF", 2},
        // Wide elements of 2.5 pixels.
        {"Code 39 at module width 1", plain<BcSymbologyEncoderCode39>(), "AB", 1},
        // 2.4 pixels: truncated and rounded agree, the element is still fractional.
        {"Code 39 at the ratio 2.4",
         configured<BcSymbologyEncoderCode39>([](auto& e) { e.setWideRatio(2.4f); }), "AB", 1},
        {"Code 39 with a gap of half a pixel", configured<BcSymbologyEncoderCode39>([](auto& e) {
             e.setWideRatio(2);
             e.setGapWidth(0.5f);
         }),
         "AB", 1},
        {"Code 39 with a negative ratio",
         configured<BcSymbologyEncoderCode39>([](auto& e) { e.setWideRatio(-3); }), "AB", 2},
        {"Code 93 with a lower-case letter", plain<BcSymbologyEncoderCode93>(), "Ab"},
        {"Code 93 with the start character", plain<BcSymbologyEncoderCode93>(), "A*"},
        {"Code 93 with a byte above 127", plain<BcSymbologyEncoderCode93>(), "\x80"},
        {"ITF of odd length", plain<BcSymbologyEncoderITF>(), "123", 2},
        {"ITF with a letter", plain<BcSymbologyEncoderITF>(), "12A4", 2},
        {"ITF at module width 1", plain<BcSymbologyEncoderITF>(), "1234", 1},
        {"MSI Plessey with a letter", msi(BcChecksumType::mod10), "12A4"},
        {"MSI Plessey with a checksum it has not", msi(BcChecksumType::mod43), "1234"},
        // "6" weighs 2: 12 leaves the remainder 1, whose check value 10 is no digit.
        {"MSI Plessey with a modulo-11 value of 10", msi(BcChecksumType::mod11), "6"},
        {"MSI Plessey mod1110 with a modulo-11 value of 10", msi(BcChecksumType::mod1110), "6"},
        {"module width 0", plain<BcSymbologyEncoderEAN8>(), "40063812", 0},
        {"module width -1", plain<BcSymbologyEncoderEAN8>(), "40063812", minusOne},
        {"quiet zone -1", plain<BcSymbologyEncoderEAN8>(), "40063812", 1, minusOne},
        {"a row beyond the limit", plain<BcSymbologyEncoderEAN8>(), "40063812", 1,
         BcISymbologyEncoder::kMaximumWaveformLength / 2},
    };
}

// Refused input draws nothing: run fails before touching the row, which stays empty.
TEST(SymbologyEncoderInput, RefusesWhatItCannotEncode) {
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        const auto encoder = refusal.make();
        EXPECT_FALSE(encode(*encoder, refusal.text, refusal.moduleWidth, refusal.quietZone));
        EXPECT_FALSE(encoder->hasValidInput());
        EXPECT_TRUE(encoder->waveform().empty());
    }
}

TEST(SymbologyEncoderInput, Code128OutsideItsCodeSetsHasNoValidParameters) {
    BcSymbologyEncoderCode128 encoder;
    encoder.setCodeSet(-1);
    EXPECT_FALSE(encode(encoder, "12"));
    EXPECT_FALSE(encoder.hasValidParameters());
}

// The checks of a refused text do not linger: the next valid text draws again.
TEST(SymbologyEncoderInput, RunsAgainAfterARefusal) {
    BcSymbologyEncoderEAN8 encoder;
    ASSERT_FALSE(encode(encoder, "1234"));
    ASSERT_TRUE(encode(encoder, "40063812"));
    EXPECT_EQ(encoder.waveform().size(), 67u);
}

// A pattern appends exactly the pixels it draws, also where ratio x width is
// fractional (a wide element then takes the product rounded up).
TEST(SymbologyEncoderPatterns, FractionalWideElementsAppendWhatTheyDraw) {
    Waveform<unsigned char> row;
    appendModuleRun(2, 1, row, 7);
    // "*": narrow, wide, narrow, narrow, wide, narrow, wide, narrow, narrow.
    BcSymbologyEncoderCode39::appendSymbolPattern(BcSymbologyEncoderCode39::kStartStopValue, 1, row, 2.5f);
    const std::vector<unsigned char> star = {0, 255, 255, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0};
    ASSERT_EQ(row.size(), 2 + star.size());
    EXPECT_EQ(std::vector<unsigned char>(row.begin() + 2, row.end()), star);

    Waveform<unsigned char> itf;
    BcSymbologyEncoderITF::appendStopPattern(1, itf, 2.5f);
    EXPECT_EQ(std::vector<unsigned char>(itf.begin(), itf.end()), (std::vector<unsigned char>{0, 0, 0, 255, 0}));
    BcSymbologyEncoderCode39::appendGap(1, itf, 1.5f);
    EXPECT_EQ(itf.size(), 6u);
}

// The pattern operations extend a row they do not own into one of their own.
TEST(SymbologyEncoderPatterns, AppendToABorrowedRow) {
    unsigned char bytes[] = {9, 9, 9};
    Waveform<unsigned char> row(bytes, 3);
    BcSymbologyEncoderEAN13UPCA::appendNormalGuard(2, row);
    EXPECT_TRUE(row.ownsData());
    EXPECT_EQ(std::vector<unsigned char>(row.begin(), row.end()),
              (std::vector<unsigned char>{9, 9, 9, 0, 0, 255, 255, 0, 0}));
    EXPECT_EQ(bytes[0], 9);
}

// Values outside a table append nothing instead of reading past it.
TEST(SymbologyEncoderPatterns, ValuesOutsideTheTablesAppendNothing) {
    Waveform<unsigned char> row;
    BcSymbologyEncoderCode128::appendSymbolPattern(107, 1, row);
    BcSymbologyEncoderCode128::appendSymbolPattern(-1, 1, row);
    BcSymbologyEncoderCode39::appendSymbolPattern(44, 1, row, 2);
    BcSymbologyEncoderCode93::appendSymbolPattern(48, 1, row);
    BcSymbologyEncoderEAN13UPCA::appendLeftDigit(20, 1, row);
    BcSymbologyEncoderEAN13UPCA::appendRightDigit(10, 1, row);
    BcSymbologyEncoderITF::appendDigitPair(1, -48, 1, row, 2);
    BcSymbologyEncoderMSIPlessey::appendDigit(10, 1, row);
    EXPECT_TRUE(row.empty());
    // An unknown code set starts with the symbol of value 0.
    BcSymbologyEncoderCode128::appendStartPattern(1, 7, row);
    EXPECT_EQ(barPixels(row), zintdump::modules("D98"));
}

} // namespace
