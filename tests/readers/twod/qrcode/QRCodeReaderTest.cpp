#include "QrTestSymbols.h"

#include "readers/twod/qrcode/QRCodeReader.h"

#include <gtest/gtest.h>

using zxing::ArrayRef;
using zxing::BitMatrix;
using zxing::DetectorResult;
using zxing::Ref;
using zxing::Result;
using zxing::ResultPoint;
using zxing::qrcode::QRCodeReader;

namespace {

// Stand-in detector: the image is the module matrix itself, reported with its four corners. It
// records the flags it was given.
struct StandInDetector {
    // When false, the detector returns a null reference, as if the image held no symbol.
    bool found = true;
    int pointsValid = 1;
    // The call operator is const, so the flags leave through pointers to variables of the test,
    // which must outlive the decode call. Null means the flag is not recorded.
    bool* sawQr = nullptr;
    bool* sawMicro = nullptr;

    Ref<DetectorResult> operator()(const BitMatrix& image, bool qrEnabled, bool microQrEnabled,
                                   bool& isMicroQr) const {
        if (sawQr)
            *sawQr = qrEnabled;
        if (sawMicro)
            *sawMicro = microQrEnabled;
        if (!found)
            return {};
        // The smallest QR symbol is 21 modules wide and Micro QR symbols are 11 to 17 wide, so the
        // width alone tells the kind.
        isMicroQr = image.getWidth() < 21;
        const float side = float(image.getWidth());
        // The order is bottom-left, top-left, top-right, bottom-right, in module units; kCorners21
        // repeats it for a 21-module symbol and must change along with it.
        ArrayRef<Ref<ResultPoint>> points(4);
        points[0] = new ResultPoint(0.0f, side);
        points[1] = new ResultPoint(0.0f, 0.0f);
        points[2] = new ResultPoint(side, 0.0f);
        points[3] = new ResultPoint(side, side);
        // The image is borrowed for the call, so the result gets a clone of its own.
        return Ref<DetectorResult>(new DetectorResult(image.clone(), points, pointsValid));
    }
};

const std::vector<KbVector2<float>> kCorners21 = {{0, 21}, {0, 0}, {21, 0}, {21, 21}};

// Swaps x and y of each set bit while keeping the dimensions, so the input must be square.
Ref<BitMatrix> transposed(const BitMatrix& bits) {
    Ref<BitMatrix> copy(new BitMatrix(bits.getWidth(), bits.getHeight()));
    for (int y = 0; y < bits.getHeight(); ++y)
        for (int x = 0; x < bits.getWidth(); ++x)
            if (bits.get(x, y))
                copy->set(y, x);
    return copy;
}

// Skipping in SetUp keeps the test body from running, so without zint even the tests that draw no
// symbol are skipped.
class QRCodeReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qrtest::hasCommand("zint"))
            GTEST_SKIP() << "zint is not installed";
    }
};

} // namespace

TEST_F(QRCodeReaderTest, DecodedSymbolsCarryTextBytesFormatAndPoints) {
    QRCodeReader reader{StandInDetector{}};
    const Ref<BitMatrix> qr = qrtest::zintSymbol("-b QRCODE --vers=1 --secure=1", "reader");
    const Ref<Result> result = reader.decode(*qr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getText()->getText(), "reader");
    EXPECT_EQ(result->getFormat(), Result::qrCodeFormat);
    EXPECT_EQ(result->getRawBytes().size(), 19); // version 1-L data codewords
    EXPECT_FALSE(result->isLocatedOnly());
    EXPECT_EQ(result->getPoints(), kCorners21);

    // A mirrored symbol reads exactly like the straight one.
    const Ref<Result> mirrored = reader.decode(*transposed(*qr));
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->getText()->getText(), "reader");
    EXPECT_EQ(mirrored->getRawBytes()->values(), result->getRawBytes()->values());
    EXPECT_EQ(mirrored->getFormat(), Result::qrCodeFormat);

    reader.microQrEnabled = true;
    const Ref<Result> micro = reader.decode(*qrtest::zintSymbol("-b MICROQR --vers=3", "MICRO"));
    ASSERT_TRUE(micro);
    EXPECT_EQ(micro->getText()->getText(), "MICRO");
    EXPECT_EQ(micro->getFormat(), Result::microQrFormat);
}

TEST_F(QRCodeReaderTest, UndecodedSymbolsGiveTheirLocationOnly) {
    // The detector succeeds on a blank matrix but there is nothing to decode, so the result keeps
    // the corners and has null text and no raw bytes.
    const BitMatrix blank(21, 21);
    const Ref<Result> located = QRCodeReader{StandInDetector{}}.decode(blank);
    ASSERT_TRUE(located);
    EXPECT_TRUE(located->isLocatedOnly());
    EXPECT_EQ(located->getFormat(), Result::locatedOnlyFormat);
    EXPECT_FALSE(located->getText());
    EXPECT_EQ(located->getRawBytes().size(), 0);
    EXPECT_EQ(located->getPoints(), kCorners21);

    StandInDetector unlocated;
    // Without valid points there is no location to report either, so the undecoded symbol gives no
    // result at all.
    unlocated.pointsValid = 0;
    EXPECT_FALSE(QRCodeReader{unlocated}.decode(blank));
    StandInDetector nothing;
    nothing.found = false;
    EXPECT_FALSE(QRCodeReader{nothing}.decode(*qrtest::zintSymbol("-b QRCODE", "x")));
}

