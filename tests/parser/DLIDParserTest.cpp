/*
 * Feeds the driver-licence parser with card texts assembled by the DLIDTestSupport helpers and
 * checks status, error message, field order, raw and parsed values. A card goes through header,
 * subfile directory and elements, which yield a "header" field, one field per element in file
 * order and, on success, a closing "unified" summary. Tables of cases vary one part at a time:
 * header bytes, directories of particular issuers, element tables per version, value formats and
 * the summary's rules. Further tests cut cards short and point offsets and lengths outside the
 * data, expecting plain failures.
 */
#include "DLIDTestSupport.h"
#include "ParserTestSupport.h"

#include "parser/DLIDParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dlidtest::aamvaFile;
using dlidtest::fileWithDesignator;
using dlidtest::Header;
using dlidtest::Subfile;
using dlidtest::subfileOffset;
using korvane::DLIDParser;
using korvane::ResultStatus;
using parsertest::fieldNames;
using parsertest::json;
using parsertest::parsedValue;

namespace {

using Names = std::vector<std::string>;

// The sample card of the 2016 edition of the card design standard (version 8): a
// driver-licence subfile and a jurisdiction subfile.
const std::vector<Subfile> kVersion8Subfiles{
    {"DL",
     {"DAQT64235789", "DCSSAMPLE", "DDEN", "DACMICHAEL", "DDFN", "DADJOHN", "DDGN", "DCUJR", "DCAD", "DCBK",
      "DCDPH", "DBD06062016", "DBB06061986", "DBA12102024", "DBC1", "DAU068 in", "DAYBRO",
      "DAG2300 WEST BROAD STREET", "DAIRICHMOND", "DAJVA", "DAK232690000  ", "DCF2424244747474786102204",
      "DCGUSA", "DCK123456789", "DDAF", "DDB06062008", "DDC06062009", "DDD1"}},
    {"ZV", {"ZVAY", "ZVBCORRECT LENSES"}},
};

// A card of the first edition (version 1): no jurisdiction version, the holder's
// name in one element, dates year first or day first.
const std::vector<std::string> kVersion1Elements{
    "DAQ1234567", "DAADOE,JOHN,Q", "DAG1 MAIN ST", "DAIPHOENIX", "DAJAZ", "DAK85001-1234",
    "DBA20250131", "DBB31-01-1970", "DBCM", "DAU5-11", "DAW180", "DAYBRO",
};

std::string version8Card() { return aamvaFile(Header{"636014", 8, 1}, kVersion8Subfiles); }
std::string version1Card() { return aamvaFile(Header{"636026", 1, 0}, kVersion1Elements); }

// Builds a new parser for each text, so no state carries over between cases. Many callers pass a
// temporary string and look at the result afterwards, so the result must hold its own copies of
// the text.
std::unique_ptr<korvane::Result> parse(std::string_view data) { return parsertest::parse(DLIDParser(), data); }

// The first three characters of an element are its ID and the rest is its value.
Names elementNames(const std::vector<std::string>& elements) {
    Names names;
    for (const std::string& element : elements)
        names.push_back(element.substr(0, 3));
    return names;
}

// Expected field order of a successful parse; a failed one lacks "unified" and cannot use this.
Names withHeaderAndUnified(Names elements) {
    elements.insert(elements.begin(), "header");
    elements.push_back("unified");
    return elements;
}

}  // namespace

