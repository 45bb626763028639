/*
 * Drives the decoder base class through a stub whose decode() builds a barcode, builds nothing or
 * throws. A test sets symbol values, calls run(), then looks at barcode() and
 * hasValidParameters(), whose answers depend on the last run. The stub's public flags choose the
 * outcome and can change between runs of one decoder.
 */
#include "engine/BcIBarcode.h"
#include "symbologies/checksums/BcChecksumMod10.h"
#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Makes a barcode of the mapped digits when told to, and throws when told to.
class DigitDecoder : public BcISymbologyDecoder {
public:
    DigitDecoder() : BcISymbologyDecoder("0123456789") {}

    bool succeed = true;
    bool throwInstead = false;

private:
    class Mod10Barcode : public BcIBarcode {
    public:
        Mod10Barcode(std::string data, std::vector<int32_t> values)
            : BcIBarcode(BcSymbology::code25, std::move(data), std::move(values)) {
            setChecksum(std::make_shared<BcChecksumMod10>());
        }
    };

    bool decode() override {
        if (throwInstead)
            throw std::runtime_error("decoder failure");
        if (succeed)
            setBarcode(std::make_shared<Mod10Barcode>(*mapSymbolsToText(symbolValues()), symbolValues()));
        return true;
    }
};

TEST(SymbologyDecoder, MapSymbolsToTextSkipsValuesOutsideTheTable) {
    const DigitDecoder decoder;
    EXPECT_EQ(decoder.mapSymbolsToText(std::vector<int32_t>{1, 99, 2}), "12");
    // -1 and 10 lie just outside the ten-character table, whose indexes run from 0 to 9.
    EXPECT_EQ(decoder.mapSymbolsToText(std::vector<int32_t>{-1, 0, 9, 10}), "09");
    EXPECT_EQ(decoder.mapSymbolsToText({}), "");
}

TEST(SymbologyDecoder, EveryRunStartsWithoutTheLastBarcode) {
    DigitDecoder decoder;
    EXPECT_TRUE(decoder.hasValidParameters()) << "no barcode yet";

    decoder.setSymbolValues({1, 2, 3, 6}); // check digit of 123 under mod 10 with 3, 1 weights is 6
    ASSERT_TRUE(decoder.run());
    ASSERT_NE(decoder.barcode(), nullptr);
    EXPECT_EQ(decoder.barcode()->data(), "1236");
    EXPECT_TRUE(decoder.hasValidParameters());
    const std::shared_ptr<BcIBarcode> kept = decoder.barcode();

    decoder.succeed = false;
    // With succeed off, decode() leaves the barcode alone and still returns true, so the null
    // below can only come from run() clearing the earlier one.
    EXPECT_TRUE(decoder.run());
    EXPECT_EQ(decoder.barcode(), nullptr);
    EXPECT_EQ(kept->data(), "1236") << "the caller's reference outlives the next run";
}

TEST(SymbologyDecoder, ValidParametersFollowTheBarcodesChecksum) {
    DigitDecoder decoder;
    // 123 weighs 1 * 3 + 2 * 1 + 3 * 3 = 14, which needs the check digit 6; with 5 the barcode is
    // still delivered, but its parameters are not valid.
    decoder.setSymbolValues({1, 2, 3, 5});
    ASSERT_TRUE(decoder.run());
    ASSERT_NE(decoder.barcode(), nullptr);
    EXPECT_FALSE(decoder.hasValidParameters());
}

TEST(SymbologyDecoder, AThrowingDecodeIsARejection) {
    DigitDecoder decoder;
    decoder.setSymbolValues({1, 2, 3, 6});
    ASSERT_TRUE(decoder.run());
    decoder.throwInstead = true;
    // The exception does not leave run(), which still returns true; the rejection shows only as a
    // null barcode.
    EXPECT_TRUE(decoder.run());
    EXPECT_EQ(decoder.barcode(), nullptr);
}

} // namespace
