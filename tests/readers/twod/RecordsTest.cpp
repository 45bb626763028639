/*
 * Pins down the small value types that the two-dimensional readers work with: counted references
 * and arrays, the character set table, strings, decoder and detector results, and exceptions. The
 * tests build the objects directly and check defaults, bounds and sharing. Much of it turns on the
 * difference between an empty reference and a present object with no elements.
 */
#include "readers/twod/CharacterSetECI.h"
#include "readers/twod/DecoderResult.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/Exception.h"
#include "readers/twod/Result.h"
#include "readers/twod/String.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using zxing::common::CharacterSetECI;

TEST(CountedTest, LastReferenceFreesAndSelfAssignmentIsSafe) {
    // The probe reports its lifetime through a flag that belongs to the test, so the flag can
    // still be read after the object is gone.
    struct Probe : zxing::Counted {
        explicit Probe(bool& alive) : alive_(alive) { alive_ = true; }
        ~Probe() override { alive_ = false; }
        bool& alive_;
    };
    bool alive = false;
    {
        zxing::Ref<Probe> first(new Probe(alive));
        zxing::Ref<zxing::Counted> second(first);
        // Assigns the pointer that first already holds, and the count must come out unchanged. One
        // too few would free the probe at the reset below, and one too many would keep it alive
        // past the block.
        first = first.get();
        // From here second alone holds the probe, through the base type, so the virtual destructor
        // is what lets ~Probe run at the end of the block.
        first.reset(nullptr);
        EXPECT_TRUE(alive);
    }
    EXPECT_FALSE(alive);
}

TEST(CountedTest, ArraysOfArraysShareOneEmptyArray) {
    // An unset segment is a real array of length zero, not an empty reference, so a loop over
    // segments needs no null test. Comparing get() shows that the elements point to one and the
    // same array.
    const zxing::Array<zxing::ArrayRef<char>> segments(3);
    ASSERT_EQ(segments.size(), 3);
    EXPECT_FALSE(segments[0].empty());
    EXPECT_EQ(segments[0].size(), 0);
    EXPECT_EQ(segments[0].get(), segments[2].get());
    const zxing::ArrayRef<unsigned char> zeros(4);
    EXPECT_EQ(zeros.size(), 4);
    EXPECT_EQ(zeros[3], 0);
    EXPECT_EQ(zxing::ArrayRef<char>().size(), 0);
}

TEST(EciTest, LookupsByValueNameAndCharset) {
    struct Case {
        int value;
        const char* name;
        // Several ECI values can lead to one entry, and its getValue() gives the first of them: 2
        // finds Cp437, which reports 0, and 170 finds ASCII, which reports 27.
        int firstValue;
    };
    for (const Case& c : {Case{0, "Cp437", 0}, Case{2, "Cp437", 0}, Case{3, "ISO8859_1", 1},
                          Case{18, "ISO8859_16", 18}, Case{20, "SJIS", 20}, Case{25, "UnicodeBigUnmarked", 25},
                          Case{26, "UTF8", 26}, Case{170, "ASCII", 27}, Case{29, "GB18030", 29},
                          Case{30, "EUC_KR", 30}}) {
        const auto entry = CharacterSetECI::getCharacterSetECIByValue(c.value);
        ASSERT_FALSE(entry.empty()) << c.value;
        EXPECT_STREQ(entry->name(), c.name) << c.value;
        EXPECT_EQ(entry->getValue(), c.firstValue) << c.value;
    }
    // A value without an entry gives an empty reference and does not throw, whether it is a gap
    // such as 14 or negative.
    for (int missing : {14, 19, 31, -1, 899})
        EXPECT_TRUE(CharacterSetECI::getCharacterSetECIByValue(missing).empty()) << missing;

    // Other names lead to the same entries: UTF-16BE finds the one called UnicodeBigUnmarked, and
    // GBK the one called GB18030.
    EXPECT_EQ(CharacterSetECI::getCharacterSetECIByName("UTF-16BE"), CharacterSetECI::getCharacterSetECIByValue(25));
    EXPECT_EQ(CharacterSetECI::getCharacterSetECIByName("GBK"), CharacterSetECI::getCharacterSetECIByValue(29));
    EXPECT_TRUE(CharacterSetECI::getCharacterSetECIByName("KOI8-R").empty());

    struct Charset {
        int id;
        const char* name;
    };
    // Charset ids are numbered apart from ECI values and must not be mixed with them: id 29 is
    // UTF8, while ECI value 29 is GB18030. Likewise id 26 has no entry, although ECI value 26 is
    // UTF8.
    for (const Charset& c : {Charset{2, "ISO8859_1"}, Charset{17, "Cp437"}, Charset{1, "ASCII"}, Charset{22, "SJIS"},
                             Charset{29, "UTF8"}, Charset{27, "EUC_KR"}}) {
        const auto entry = CharacterSetECI::getCharacterSetECIByCharset(c.id);
        ASSERT_FALSE(entry.empty()) << c.id;
        EXPECT_STREQ(entry->name(), c.name) << c.id;
    }
    for (int missing : {24, 26, 0, 99})
        EXPECT_TRUE(CharacterSetECI::getCharacterSetECIByCharset(missing).empty()) << missing;
}