TEST(DLIDParser, ReadsTheSampleCardOfALaterVersion) {
    const std::string card = version8Card();
    // The header takes 21 characters and two designators ten each, so the DL subfile starts at 41.
    // With length 278 it ends at 41 + 278 = 319, where ZV starts. The cut at 37 falls just before
    // ZV's length.
    ASSERT_EQ(card.substr(0, 37), "@\n\x1e\rANSI 636014080102DL00410278ZV0319");  // as the standard prints it

    const auto result = parse(card);
    EXPECT_EQ(result->status(), ResultStatus::dlid) << result->errorMessage();
    // Fields of both subfiles come out in one flat list, in file order.
    Names expected = elementNames(kVersion8Subfiles[0].elements);
    const Names jurisdiction = elementNames(kVersion8Subfiles[1].elements);
    expected.insert(expected.end(), jurisdiction.begin(), jurisdiction.end());
    EXPECT_EQ(fieldNames(*result), withHeaderAndUnified(expected));

    EXPECT_EQ(parsedValue(*result, "header"), json(R"({"IIN": "636014", "AAMVAVersion": 8, "jurisdictionVersion": 1})"));
    // The raw value keeps its trailing spaces while the parsed one splits the digits into a short
    // and a long code.
    EXPECT_EQ(result->findField("DAK")->rawString, "232690000  ");
    EXPECT_EQ(parsedValue(*result, "DAK"), json(R"({"5digit": "23269", "9digit": "232690000"})"));
    EXPECT_EQ(parsedValue(*result, "DBB"), json(R"({"year": 1986, "month": 6, "day": 6})"));
    EXPECT_EQ(parsedValue(*result, "DAY"), json(R"("brown")"));
    EXPECT_EQ(parsedValue(*result, "DDD"), json(R"("true")"));
    EXPECT_EQ(parsedValue(*result, "ZVB"), json(R"("CORRECT LENSES")"));
    // From version 8 dates are month first here: 12102024 is 10 December 2024. The height of 68
    // inches is 172.72 cm, rounded to 173. The name leaves out the suffix JR, and with no weight
    // element on the card the range is -1.
    EXPECT_EQ(parsedValue(*result, "unified"), json(R"({
        "name": "MICHAEL JOHN SAMPLE",
        "expirationDate": {"year": 2024, "month": 12, "day": 10},
        "dateOfBirth": {"year": 1986, "month": 6, "day": 6},
        "gender": "male",
        "fullAddress": "2300 WEST BROAD STREET, RICHMOND, VA, 23269",
        "height": {"inch": 68, "cm": 173.0},
        "weightRange": -1})"));
}

TEST(DLIDParser, ReadsACardOfVersion1) {
    const auto result = parse(version1Card());
    EXPECT_EQ(result->status(), ResultStatus::dlid) << result->errorMessage();
    // The same order of fields holds for version 1, whose elements sit in a single list without
    // jurisdiction data.
    EXPECT_EQ(fieldNames(*result), withHeaderAndUnified(elementNames(kVersion1Elements)));
    EXPECT_EQ(parsedValue(*result, "header"), json(R"({"IIN": "636026", "AAMVAVersion": 1, "jurisdictionVersion": 0})"));
    EXPECT_EQ(parsedValue(*result, "DAY"), json(R"("BRO")"));  // no eye-colour codes before version 2
    // Both date layouts are understood, 20250131 as well as 31-01-1970. A height of 5-11 is 5 * 12
    // + 11 = 71 inches, or 180 cm after rounding, and 180 pounds fall into range 4. The address
    // keeps only the first five digits of the postal code.
    EXPECT_EQ(parsedValue(*result, "unified"), json(R"({
        "name": "DOE,JOHN,Q",
        "expirationDate": {"year": 2025, "month": 1, "day": 31},
        "dateOfBirth": {"year": 1970, "month": 1, "day": 31},
        "gender": "male",
        "fullAddress": "1 MAIN ST, PHOENIX, AZ, 85001",
        "height": {"inch": 71, "cm": 180.0},
        "weightRange": 4})"));
}