TEST_F(QRCodeReaderTest, PassesBothEnableFlagsToTheDetector) {
    for (const auto& [qr, micro] : {std::pair{true, false}, {false, true}, {true, true}}) {
        // Starting from the opposite value makes the check fail if the detector is never called. A
        // later call overwrites what an earlier one recorded, so the checks see the flags of the
        // last call.
        bool sawQr = !qr;
        bool sawMicro = !micro;
        StandInDetector detector;
        detector.sawQr = &sawQr;
        detector.sawMicro = &sawMicro;
        QRCodeReader reader{detector};
        reader.qrEnabled = qr;
        reader.microQrEnabled = micro;
        reader.decode(BitMatrix(21, 21));
        EXPECT_EQ(sawQr, qr);
        EXPECT_EQ(sawMicro, micro);
    }
}

// A QR symbol whose finder passed for a Micro QR symbol that does not decode is still read as
// QR, when QR is enabled; with QR off only the Micro QR location remains.
TEST_F(QRCodeReaderTest, AnUndecodedMicroQrLeavesTheQrDetectionItsTurn) {
    const Ref<BitMatrix> qr = qrtest::zintSymbol("-b QRCODE --vers=1 --secure=1", "reader");
    // While Micro QR is enabled this reports a blank 11x11 Micro QR symbol, which cannot decode.
    // The real symbol appears only on a call with Micro QR off and QR on, so the reader must
    // detect a second time to read it.
    const auto detector = [](const BitMatrix& image, bool qrEnabled, bool microQrEnabled, bool& isMicroQr) {
        StandInDetector standIn;
        if (!microQrEnabled)
            return qrEnabled ? standIn(image, true, false, isMicroQr) : Ref<DetectorResult>();
        return standIn(BitMatrix(11, 11), qrEnabled, true, isMicroQr);
    };
    QRCodeReader reader{detector};
    reader.microQrEnabled = true;
    const Ref<Result> read = reader.decode(*qr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getFormat(), Result::qrCodeFormat);
    EXPECT_EQ(read->getText()->getText(), "reader");
    // Corners of the 21-module symbol show that the points come from the second detection, not
    // from the 11-module one.
    EXPECT_EQ(read->getPoints(), kCorners21);

    reader.qrEnabled = false;
    const Ref<Result> microOnly = reader.decode(*qr);
    ASSERT_TRUE(microOnly);
    EXPECT_TRUE(microOnly->isLocatedOnly());
}

// A symbol whose first sampling does not decode is decoded from the first of the other
// samplings that does, QR and Micro QR alike, each sampled again as its own kind.
TEST_F(QRCodeReaderTest, UndecodedSymbolsTryTheOtherSamplingsInTurn) {
    struct Symbol {
        Ref<BitMatrix> modules;
        const char* text;
        bool micro;
    };
    // An M1 symbol holds digits only, five at most, hence the numeric text.
    const Symbol symbols[] = {{qrtest::zintSymbol("-b MICROQR --vers=1", "12345"), "12345", true},
                              {qrtest::zintSymbol("-b QRCODE --vers=1 --secure=1", "reader"), "reader", false}};
    for (const Symbol& symbol : symbols) {
        // Beyond what error correction mends: the finders' centres and a run of data modules.
        Ref<BitMatrix> spoiled = symbol.modules->clone();
        // The damage runs from the bottom-left to the top-right corner. That diagonal maps onto
        // itself when the matrix is transposed, so a mirrored try meets the same damage.
        for (int k = 0; k < spoiled->getWidth(); ++k)
            spoiled->flip(k, spoiled->getWidth() - 1 - k);
        std::vector<bool> sawMicro;
        // Builds a resampler that returns the given matrices and logs the kind it was asked for.
        // The inner lambda holds its own copy of the list but refers to sawMicro, which therefore
        // has to outlive the reader.
        const auto resample = [&sawMicro](const std::vector<Ref<BitMatrix>>& matrices) {
            return [&sawMicro, matrices](const DetectorResult&, bool isMicroQr) {
                sawMicro.push_back(isMicroQr);
                return matrices;
            };
        };
        struct Case {
            std::vector<Ref<BitMatrix>> matrices;
            bool decoded;
        };
        // The cases are a bad sampling followed by a good one, a bad one alone, and no samplings;
        // the last two must fall back to the location.
        for (const Case& c : {Case{{spoiled, symbol.modules}, true}, Case{{spoiled}, false}, Case{{}, false}}) {
            sawMicro.clear();
            QRCodeReader reader{StandInDetector{}, resample(c.matrices)};
            reader.qrEnabled = !symbol.micro;
            reader.microQrEnabled = symbol.micro;
            const Ref<Result> result = reader.decode(*spoiled);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->isLocatedOnly(), !c.decoded) << symbol.text << " " << c.matrices.size();
            if (c.decoded) {
                EXPECT_EQ(result->getText()->getText(), symbol.text);
                EXPECT_EQ(result->getFormat(), symbol.micro ? Result::microQrFormat : Result::qrCodeFormat);
            }
            // The braces make a vector of one element, not of a given size, so this also demands
            // that the resampler was called exactly once.
            EXPECT_EQ(sawMicro, std::vector<bool>{symbol.micro}) << symbol.text;
        }
    }
}
