/*
 * Tests Reed-Solomon decoding against arithmetic and an encoder written separately here. encode()
 * builds a codeword with ReferenceField, a test damages it, and decoded() passes it to rsDecode
 * and returns the data. Later tests take their codewords from symbols drawn by zint and are
 * skipped where zint is not available. Blocks are stored with the highest power first, while
 * GfPolynomial starts at the constant term, so a block is reversed before syndromes or division.
 * The encoder's base and the decoder's Base argument must agree, as both name the exponent of the
 * first generator root.
 */
#include "readers/twod/GaloisField.h"
#include "readers/twod/QrBlockCorrector.h"
#include "readers/twod/ReedSolomon.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <set>

namespace {

using zxing::GfPolynomial;
using zxing::RsCorrection;
using zxing::RsDecodeFailure;
using zxing::RsDecodeResult;

// Field arithmetic by shift and reduce, independent of the decoder's tables.
struct ReferenceField {
    // The size is a power of two, and the polynomial includes its top bit, as 0x13 does for 16.
    // Reducing with it therefore also clears the bit that overflowed.
    uint32_t size;
    uint32_t polynomial;

    // Both factors must be below size. Since a is reduced after every doubling, one XOR is enough
    // each time. In the field of 16, 8 times 2 doubles 8 to 16, and 16 ^ 0x13 = 3.
    uint32_t multiply(uint32_t a, uint32_t b) const {
        uint32_t product = 0;
        for (; b != 0; b >>= 1) {
            if (b & 1u)
                product ^= a;
            a <<= 1;
            if (a >= size)
                a ^= polynomial;
        }
        return product;
    }
    // Plain repeated multiplication, slow but free of tables. An exponent of 0 gives 1.
    uint32_t power(uint32_t base, int exponent) const {
        uint32_t result = 1;
        for (int i = 0; i < exponent; ++i)
            result = multiply(result, base);
        return result;
    }
};

// Systematic encoder: data followed by the remainder of data * x^numEc divided by
// the generator with roots alpha^base .. alpha^(base + numEc - 1).
std::vector<uint32_t> encode(const ReferenceField& field, int base, const std::vector<uint32_t>& data, int numEc) {
    std::vector<uint32_t> generator{1}; // descending powers
    for (int i = 0; i < numEc; ++i) {
        // Each round multiplies the generator by (x + root), since subtraction is XOR in these
        // fields. With base 0 and two check symbols the roots are 1 and 2, and {1} grows to {1, 1}
        // and then to {1, 3, 2}.
        const uint32_t root = field.power(2, base + i);
        std::vector<uint32_t> next(generator.size() + 1, 0);
        for (size_t k = 0; k < generator.size(); ++k) {
            // In descending order, the product with x keeps its index and the product with the
            // root lands one place later.
            next[k] ^= generator[k];
            next[k + 1] ^= field.multiply(generator[k], root);
        }
        generator = next;
    }
    // As soon as there is data, numEc must be at least 1, because remainder[0] is read for every
    // symbol.
    std::vector<uint32_t> remainder(static_cast<size_t>(numEc), 0);
    for (const uint32_t symbol : data) {
        // One step of long division: feedback is the coefficient about to leave the remainder. The
        // generator's leading 1 cancels it exactly, so it is shifted out, and the loop applies
        // only the coefficients from index 1 on.
        const uint32_t feedback = symbol ^ remainder[0];
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (int k = 0; k < numEc; ++k)
            remainder[size_t(k)] ^= field.multiply(feedback, generator[size_t(k) + 1]);
    }
    std::vector<uint32_t> codeword = data;
    codeword.insert(codeword.end(), remainder.begin(), remainder.end());
    return codeword;
}

template <typename Field>
ReferenceField referenceOf(uint32_t polynomial) {
    return {Field::size, polynomial};
}

template <typename Field>
void checkTables(uint32_t polynomial) {
    const auto& exp = Field::expTable();
    const auto& log = Field::logTable();
    ASSERT_EQ(exp.size(), Field::size);
    // The table has one entry more than there are distinct powers, and the last one wraps round to
    // 1.
    EXPECT_EQ(exp.back(), 1u);
    // Zero has no logarithm, yet its entry reads 0 just like that of 1, so users of the table must
    // treat a zero operand separately.
    EXPECT_EQ(log[0], 0u);
    EXPECT_EQ(log[1], 0u);
    const ReferenceField reference{Field::size, polynomial};
    // The loop leaves out the last entry of exp, because it repeats 1 and log[1] is 0, not order.
    for (uint32_t i = 0; i < Field::order; ++i) {
        EXPECT_EQ(exp[i], reference.power(2, int(i))) << i;
        EXPECT_EQ(log[exp[i]], i);
    }
    EXPECT_EQ(Field::unitPolynomial(), GfPolynomial{1});
}

TEST(GaloisFieldTest, TablesOfEveryFieldAgreeWithShiftAndReduce) {
    checkTables<zxing::GaloisField16>(0x13);
    checkTables<zxing::GaloisField64>(0x43);
    checkTables<zxing::GaloisField256x12D>(0x12D);
    checkTables<zxing::GaloisField256x11D>(0x11D);
    checkTables<zxing::GaloisField1024>(0x409);
    checkTables<zxing::GaloisField4096>(0x1069);

    // Each entry is twice the one before, XORed with 0x13 once it reaches 16: 11 doubles to 22,
    // and 22 ^ 19 = 5.
    const GfPolynomial gf16{1, 2, 4, 8, 3, 6, 12, 11, 5, 10, 7, 14, 15, 13, 9, 1};
    EXPECT_EQ(zxing::GaloisField16::expTable(), gf16);
    // The eighth power is the first to overflow, so it shows the low byte of the polynomial: 0x100
    // ^ 0x12D = 0x2D. This tells the two fields of 256 apart.
    EXPECT_EQ(zxing::GaloisField256x12D::expTable()[8], 0x2Du);
    EXPECT_EQ(zxing::GaloisField256x11D::expTable()[8], 0x1Du);

    // This field counts modulo the prime 113 with 3 as its generator, so ordinary remainders take
    // the place of XOR: 81 * 3 = 243, and 243 - 226 = 17.
    const auto& gf113 = zxing::galoisField113();
    ASSERT_EQ(gf113.expTable.size(), 113u);
    EXPECT_EQ(GfPolynomial(gf113.expTable.begin(), gf113.expTable.begin() + 8),
              (GfPolynomial{1, 3, 9, 27, 81, 17, 51, 40}));
    EXPECT_EQ(gf113.expTable[112], 1u);
    for (uint32_t v = 1; v < 113; ++v)
        EXPECT_EQ(gf113.expTable[gf113.logTable[v]], v) << v;
}

// Gives the data without its check symbols, or an empty vector on failure. The count is written on
// success only, so after a failure the caller still sees its old value.
template <typename Field, int Base>
std::vector<uint32_t> decoded(const std::vector<uint32_t>& received, int numEc, const std::vector<uint32_t>& erasures,
                              int* count = nullptr) {
    const RsDecodeResult result = zxing::rsDecode<Field, Base>(received, uint32_t(numEc), erasures);
    const RsCorrection* correction = std::get_if<RsCorrection>(&result);
    if (!correction)
        return {};
    if (count)
        *count = correction->correctedCount;
    return correction->data;
}

// Every split 2v + r <= numEc of random errors and erasures is corrected, and
// beyond the capacity the decoder never hands back the data as if corrected.
template <typename Field, int Base>
void checkCorrection(uint32_t polynomial, int n, int numEc) {
    SCOPED_TRACE("field " + std::to_string(Field::size) + " n " + std::to_string(n));
    const ReferenceField reference{Field::size, polynomial};
    // The seed comes from the block's shape, so a failing case comes up again on the next run with
    // the same library.
    std::mt19937 random(uint32_t(n * 7919 + numEc));
    // Both ends are included, so every element of the field can be drawn, zero among them.
    std::uniform_int_distribution<uint32_t> symbol(0, Field::order);
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<uint32_t> data(static_cast<size_t>(n - numEc));
        for (uint32_t& s : data)
            s = symbol(random);
        const std::vector<uint32_t> codeword = encode(reference, Base, data, numEc);

        // Shuffling all positions and taking them from the front keeps the damaged places
        // distinct. The first ones become errors the decoder is not told about, and the rest are
        // also listed as erasures.
        auto damage = [&](int errors, int erasureCount, std::vector<uint32_t>& erasures) {
            std::vector<uint32_t> received = codeword;
            std::vector<uint32_t> positions(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                positions[size_t(i)] = uint32_t(i);
            std::shuffle(positions.begin(), positions.end(), random);
            for (int i = 0; i < errors + erasureCount; ++i) {
                const uint32_t at = positions[size_t(i)];
                // The mask lies between 1 and order, so the XOR is sure to change the symbol and,
                // with a size that is a power of two, stays inside the field.
                received[at] ^= 1u + symbol(random) % Field::order;
                if (i >= errors)
                    erasures.push_back(at);
            }
            return received;
        };

        // Starts at -1 so that a decoder call that leaves the count unset does not pass for zero
        // corrections.
        int count = -1;
        EXPECT_EQ((decoded<Field, Base>(codeword, numEc, {}, &count)), data);
        EXPECT_EQ(count, 0);
        for (int erasureCount = 0; erasureCount <= numEc; ++erasureCount) {
            // An error uses up two check symbols and an erasure one. With 5 check symbols and 2
            // erasures, (5 - 2) / 2 = 1 error still fits and one check symbol is left over.
            const int errors = (numEc - erasureCount) / 2;
            std::vector<uint32_t> erasures;
            const std::vector<uint32_t> received = damage(errors, erasureCount, erasures);
            EXPECT_EQ((decoded<Field, Base>(received, numEc, erasures, &count)), data)
                << errors << " errors, " << erasureCount << " erasures";
            EXPECT_EQ(count, errors + erasureCount);
        }
        std::vector<uint32_t> none;
        // One error beyond capacity, such as 4 with 6 check symbols. The decoder may give up or
        // land on another codeword, so neither outcome is demanded. The data fixes the whole
        // codeword, so the original data must not come back.
        const std::vector<uint32_t> tooMany = damage(numEc / 2 + 1, 0, none);
        EXPECT_NE((decoded<Field, Base>(tooMany, numEc, {})), data);
    }
}

TEST(ReedSolomonTest, CorrectsErrorsErasuresAndMixesInEveryField) {
    // Seven words with five check words is also the shape of the Aztec mode message decoded
    // further down. An odd number of check symbols leaves one unused when there are errors only.
    checkCorrection<zxing::GaloisField16, 1>(0x13, 7, 5);
    checkCorrection<zxing::GaloisField16, 1>(0x13, 15, 6);
    checkCorrection<zxing::GaloisField64, 1>(0x43, 63, 20);
    checkCorrection<zxing::GaloisField256x12D, 1>(0x12D, 255, 28);
    checkCorrection<zxing::GaloisField256x12D, 1>(0x12D, 30, 7);
    checkCorrection<zxing::GaloisField256x11D, 0>(0x11D, 26, 10);
    checkCorrection<zxing::GaloisField256x11D, 0>(0x11D, 255, 30);
    checkCorrection<zxing::GaloisField1024, 1>(0x409, 120, 24);
    checkCorrection<zxing::GaloisField4096, 1>(0x1069, 80, 16);
}

TEST(ReedSolomonTest, RejectsInvalidInputBeforeAnyWork) {
    using Qr = zxing::GaloisField256x11D;
    // Success becomes an empty optional, which tests as false and equals no failure code.
    auto failure = [](const RsDecodeResult& result) {
        const RsDecodeFailure* failed = std::get_if<RsDecodeFailure>(&result);
        return failed ? std::optional(*failed) : std::nullopt;
    };
    const std::vector<uint32_t> zeros(10, 0);
    // The zero block is a valid codeword, so each rejection here comes from the other arguments:
    // more check symbols than symbols, an erasure at index 10 of 10, three erasures for two check
    // symbols, and a repeated erasure. The calls after these hold a symbol equal to the field
    // size, one above the largest element.
    EXPECT_EQ(failure(zxing::rsDecode<Qr, 0>(zeros, 11, {})), RsDecodeFailure::InvalidInput);
    EXPECT_EQ(failure(zxing::rsDecode<Qr, 0>(zeros, 4, {10})), RsDecodeFailure::InvalidInput);
    EXPECT_EQ(failure(zxing::rsDecode<Qr, 0>(zeros, 2, {1, 2, 3})), RsDecodeFailure::InvalidInput);
    EXPECT_EQ(failure(zxing::rsDecode<Qr, 0>(zeros, 4, {3, 3})), RsDecodeFailure::InvalidInput);
    EXPECT_EQ(failure(zxing::rsDecode<Qr, 0>({1, 256, 0}, 1, {})), RsDecodeFailure::InvalidInput);
    EXPECT_EQ(failure(zxing::rsDecode<zxing::GaloisField16, 1>({16, 0}, 1, {})), RsDecodeFailure::InvalidInput);
    EXPECT_EQ(failure(zxing::rsDecode<zxing::GaloisField64, 1>({64, 0}, 1, {})), RsDecodeFailure::InvalidInput);

    // Longest blocks: q symbols pass, q + 1 do not.
    auto longest = [&]<typename Field>(Field) {
        // The powers of alpha repeat after order steps, so in a longer block two positions would
        // share a locator and could not be told apart. For the fields of 256 the limit is 255
        // symbols.
        EXPECT_FALSE(failure(zxing::rsDecode<Field, 1>(std::vector<uint32_t>(Field::order, 0), 4, {})));
        EXPECT_EQ(failure(zxing::rsDecode<Field, 1>(std::vector<uint32_t>(Field::size, 0), 4, {})),
                  RsDecodeFailure::InvalidInput)
            << Field::size;
    };
    // The argument only carries its type, from which the lambda deduces Field.
    longest(zxing::GaloisField16{});
    longest(zxing::GaloisField64{});
    longest(zxing::GaloisField256x12D{});
    longest(zxing::GaloisField1024{});
    longest(zxing::GaloisField4096{});

    // Degenerate blocks.
    EXPECT_EQ((decoded<Qr, 0>(std::vector<uint32_t>(5, 0), 5, {})), std::vector<uint32_t>{});
    EXPECT_FALSE(failure(zxing::rsDecode<Qr, 0>({}, 0, {})));
    // Without check symbols there is nothing to correct with, so the whole block comes back as
    // data.
    EXPECT_EQ((decoded<Qr, 0>({7, 8, 9}, 0, {})), (std::vector<uint32_t>{7, 8, 9}));
}

TEST(ReedSolomonTest, CheckSymbolErrorsAndRightErasuresCountButKeepTheData) {
    using Qr = zxing::GaloisField256x11D;
    const ReferenceField reference{256, 0x11D};
    const std::vector<uint32_t> data{0x40, 0x11, 0x20, 0xEC};
    std::vector<uint32_t> codeword = encode(reference, 0, data, 6);
    std::vector<uint32_t> damaged = codeword;
    // Index 8 is the fifth of the six check symbols, since the data takes indices 0 to 3. The data
    // was never wrong, yet the count is 1 because it covers the whole block.
    damaged[8] ^= 0x55;
    int count = 0;
    EXPECT_EQ((decoded<Qr, 0>(damaged, 6, {}, &count)), data);
    EXPECT_EQ(count, 1);
    // Both erased places hold their right values and are counted all the same, so the count is not
    // the number of symbols that changed.
    EXPECT_EQ((decoded<Qr, 0>(codeword, 6, {0, 5}, &count)), data);
    EXPECT_EQ(count, 2);

    // With roots from alpha^0 the first syndrome is the XOR of the symbols; from alpha^1
    // it is the block's value at alpha.
    damaged = codeword;
    damaged[1] ^= 0x0F;
    // The last symbol of a block is the constant term, hence the reverse iterators.
    GfPolynomial ascending(damaged.rbegin(), damaged.rend());
    uint32_t parity = 0;
    for (const uint32_t s : damaged)
        parity ^= s;
    EXPECT_EQ((zxing::rsSyndromes<Qr, 0>(ascending, 6)[0]), parity);
    EXPECT_EQ((zxing::rsSyndromes<Qr, 1>(ascending, 6)[0]), zxing::gfPolyEvaluate<Qr>(ascending, 2));
}

TEST(ReedSolomonTest, PolynomialDivision) {
    using Qr = zxing::GaloisField256x11D;
    // x^2 + 1 divided by x + 1 gives x + 1, because the two middle terms cancel when it is
    // squared. The remainder keeps the dividend's length and is padded with zeros, which the check
    // at the end of this test relies on.
    const zxing::GfDivision division = zxing::gfPolyDivide<Qr>({1, 0, 1}, {1, 1});
    EXPECT_EQ(division.quotient, (GfPolynomial{1, 1}));
    EXPECT_EQ(division.remainder, (GfPolynomial{0, 0, 0}));

    // A codeword of the test encoder leaves no remainder by the generator it was made with.
    const ReferenceField reference{256, 0x11D};
    const std::vector<uint32_t> codeword = encode(reference, 0, {3, 1, 4, 1, 5}, 2);
    // The divisor is (x + 1)(x + 2), with the roots alpha^0 and alpha^1 that the encoder uses for
    // base 0 and two check symbols.
    const zxing::GfDivision exact =
        zxing::gfPolyDivide<Qr>(GfPolynomial(codeword.rbegin(), codeword.rend()),
                                zxing::gfPolyMultiply<Qr>({1, 1}, {reference.power(2, 1), 1}));
    EXPECT_EQ(exact.remainder, GfPolynomial(codeword.size(), 0));
}

// Codeword places of a single-region Data Matrix symbol (ISO/IEC 16022 placement):
// for every module of the nrow x ncol mapping matrix, 8 * codeword + bit (bit 0 the
// most significant), or -1 for the fixed pattern of the bottom-right corner.
class DataMatrixPlacement {
public:
    // Walks the matrix in diagonal sweeps, up to the right and then down to the left, and numbers
    // the codewords in the order they are met. Corner shapes are tried before each pair of sweeps.
    // Changing the order of these steps would renumber the codewords. An 8 x 8 matrix ends with 8
    // codewords.
    DataMatrixPlacement(int nrow, int ncol) : nrow_(nrow), ncol_(ncol), places_(size_t(nrow * ncol), unset) {
        int row = 4, col = 0, codeword = 0;
        do {
            if (row == nrow && col == 0)
                corner({{nrow - 1, 0}, {nrow - 1, 1}, {nrow - 1, 2}, {0, ncol - 2}, {0, ncol - 1}, {1, ncol - 1},
                        {2, ncol - 1}, {3, ncol - 1}}, codeword++);
            if (row == nrow - 2 && col == 0 && ncol % 4 != 0)
                corner({{nrow - 3, 0}, {nrow - 2, 0}, {nrow - 1, 0}, {0, ncol - 4}, {0, ncol - 3}, {0, ncol - 2},
                        {0, ncol - 1}, {1, ncol - 1}}, codeword++);
            if (row == nrow - 2 && col == 0 && ncol % 8 == 4)
                corner({{nrow - 3, 0}, {nrow - 2, 0}, {nrow - 1, 0}, {0, ncol - 2}, {0, ncol - 1}, {1, ncol - 1},
                        {2, ncol - 1}, {3, ncol - 1}}, codeword++);
            if (row == nrow + 4 && col == 2 && ncol % 8 == 0)
                corner({{nrow - 1, 0}, {nrow - 1, ncol - 1}, {0, ncol - 3}, {0, ncol - 2}, {0, ncol - 1},
                        {1, ncol - 3}, {1, ncol - 2}, {1, ncol - 1}}, codeword++);
            do {
                // The bounds must be tested first, because at() has no check and the sweeps run
                // outside the matrix. A module that already belongs to a codeword is passed over
                // without using up a number.
                if (row < nrow && col >= 0 && at(row, col) == unset)
                    utah(row, col, codeword++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < ncol && at(row, col) == unset)
                    utah(row, col, codeword++);
                row += 2;
                col -= 2;
            } while (row < nrow && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow || col < ncol);
        codewords = codeword;
    }

    // The codewords of a symbol whose mapping matrix sits inside a one-module border.
    std::vector<uint32_t> read(const zxing::BitMatrix& symbol) const {
        std::vector<uint32_t> values(size_t(codewords), 0);
        for (int row = 0; row < nrow_; ++row)
            for (int col = 0; col < ncol_; ++col) {
                // A place of 13 means codeword 1, bit 5, whose mask is 0x80 >> 5 = 0x04. Modules
                // that no codeword claims stay negative and are ignored, in a 10 x 10 matrix 100 -
                // 12 * 8 = 4 of them.
                const int place = places_[size_t(row * ncol_ + col)];
                if (place >= 0 && symbol.get(col + 1, row + 1))
                    values[size_t(place / 8)] |= 0x80u >> (place % 8);
            }
        return values;
    }

    int codewords = 0;

private:
    static constexpr int unset = -2;

    int& at(int row, int col) { return places_[size_t(row * ncol_ + col)]; }

    void module(int row, int col, int codeword, int bit) {
        // A module above the top edge re-enters at the bottom with its column shifted, by 4 - (14
        // % 8) = -2 for 10 rows and not at all for 8. Rows are wrapped first because that shift
        // can lower the column, and the second test then still sees it.
        if (row < 0) {
            row += nrow_;
            col += 4 - ((nrow_ + 4) % 8);
        }
        if (col < 0) {
            col += ncol_;
            row += 4 - ((ncol_ + 4) % 8);
        }
        at(row, col) = 8 * codeword + bit;
    }
    void utah(int row, int col, int codeword) {
        // The anchor is the shape's bottom-right module and holds the last bit. The shape has two
        // modules in its top row and three in each of the two rows below.
        const int offsets[8][2] = {{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}};
        for (int bit = 0; bit < 8; ++bit)
            module(row + offsets[bit][0], col + offsets[bit][1], codeword, bit);
    }
    // The order of the list is the order of the bits, first module most significant, so reordering
    // a corner's list would scramble its codeword.
    void corner(std::initializer_list<std::pair<int, int>> modules, int codeword) {
        int bit = 0;
        for (const auto& [row, col] : modules)
            module(row, col, codeword, bit++);
    }

    int nrow_;
    int ncol_;
    std::vector<int> places_;
};

TEST(ReedSolomonTest, CorrectsBlocksOfRealDataMatrixSymbols) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    using DataMatrixField = zxing::GaloisField256x12D;
    struct Case {
        int version, size, dataCodewords, checkCodewords;
    };
    std::mt19937 random(3);
    for (const Case& c : {Case{1, 10, 3, 5}, Case{2, 12, 5, 7}, Case{4, 16, 12, 12}}) {
        SCOPED_TRACE(c.size);
        const zxing::Ref<zxing::BitMatrix> symbol = twodtest::zintMatrix("-b 71 --vers=" + std::to_string(c.version) + " -d 12");
        ASSERT_EQ(symbol->getWidth(), c.size);
        // Taking 2 from the size removes the one-module border on each side, so a 10 x 10 symbol
        // has an 8 x 8 mapping matrix.
        const DataMatrixPlacement placement(c.size - 2, c.size - 2);
        ASSERT_EQ(placement.codewords, c.dataCodewords + c.checkCodewords);
        const std::vector<uint32_t> block = placement.read(*symbol);
        // The digit pair 12 is codeword 130 + 12, then the pad 129.
        EXPECT_EQ(block[0], 142u);
        EXPECT_EQ(block[1], 129u);

        const GfPolynomial ascending(block.rbegin(), block.rend());
        // Zero syndromes on the undamaged block confirm the field, the first root and the
        // placement together, before any correction is tried.
        for (const uint32_t syndrome : zxing::rsSyndromes<DataMatrixField, 1>(ascending, uint32_t(c.checkCodewords)))
            EXPECT_EQ(syndrome, 0u) << "roots from alpha^1 over 0x12D";
        const std::vector<uint32_t> data(block.begin(), block.begin() + c.dataCodewords);
        // Without erasures, half the check symbols is the limit: 2, 3 and 6 errors for the three
        // sizes.
        for (int errors = 1; errors <= c.checkCodewords / 2; ++errors) {
            std::vector<uint32_t> damaged = block;
            std::vector<size_t> positions(block.size());
            std::iota(positions.begin(), positions.end(), 0);
            std::shuffle(positions.begin(), positions.end(), random);
            for (int i = 0; i < errors; ++i)
                damaged[positions[size_t(i)]] ^= 0x5Au;
            EXPECT_EQ((decoded<DataMatrixField, 1>(damaged, c.checkCodewords, {})), data) << errors;
        }
    }
}

// The mode message of a compact Aztec symbol: seven 4-bit words on the ring five
// modules from the centre, clockwise from the top-left, seven modules a side.
std::vector<uint32_t> compactAztecModeMessage(const zxing::BitMatrix& symbol) {
    // The symbol's width is odd, so the halved width is the index of the centre module. A width of
    // 19 gives 9, and the ring then lies on rows and columns 4 and 14.
    const int c = symbol.getWidth() / 2;
    std::vector<bool> bits;
    for (int x = c - 3; x <= c + 3; ++x)
        bits.push_back(symbol.get(x, c - 5));
    for (int y = c - 3; y <= c + 3; ++y)
        bits.push_back(symbol.get(c + 5, y));
    // The bottom and left sides are read backwards to keep going clockwise. Reading them forwards
    // would reverse the bits of half the message.
    for (int x = c + 3; x >= c - 3; --x)
        bits.push_back(symbol.get(x, c + 5));
    for (int y = c + 3; y >= c - 3; --y)
        bits.push_back(symbol.get(c - 5, y));
    // Every four bits fill one word, the first of them most significant: 0, 1, 1, 0 gives 6.
    std::vector<uint32_t> words(7, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        words[i / 4] = (words[i / 4] << 1) | uint32_t(bits[i]);
    return words;
}

TEST(ReedSolomonTest, CorrectsModeMessagesOfRealAztecSymbols) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    using ModeField = zxing::GaloisField16;
    for (const int layers : {2, 3, 4}) {
        SCOPED_TRACE(layers);
        const zxing::Ref<zxing::BitMatrix> symbol =
            twodtest::zintMatrix("-b 92 --vers=" + std::to_string(layers) + " -d \"KV 2D CORE\"");
        const std::vector<uint32_t> words = compactAztecModeMessage(*symbol);
        // Two data words: layers - 1 in the top two bits.
        EXPECT_EQ(int(words[0] >> 2) + 1, layers);
        const GfPolynomial ascending(words.rbegin(), words.rend());
        for (const uint32_t syndrome : zxing::rsSyndromes<ModeField, 1>(ascending, 5))
            EXPECT_EQ(syndrome, 0u) << "roots from alpha^1 over 0x13";
        // Two wrong words are the most that five check words can repair. Stepping by 3 modulo 7
        // never returns to the same word, so the two are distinct, and over the rounds each data
        // and check word is hit.
        for (size_t first = 0; first < words.size(); ++first) {
            std::vector<uint32_t> damaged = words;
            damaged[first] ^= 0x9u;
            damaged[(first + 3) % words.size()] ^= 0x6u;
            EXPECT_EQ((decoded<ModeField, 1>(damaged, 5, {})), (std::vector<uint32_t>{words[0], words[1]})) << first;
        }
    }
}

} // namespace