TEST(DLIDParser, ReadsTheHeaderVariantsOfTheField) {
    struct Case {
        std::string data;
        std::string error;     // empty: a success
        std::string header;    // the "header" field as JSON, on success
    };
    // One short element is enough, as these cases vary the header and the directory.
    const std::vector<std::string> elements{"DAQX"};
    const auto card = [&elements](Header header) { return aamvaFile(header, elements); };
    const std::string good = card({});
    // Overwrites as many characters as the text has, so the length and all later positions stay as
    // they were. Counting from 0, the line feed is at 1, the IIN at 9, the version at 15, the
    // jurisdiction version at 17, the number of entries at 19 and the first offset at 23.
    const auto replaced = [&good](std::size_t pos, std::string_view text) {
        std::string data = good;
        return data.replace(pos, text.size(), text);
    };
    // Kept in a variable because the expected message quotes everything from position 9 onwards,
    // not just the six IIN characters.
    const std::string badIin = replaced(9, "63A0");
    // Leading spaces and line feeds are skipped, but a carriage return or tab is not. The segment
    // terminator may be missing or be a line feed, while another character such as X fails. The
    // directory of one entry ends at 21 + 10 = 31, so a cut at 30 leaves its designator one
    // character short.
    const Case cases[] = {
        {" \n \n" + good, "", R"({"IIN": "636014", "AAMVAVersion": 8, "jurisdictionVersion": 1})"},
        {"\r" + good, "compliance indicator missing", ""},
        {"\t" + good, "compliance indicator missing", ""},
        {good.substr(0, 18), "header too short", ""},
        {replaced(1, "\r"), "data element separator in header is not 0x0A", ""},
        {card({.segmentTerminator = ""}), "", R"({"IIN": "636014", "AAMVAVersion": 8, "jurisdictionVersion": 1})"},
        {card({.segmentTerminator = "\n"}), "", R"({"IIN": "636014", "AAMVAVersion": 8, "jurisdictionVersion": 1})"},
        {card({.segmentTerminator = "", .fileType = "AAMVA"}), "",
         R"({"IIN": "636014", "AAMVAVersion": 8, "jurisdictionVersion": 1})"},
        {card({.segmentTerminator = "X"}), "segment terminator in header is not 0x0D", ""},
        {card({.fileType = "ANSI  "}), "", R"({"IIN": "636014", "AAMVAVersion": 8, "jurisdictionVersion": 1})"},
        {card({.fileType = "AAMVA"}), "", R"({"IIN": "636014", "AAMVAVersion": 8, "jurisdictionVersion": 1})"},
        {card({.fileType = "ANSIX"}), "invalid file type, it should be 'ANSI ', but it is 'ANSIX'", ""},
        {badIin, "could not parse IIN" + badIin.substr(9), ""},
        {replaced(15, "0X"), "could not parse AAMVA version number", ""},
        {card({.version = 0}),
         "cannot parse pre-AAMVA-spec barcode. Please contact the Korvane team for handling your custom case.", ""},
        {replaced(17, "X1"), "could not parse jurisdiction version number", ""},
        {replaced(19, "00"), "number of entries must be greater than zero", ""},
        // Without a number of entries, a later version's header holds it where the
        // jurisdiction version stands.
        {card({.version = 2, .jurisdictionVersion = 1, .numberOfEntriesWritten = false}), "",
         R"({"IIN": "636014", "AAMVAVersion": 2, "jurisdictionVersion": 0})"},
        {card({.version = 2, .jurisdictionVersion = 0, .numberOfEntriesWritten = false}),
         "number of entries must be greater than zero", ""},
        {card({.version = 1, .numberOfEntriesWritten = false}), "",
         R"({"IIN": "636014", "AAMVAVersion": 1, "jurisdictionVersion": 0})"},
        {good.substr(0, 30), "could not parse subfile designators: string too short", ""},
        {replaced(23, "004X"), "could not parse subfile designator: offset and/or length must be numeric: '004X0007'", ""},
    };
    for (const Case& c : cases) {
        const auto result = parse(c.data);
        EXPECT_EQ(result->errorMessage(), c.error) << testing::PrintToString(c.data);
        if (c.error.empty()) {
            EXPECT_EQ(parsedValue(*result, "header"), json(c.header)) << testing::PrintToString(c.data);
        } else {
            // The message alone is not enough; a failure must show in the status too.
            EXPECT_EQ(result->status(), ResultStatus::failed);
        }
    }
}

