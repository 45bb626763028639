/*
 * Checks how the reader linkers turn a decoded zxing Result into an engine barcode: symbology,
 * data bytes, GS1 flag, symbol values and the character sets of the pieces. The results are built
 * by hand through resultOf(), so no image is decoded. A linker is made from a symbology manager,
 * and the extension that strips a leading FNC1 is set on that manager before the linker is
 * constructed.
 */
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcIBarcode.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/twod/Result.h"
#include "readers/twod/aztec/BcZXingAztecReaderLinker.h"
#include "readers/twod/datamatrix/BcZXingDatamatrixReaderLinker.h"
#include "readers/twod/maxicode/BcZXingMaxiCodeReaderLinker.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length travels with the pointer, so raw bytes that contain zeros arrive whole.
zxing::Ref<zxing::Result> resultOf(const zxing::Ref<zxing::String>& text, const std::vector<char>& raw, int format) {
    return zxing::Ref<zxing::Result>(
        new zxing::Result(text, zxing::ArrayRef<char>(raw.data(), int(raw.size())), format, {}));
}

zxing::Ref<zxing::Result> resultOf(const std::string& text, const std::vector<char>& raw, int format) {
    return resultOf(zxing::Ref<zxing::String>(new zxing::String(text)), raw, format);
}

// GS1 data is told by the text, where the decoder writes FNC1 in first position as the group
// separator, not by the first codeword: an ECI may come before the FNC1, and FNC1 written out
// for debugging is no separator.
TEST(ReaderLinkers, DataMatrixIsGs1WhenItsTextOpensWithAGroupSeparator) {
    // The literal is split after \x1D because a hex escape swallows every hex digit that follows,
    // and the leading 0 of the number would become part of it.
    const std::string gs1 = "\x1D" "0109501101530003";
    struct Case {
        const char* name;
        std::string text;
        std::vector<char> raw;
        bool strip;
        std::string data;
        bool isGs1;
    };
    // The text alone decides: the fourth row has 241 and 4 ahead of 232 and is GS1, while the
    // fifth starts with 232 and is not. Stripping removes one byte, unless that byte is the whole
    // text.
    const std::vector<Case> cases = {
        {"GS1", gs1, {char(232)}, false, gs1, true},
        {"GS1, separator stripped", gs1, {char(232)}, true, gs1.substr(1), true},
        {"a lone separator stays", "\x1D", {char(232)}, true, "\x1D", true},
        {"an ECI before FNC1", gs1, {char(241), 4, char(232)}, false, gs1, true},
        {"FNC1 written out", "{FNC1}0109501101530003", {char(232)}, true, "{FNC1}0109501101530003", false},
        {"a separator inside", "AB\x1D" "C", {66, 67, 30, 68}, true, "AB\x1D" "C", false},
        {"no text", "", {}, true, "", false},
    };
    for (const Case& c : cases) {
        // A new manager for each row keeps one row's strip setting from reaching the next.
        BcActiveSymbologyManager manager;
        manager.findSymbologySettings(BcSymbology::dataMatrix)->setExtensionEnabled(kExtensionStripLeadingFnc1, c.strip);
        BcZXingDatamatrixReaderLinker linker(manager);
        const auto barcode = linker.makeBarcode(resultOf(c.text, c.raw, zxing::Result::dataMatrixFormat));
        ASSERT_TRUE(barcode) << c.name;
        EXPECT_EQ(barcode->symbology(), BcSymbology::dataMatrix) << c.name;
        EXPECT_EQ(barcode->data(), c.data) << c.name;
        EXPECT_EQ(barcode->isGs1DataCarrier(), c.isGs1) << c.name;
        EXPECT_TRUE(barcode->symbolValues().empty()) << c.name;
    }
}

// Stripping the separator of GS1 data moves the character sets of the pieces with their bytes.
TEST(ReaderLinkers, DataMatrixKeepsTheSetsOfItsPiecesWhenTheSeparatorGoes) {
    BcActiveSymbologyManager manager;
    manager.findSymbologySettings(BcSymbology::dataMatrix)->setExtensionEnabled(kExtensionStripLeadingFnc1, true);
    // The pieces cover bytes 0 to 2 and 2 to 3 of the text. Once the separator is gone they have
    // to cover 0 to 1 and 1 to 2, so the first piece shrinks and the second one only moves.
    zxing::EncodedTextBuilder text(8);
    text.appendWithEncoding("\x1D" "A", "ISO8859-1");
    text.appendWithEncoding("\xB6", "ISO8859_5");
    BcZXingDatamatrixReaderLinker linker(manager);
    const auto barcode = linker.makeBarcode(resultOf(text.build(), {char(232)}, zxing::Result::dataMatrixFormat));
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->data(), "A\xB6");
    ASSERT_EQ(barcode->dataEncodings().size(), 2u);
    EXPECT_EQ(barcode->dataEncodings()[0].charset, "ISO8859-1");
    EXPECT_EQ(barcode->dataEncodings()[0].end, 1u);
    EXPECT_EQ(barcode->dataEncodings()[1].charset, "ISO8859_5");
    EXPECT_EQ(barcode->dataEncodings()[1].start, 1u);
    EXPECT_TRUE(barcode->encodingsCoverData());
}

TEST(ReaderLinkers, AztecAndMaxiCodeCarryTheirRawBytesAsSymbolValues) {
    const BcActiveSymbologyManager manager;
    // Where char is signed, the last two bytes are negative. The expected 128 and 255 require each
    // byte to be widened as unsigned, and the zero shows that the bytes are not read as a
    // terminated string.
    const std::vector<char> raw = {0x41, 0, char(0x80), char(0xFF)};
    const std::vector<int32_t> values = {65, 0, 128, 255};

    zxing::EncodedTextBuilder text(4);
    text.appendWithEncoding("Gr\xFC", "ISO8859-1");
    BcZXingAztecReaderLinker aztec(manager);
    const auto aztecCode = aztec.makeBarcode(resultOf(text.build(), raw, zxing::Result::aztecFormat));
    ASSERT_TRUE(aztecCode);
    EXPECT_EQ(aztecCode->symbology(), BcSymbology::aztec);
    EXPECT_EQ(aztecCode->data(), "Gr\xFC");
    EXPECT_EQ(aztecCode->symbolValues(), values);
    ASSERT_EQ(aztecCode->dataEncodings().size(), 1u);
    EXPECT_EQ(aztecCode->dataEncodings()[0].charset, "ISO8859-1");

    BcZXingMaxiCodeReaderLinker maxiCode(manager);
    const auto maxiCodeCode = maxiCode.makeBarcode(resultOf("KORVANE", raw, zxing::Result::maxiCodeFormat));
    ASSERT_TRUE(maxiCodeCode);
    EXPECT_EQ(maxiCodeCode->symbology(), BcSymbology::maxicode);
    EXPECT_EQ(maxiCodeCode->data(), "KORVANE");
    EXPECT_EQ(maxiCodeCode->symbolValues(), values);
}

} // namespace