TEST(RecordsTest, DecoderResultConstructorsDifferInSegmentsAndSequence) {
    const zxing::ArrayRef<char> bytes(2);
    const zxing::Ref<zxing::String> text(new zxing::String(std::string("ab")));
    // The short constructor leaves sequence and parity at 0, the longer one at -1, so a test for a
    // negative sequence tells the two apart.
    const zxing::DecoderResult shortForm(bytes, text);
    EXPECT_FALSE(shortForm.getByteSegments().empty());
    EXPECT_EQ(shortForm.getByteSegments().size(), 0);
    EXPECT_EQ(shortForm.getStructuredAppendSequence(), 0);
    EXPECT_EQ(shortForm.getStructuredAppendParity(), 0);
    EXPECT_TRUE(shortForm.getOther().empty());

    const zxing::DecoderResult full(bytes, text, zxing::ArrayRef<zxing::ArrayRef<char>>(1), "M");
    EXPECT_EQ(full.getStructuredAppendSequence(), -1);
    EXPECT_EQ(full.getStructuredAppendParity(), -1);
    EXPECT_EQ(full.getECLevel(), "M");
    // Equal addresses show that the result shares the caller's byte array and does not copy it.
    EXPECT_EQ(full.getRawBytes().get(), bytes.get());
    EXPECT_EQ(full.getText()->getText(), "ab");
}

TEST(StringTest, CharactersAndSubstringsAreBytesWithoutCharacterSets) {
    // The text becomes five bytes, G, r, 0xFC, 0 and x, in two pieces. The literal "\0x" is a zero
    // byte followed by the letter x, which is why its length is given.
    zxing::EncodedTextBuilder builder(8);
    builder.appendWithEncoding(std::string("Gr\xFC", 3), "ISO8859-1");
    builder.appendBytes("\0x", 2, "ASCII");
    const zxing::Ref<zxing::String> text = builder.build();
    ASSERT_EQ(text->length(), 5);
    // Bytes above 127 come out negative, as signed characters.
    EXPECT_EQ(text->charAt(0), 'G');
    // 0xFC is 252, and 252 - 256 = -4.
    EXPECT_EQ(text->charAt(2), -4);
    EXPECT_EQ(text->charAt(3), 0);
    EXPECT_THROW(text->charAt(5), std::out_of_range);

    // The end is exclusive, so 2 to 4 gives two bytes.
    const zxing::Ref<zxing::String> middle = text->substring(2, 4);
    EXPECT_EQ(middle->getText(), std::string("\xFC\0", 2));
    EXPECT_TRUE(zxing::encodingSegmentsOf(*middle).empty());
    // An end past the text is cut back to its length. A start equal to the length gives an empty
    // string, and a start beyond it throws.
    EXPECT_EQ(text->substring(1, 99)->getText(), std::string("r\xFC\0x", 4));
    EXPECT_EQ(text->substring(3, 3)->length(), 0);
    EXPECT_EQ(text->substringFrom(3)->getText(), std::string("\0x", 2));
    EXPECT_EQ(text->substringFrom(5)->length(), 0);
    EXPECT_THROW(text->substring(6, 7), std::out_of_range);
    EXPECT_THROW(text->substringFrom(6), std::out_of_range);

    std::ostringstream out;
    out << *text;
    EXPECT_EQ(out.str(), text->getText());
}

TEST(RecordsTest, DetectorResultHidesInvalidPoints) {
    zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>> points(2);
    points[0] = new zxing::ResultPoint(1.5f, 2.0f);
    points[1] = new zxing::ResultPoint(4, 6);
    const zxing::Ref<zxing::BitMatrix> bits(new zxing::BitMatrix(3, 3));
    // With 0 as the last argument the valid points are an array of size zero, while getPoints()
    // still has both. With 1, getValidPoints() returns the very array that was passed in.
    const zxing::DetectorResult invalid(bits, points, 0);
    EXPECT_EQ(invalid.getValidPoints().size(), 0);
    EXPECT_EQ(invalid.getPoints().size(), 2);
    const zxing::DetectorResult valid(bits, points, 1);
    EXPECT_EQ(valid.getValidPoints().get(), points.get());
    EXPECT_FLOAT_EQ(zxing::ResultPoint::distance(points[0], points[1]), std::hypot(2.5f, 4.0f));
    EXPECT_TRUE(points[1]->equals(zxing::Ref<zxing::ResultPoint>(new zxing::ResultPoint(4.0f, 6.0f))));
}

TEST(RecordsTest, LocatedOnlyResultHasNoTextNoBytesFormatZero) {
    // The text is an empty reference here, not an empty string, so a caller has to ask
    // isLocatedOnly() before it reads the text.
    const auto result = zxing::Result::locatedOnly({{1, 2}, {3, 4}});
    EXPECT_TRUE(result->isLocatedOnly());
    EXPECT_TRUE(result->getText().empty());
    EXPECT_EQ(result->getRawBytes().size(), 0);
    EXPECT_EQ(result->getFormat(), 0);
    EXPECT_EQ(result->getPoints().size(), 2u);
}

TEST(ExceptionTest, MessageIsACopyAndCaughtThroughTheTree) {
    EXPECT_STREQ(zxing::NotFoundException().what(), "");
    EXPECT_STREQ(zxing::ChecksumException(nullptr).what(), "");
    char text[] = "bad format";
    const zxing::FormatException error(text);
    EXPECT_NE(error.what(), text);
    // Changing the buffer after construction proves the copy, so a message may be built in a
    // buffer that does not outlive the throw.
    text[0] = 'X';
    EXPECT_STREQ(error.what(), "bad format");
    try {
        throw zxing::IllegalStateException("state");
    } catch (const zxing::ReaderException& caught) {
        EXPECT_STREQ(caught.what(), "state");
    }
    // The handler for ReaderException stands first because the first matching handler wins. An
    // argument error derives from Exception only, so code that catches reader errors lets it pass.
    try {
        throw zxing::IllegalArgumentException("argument");
    } catch (const zxing::ReaderException&) {
        ADD_FAILURE() << "an argument error is no reader error";
    } catch (const zxing::Exception& caught) {
        EXPECT_STREQ(caught.what(), "argument");
    }
}

} // namespace