// Issuers whose directories are known to be off, and what the parser makes of them.
TEST(DLIDParser, CorrectsTheDirectoriesOfKnownIssuers) {
    // The header picks the correction: IIN, version and in some cases the jurisdiction version
    // decide whether a wrong directory is repaired.
    struct Case {
        Header header;
        long offsetShift;     // the directory's offset minus the real one
        std::string length;   // the length field as written; empty: the real length in four digits
        std::string error;    // empty: the element is read
    };
    const Subfile subfile{"DL", {"DAQX"}};
    // The subfile is DL, DAQX and one terminator, seven characters, so the real length reads 0007.
    const std::string realLength = dlidtest::digits(static_cast<long>(dlidtest::subfileText(subfile).size()), 4);
    // Several rows come with a counterpart that must fail. The same shift of +1 is repaired for
    // 636005 but not for 636014, and for 604431 only with jurisdiction version 0. That guards
    // against a correction applied too widely.
    const Case cases[] = {
        {{"636005", 1, 0}, +1, "", ""},
        {{"636014", 1, 0}, +1, "", "subfile offset + size are invalid"},
        {{"636005", 5, 1}, -1, "0" + realLength, ""},  // five length digits
        {{"360040", 8, 1}, +1, "", ""},
        {{"604431", 5, 0}, +1, "", ""},
        {{"604431", 5, 1}, +1, "", "subfile offset + size are invalid"},
        {{"636052", 1, 0}, +1, "", ""},
        // Offsets counted from the end of the directory.
        {{"636012", 3, 0}, -dlidtest::subfileOffset({"636012", 3, 0}, "0000"), "0000", ""},
        // One subfile right after the first designator and its type.
        {{"636000", 7, 6}, -999, "0000", ""},
        {{"636000", 9, 6}, -999, "0000", ""},
        {{"636000", 9, 5}, -999, "0000", "subfile too small"},
    };
    for (const Case& c : cases) {
        const std::string length = c.length.empty() ? realLength : c.length;
        // The length text is passed along because a fifth digit moves the subfile one place
        // further. The lower bound turns the -999 rows into offset 0, as the offset field has no
        // room for a sign.
        const long offset = std::max(0L, subfileOffset(c.header, length) + c.offsetShift);
        const auto result = parse(fileWithDesignator(c.header, offset, length, subfile));
        EXPECT_EQ(result->errorMessage(), c.error) << c.header.iin << " version " << c.header.version;
        if (c.error.empty()) {
            EXPECT_EQ(parsedValue(*result, "DAQ"), json(R"("X")")) << c.header.iin;
        }
    }

    // This issuer's version 9 cards list designators that do not belong to the file.
    const std::string subfileText = dlidtest::subfileText(subfile);
    // Announces five entries but writes only one real designator.
    std::string listsFive = dlidtest::headerText({"636000", 9, 1}, 5);
    // The right side is built before the append, so size() is still that of the bare header. The
    // 50 added are ten characters for the DL designator and forty question marks in place of the
    // other four, which puts the offset exactly on the subfile.
    listsFive += "DL" + dlidtest::digits(static_cast<long>(listsFive.size()) + 50, 4) +
                 dlidtest::digits(static_cast<long>(subfileText.size()), 4) + std::string(40, '?') + subfileText;
    const auto result = parse(listsFive);
    EXPECT_TRUE(result->isOk()) << result->errorMessage();
    EXPECT_EQ(parsedValue(*result, "DAQ"), json(R"("X")"));
}

TEST(DLIDParser, FailsAFiveDigitLengthThatIsNoNumber) {
    const Header header{"636005", 5, 1};
    const Subfile subfile{"DL", {"DAQX"}};
    // This issuer's directory has an eleven-character designator and an offset one too low: 21 +
    // 11 = 32 is written as 0031. The message then quotes four offset and five length digits.
    const std::string data = fileWithDesignator(header, subfileOffset(header, "00007") - 1, "0000X", subfile);
    const auto result = parse(data);
    EXPECT_EQ(result->status(), ResultStatus::failed);
    EXPECT_EQ(result->errorMessage(),
              "could not parse subfile designator: offset and/or length must be numeric: '00310000X'");
    // The header was read before the directory failed, so its field stays in the result, but no
    // summary is added.
    EXPECT_EQ(fieldNames(*result), Names{"header"});

    // Ten characters pass the directory's length test; the eleventh lies past the end.
    const auto cut = parse(data.substr(0, subfileOffset(header, "00007") - 1));
    EXPECT_EQ(cut->errorMessage(), "could not parse subfile designator: offset and/or length must be numeric: '00310000'");
}

TEST(DLIDParser, ReadsElementsByTheTableOfTheCardsVersion) {
    // One subfile read under a given version, with the fields that must be there even if parsing
    // stops at an error.
    struct Case {
        int version;
        Subfile subfile;
        Names names;        // the fields between "header" and "unified" or the failure
        std::string error;  // empty: a success
    };
    // Long on purpose: version 3 must take it as a DAQ value. The same case gives DCA eight
    // characters although that version's table lists a maxLength of 4.
    const std::string thirtyCharacters(30, 'Q');
    // An element that is known but stands in the wrong subfile is still added to the fields before
    // the parse fails, whereas an unknown ID adds nothing. The case with a NUL needs the explicit
    // length of 4, since a string built from the literal alone would end at the NUL.
    const Case cases[] = {
        {1, {"DL", {"DCSDOE"}}, {}, "Unknown element ID: 'DCS'"},
        {2, {"DL", {"DABDOE"}}, {}, "Unknown element ID: 'DAB'"},
        {3, {"DL", {"DACJOHN"}}, {}, "Unknown element ID: 'DAC'"},
        {4, {"DL", {"DACJOHN"}}, {"DAC"}, ""},
        {3, {"DL", {"DCAABCDEFGH", "DAQ" + thirtyCharacters}}, {"DCA", "DAQ"}, ""},
        {8, {"ID", {"DCSDOE", "DCAD"}}, {"DCS", "DCA"}, "Element 'DCA' cannot be in subfile 'ID'"},
        {8, {"ZV", {"ZVAX$Y"}}, {"ZVA"}, ""},
        {8, {"DL", {"ZVAX"}}, {"ZVA"}, "Element 'ZVA' cannot be in subfile 'DL'"},
        {8, {"ZV", {"zvaX"}}, {}, "Unknown element ID: 'zva'"},
        {8, {"ZZ", {"DZZX"}}, {}, "Unknown element ID: 'DZZ'"},
        {8, {"ZZ", {"ZZZX"}}, {"ZZZ"}, ""},
        {8, {"ZZ", {"Z1aX"}}, {"Z1a"}, ""},
        {8, {"ZV", {std::string("Z\0\x1aX", 4)}}, {}, "Unknown element ID: '" + std::string("Z\0\x1a", 3) + "'"},
        {8, {"ZV", {"Z-AX"}}, {}, "Unknown element ID: 'Z-A'"},
        {8, {"DL", {"DAQ", "DCSDOE"}}, {"DAQ", "DCS"}, ""},
        // Every separator and terminator after a value is passed over; a space is not.
        {8, {"DL", {"DAQX\n\r\r", "DCSDOE"}}, {"DAQ", "DCS"}, ""},
        {8, {"DL", {"DAQX", " DCSDOE"}}, {"DAQ"}, "Unknown element ID: ' DC'"},
        {8, {"DL", {"  \n DAQX"}}, {"DAQ"}, ""},
        {8, {"DL", {"DAQX", "DCSDOE"}, false}, {"DAQ", "DCS"}, ""},
        {8, {"DL", {"XYZ1"}, false}, {}, "subfile type mismatch: XYZ"},
        {8, {"DL", {"DAQX", "DC"}, true, ""}, {"DAQ"}, "element id is cut off"},
        {8, {"DL", {}, true, ""}, {}, ""},
        {8, {"DL", {}, false, "\rX"}, {}, "subfile type mismatch: X"},
    };
    for (const Case& c : cases) {
        const auto result = parse(aamvaFile(Header{"636014", c.version, 1}, std::vector<Subfile>{c.subfile}));
        EXPECT_EQ(result->errorMessage(), c.error) << c.subfile.elements.size() << " " << c.version;
        // The header is there in success and failure alike; the summary comes only with success.
        Names names = c.names;
        names.insert(names.begin(), "header");
        if (c.error.empty())
            names.push_back("unified");
        EXPECT_EQ(fieldNames(*result), names) << c.error;
    }
}

TEST(DLIDParser, ValuesOutsideTheirCharacterClassesAreKeptUnread) {
    // A value that does not fit its element is no error: the parse succeeds, the parsed value is
    // null and the raw text remains.
    struct Case {
        int version;
        std::string element;
        std::string parsed;  // JSON
    };
    // Version 1 takes 12-31-2020 as day 12 of month 31 without a range check, while version 2 does
    // not accept the dashes at all. An empty value is a valid empty string, not null.
    const Case cases[] = {
        {1, "DBA12-31-2020", R"({"year": 2020, "month": 31, "day": 12})"},  // day first, unchecked
        {2, "DBA12-31-2020", "null"},
        {8, "DAW180", "180"},
        {8, "DAW180 LB", "null"},
        {8, "ZVAX$Y", "null"},
        {8, "DAQ", R"("")"},
        {8, "DCS\xc3\xa9", "null"},
    };
    for (const Case& c : cases) {
        // Jurisdiction elements are refused in a DL subfile, so IDs starting with Z go into a ZV
        // one.
        const std::string type = c.element[0] == 'Z' ? "ZV" : "DL";
        const auto result = parse(aamvaFile(Header{"636014", c.version, 1}, std::vector<Subfile>{{type, {c.element}}}));
        EXPECT_TRUE(result->isOk()) << result->errorMessage();
        const std::string id = c.element.substr(0, 3);
        EXPECT_EQ(parsedValue(*result, id), json(c.parsed)) << c.element;
        EXPECT_EQ(result->findField(id)->rawString, c.element.substr(3));
    }
}

TEST(DLIDParser, BuildsTheTableOfEachVersion) {
    // Versions 1 to 3 have tables of equal size but not of equal content, as the checks on DAY,
    // DCA and others show.
    EXPECT_EQ(DLIDParser::buildElementTable(1).size(), 51u);
    for (const int version : {2, 3})
        EXPECT_EQ(DLIDParser::buildElementTable(version).size(), 51u) << version;
    // Version 99 stands for versions beyond the known ones, which must get a table of the same
    // size as version 4.
    for (const int version : {4, 8, 99})
        EXPECT_EQ(DLIDParser::buildElementTable(version).size(), 56u) << version;

    const auto v3 = DLIDParser::buildElementTable(3);
    const auto v4 = DLIDParser::buildElementTable(4);
    EXPECT_EQ(v3.at("DCA").maxLength, 4u);
    EXPECT_EQ(v4.at("DCA").maxLength, 6u);
    EXPECT_EQ(v3.at("DCB").maxLength, 10u);
    EXPECT_EQ(v4.at("DCB").maxLength, 12u);
    EXPECT_EQ(v3.at("DCL").maxLength, 2u);
    EXPECT_EQ(v4.at("DCL").maxLength, 3u);
    // These five IDs account for the growth from 51 to 56 entries between versions 3 and 4.
    for (const char* id : {"DAC", "DAD", "DDE", "DDF", "DDG"}) {
        EXPECT_FALSE(v3.contains(id)) << id;
        EXPECT_TRUE(v4.contains(id)) << id;
    }
    const auto& dca = v4.at("DCA");
    EXPECT_EQ(dca.id, "DCA");
    EXPECT_TRUE(dca.allowedInDL);
    // This flag is behind the error for DCA in an ID subfile in the element test above.
    EXPECT_FALSE(dca.allowedInID);
    EXPECT_TRUE(dca.mandatory);
    EXPECT_TRUE(dca.variableLength);
    const auto v1 = DLIDParser::buildElementTable(1);
    // Version 1 holds the eye colour as three fixed characters, which is why its card yields BRO
    // unchanged.
    const auto& dayV1 = v1.at("DAY");
    EXPECT_EQ(dayV1.maxLength, 3u);
    EXPECT_FALSE(dayV1.variableLength);
    EXPECT_EQ(v4.at("DAJ").charClass, 2);
    EXPECT_EQ(v4.at("DBC").charClass, 3);
}

TEST(DLIDParser, SumsUpTheHolderWhateverTheVersion) {
    // Names one member of the summary and its value; the other members are not compared.
    struct Case {
        int version;
        std::vector<std::string> elements;
        std::string member;
        std::string expected;  // JSON
    };
    // The word NONE counts as a missing name or street line. Street and city are joined by a comma
    // even when the street is absent, giving ", ANYTOWN". 175 cm is 68.9 inches, rounded to 69.
    // For weights, 320 pounds is the last value of range 8 and 321 the first of range 9, zero
    // means unknown, and 82 kg wins over the range code 2 given in DCE.
    const Case cases[] = {
        {4, {"DACJOHN", "DADNONE", "DCSDOE"}, "name", R"("JOHN DOE")"},
        {4, {"DACJOHN", "DADQ", "DCSDOE"}, "name", R"("JOHN Q DOE")"},
        {4, {"DACNONE", "DCSNONE", "DAADOE,JANE"}, "name", R"("DOE,JANE")"},
        {2, {"DCTJANE"}, "name", R"("JANE")"},
        {3, {"DCTJANE", "DCSROE"}, "name", R"("JANE ROE")"},
        {1, {"DACJOHN", "DABDOE"}, "name", R"("JOHN DOE")"},
        {1, {"DAA", "DABDOE"}, "name", R"("DOE")"},
        {4, {"DACJOHN", "DCSDOE", "DACJACK", "DCSROE"}, "name", R"("JOHN DOE")"},  // first fields count
        {4, {"DAG1 MAIN ST", "DAHNONE", "DAIANYTOWN", "DAJNY", "DAK12345-6789"}, "fullAddress",
         R"("1 MAIN ST, ANYTOWN, NY, 12345")"},
        {4, {"DAG1 MAIN ST", "DAKABCDE"}, "fullAddress", R"("1 MAIN ST, ")"},
        {4, {"DAIANYTOWN"}, "fullAddress", R"(", ANYTOWN")"},
        {1, {"DAL2 SIDE RD", "DANOLDTOWN", "DAP54321"}, "fullAddress", R"("2 SIDE RD, OLDTOWN, 54321")"},
        {2, {"DAIANYTOWN"}, "fullAddress", R"(", ANYTOWN")"},
        {8, {"DAQX"}, "gender", R"("invalid")"},
        {8, {"DBC2"}, "gender", R"("female")"},
        {8, {"DBC3"}, "gender", R"("invalid")"},
        {8, {"DAQX"}, "height", R"({"inch": 0, "cm": 0})"},
        {8, {"DAU5'11\""}, "height", R"({"inch": 0, "cm": 0})"},
        {1, {"DAV175"}, "height", R"({"cm": 175, "inch": 69.0})"},
        {8, {"DAW180"}, "weightRange", "4"},
        {8, {"DAW320"}, "weightRange", "8"},
        {8, {"DAW321"}, "weightRange", "9"},
        {8, {"DAW070"}, "weightRange", "0"},
        {8, {"DAW000"}, "weightRange", "-1"},
        {8, {"DAX082", "DAW100", "DCE2"}, "weightRange", "4"},  // 180.78 pounds
        {8, {"DCE5"}, "weightRange", "5"},
        {8, {"DBA01312020", "DBB02291980"}, "expirationDate", R"({"year": 2020, "month": 1, "day": 31})"},
        {8, {"DBA13312020"}, "expirationDate", "null"},
    };
    for (const Case& c : cases) {
        const auto result = parse(aamvaFile(Header{"636014", c.version, 1}, c.elements));
        // Stops at the first card that fails, as its summary would not exist.
        ASSERT_TRUE(result->isOk()) << result->errorMessage();
        EXPECT_EQ(parsedValue(*result, "unified")[c.member], json(c.expected))
            << c.member << " of " << testing::PrintToString(c.elements);
    }
}

TEST(DLIDParser, TakesNoOptions) {
    DLIDParser parser;
    // An empty object and a null value both count as no options.
    EXPECT_TRUE(parser.setOptions(Json::Value(Json::objectValue)).ok);
    EXPECT_TRUE(parser.setOptions(Json::Value()).ok);
    // JsonCpp keeps object members sorted by key, so alpha is reported although zeta is written
    // first.
    const auto failed = parser.setOptions(json(R"({"zeta": 1, "alpha": 2})"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "invalid option: alpha");
}

// Every cut of a card loses part of its last subfile or of its header.
TEST(DLIDParser, TruncatedCardsFailWithoutReadingPastTheEnd) {
    // successfulPrefixes() returns the cut lengths that still parse, so an empty list means that
    // every cut failed.
    for (const std::string& card : {version8Card(), version1Card()})
        EXPECT_EQ(parsertest::successfulPrefixes(DLIDParser(), card), std::vector<std::size_t>{});

    const Header header{"636005", 5, 1};
    // Offset 31 is one below the real 32, which is what this issuer's correction expects.
    const std::string fiveDigitLengths = fileWithDesignator(header, 31, "00007", {"DL", {"DAQX"}});
    // Without a readable whole card the empty list below would prove nothing.
    ASSERT_TRUE(parse(fiveDigitLengths)->isOk());
    EXPECT_EQ(parsertest::successfulPrefixes(DLIDParser(), fiveDigitLengths), std::vector<std::size_t>{});
}

TEST(DLIDParser, OffsetsAndLengthsOutsideTheDataFail) {
    const Subfile subfile{"DL", {"DAQX"}};
    const Header plain{"636014", 8, 1};
    // The right offset for a four-digit length, so that in the first case only the length is
    // wrong.
    const long real = subfileOffset(plain, "0009");
    // The data ends seven characters after the real offset. Length 9999, offset 9999 and a start
    // one too far with length 9 all reach past that end, and the last case falls below zero
    // through the issuer's correction.
    const std::string cases[] = {
        fileWithDesignator(plain, real, "9999", subfile),
        fileWithDesignator(plain, 9999, "0009", subfile),
        fileWithDesignator(plain, real + 1, "0009", subfile),
        fileWithDesignator({"360040", 8, 1}, 0, "0009", subfile),  // corrected to -1
    };
    for (const std::string& data : cases)
        EXPECT_EQ(parse(data)->errorMessage(), "subfile offset + size are invalid") << testing::PrintToString(data);
    // A length of 1 lies inside the data but cannot even hold the two-letter subfile type, so it
    // gets its own message.
    EXPECT_EQ(parse(fileWithDesignator(plain, real, "0001", subfile))->errorMessage(), "subfile too small");
}
