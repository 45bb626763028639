/*
 * Reaches the HIBC, driver licence and travel document parsers through the C functions alone. A
 * small wrapper class holds one parser and its latest result, turns the answers into std::string
 * copies and frees what the C interface hands over. Each test parses one good and one failing
 * input and tries the options, which stay set on the parser for later parses.
 */
#include "DLIDTestSupport.h"

#include "korvane/kp_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Each kind of parser reached through the C interface alone.
namespace {

// The context must not be null, so this gives the address of a static byte, which stays valid for
// the whole run.
KvOpaqueRecognitionContext* someContext() {
    static char context;
    return reinterpret_cast<KvOpaqueRecognitionContext*>(&context);
}

// Reads up to the first NUL and ignores the length, so it does not matter whether that length
// counts the NUL. Null data becomes empty text.
std::string textOf(KpData data) { return data.data == nullptr ? std::string() : std::string(data.data); }

// A parser of one kind and one result, freed at the end of the test.
class KpParserKind {
public:
    explicit KpParserKind(KpParserType kind) : parser_(kp_parser_new_with_context(someContext(), kind, nullptr)) {}
    // A copy would hold the same two handles, and both destructors would free them.
    KpParserKind(const KpParserKind&) = delete;
    KpParserKind& operator=(const KpParserKind&) = delete;
    ~KpParserKind() {
        kp_parser_result_free(result_);
        kp_parser_free(parser_);
    }

    KpOpaqueParser* parser() const { return parser_; }

    bool parse(std::string_view data) {
        // The old result goes first, as the call below overwrites the pointer. Texts returned
        // earlier stay valid because they are copies.
        kp_parser_result_free(result_);
        result_ = nullptr;
        return kp_parser_parse_string(parser_, data.data(), data.size(), &result_);
    }

    std::string raw(const char* name) const {
        const KpOpaqueField* field = kp_parser_result_get_field_by_name(result_, name);
        // "(none)" tells a missing field from one whose value is empty.
        return field == nullptr ? "(none)" : textOf(kp_field_get_string_value(field));
    }

    std::string json(const char* name) const {
        const KpOpaqueField* field = kp_parser_result_get_field_by_name(result_, name);
        if (field == nullptr)
            return "(none)";
        const KpData value = kp_field_get_json_values(field);
        // The text is copied before the owned data is freed.
        std::string text = textOf(value);
        kp_data_free(value);
        return text;
    }

    std::string error() const { return textOf(kp_parser_result_get_error_message(result_)); }

    // An empty return value means that the options were accepted.
    std::string setOptions(std::string_view json) {
        const KpData answer = kp_parser_set_options(parser_, json.data(), json.size());
        std::string text = textOf(answer);
        kp_data_free(answer);
        return text;
    }

private:
    KpOpaqueParser* parser_;
    KpOpaqueParserResult* result_ = nullptr;
};

}  // namespace

TEST(KpParserKinds, Hibc) {
    KpParserKind hibc(KP_PARSER_TYPE_HIBC);
    ASSERT_NE(hibc.parser(), nullptr);
    EXPECT_TRUE(hibc.parse("+A123BJC5D6E71G"));
    EXPECT_EQ(hibc.raw("pcn"), "BJC5D6E7");
    EXPECT_EQ(hibc.json("uom"), "1\n");
    EXPECT_FALSE(hibc.parse("+A123BJC5D6E71H"));
    EXPECT_EQ(hibc.error(), "checksum mismatch. Expected 16 but got 17.");
    EXPECT_EQ(hibc.setOptions("{\"strict\": true}"), "invalid option: strict");
    EXPECT_EQ(hibc.setOptions("{}"), "");
}

TEST(KpParserKinds, DriverLicence) {
    KpParserKind dlid(KP_PARSER_TYPE_DLID);
    ASSERT_NE(dlid.parser(), nullptr);
    EXPECT_TRUE(dlid.parse(dlidtest::aamvaFile(dlidtest::Header{}, {"DAQT64235789", "DCSSAMPLE", "DBC2"})));
    EXPECT_EQ(dlid.raw("DAQ"), "T64235789");
    EXPECT_EQ(dlid.json("DBC"), "\"female\"\n");
    EXPECT_NE(dlid.json("unified"), "(none)");
    // The data stops in the middle of the header.
    EXPECT_FALSE(dlid.parse("@\n\x1e\rANSI 6360"));
    EXPECT_EQ(dlid.error(), "header too short");
    EXPECT_EQ(dlid.setOptions("{\"any\": 1}"), "invalid option: any");
}

TEST(KpParserKinds, TravelDocument) {
    // The second line has 0 as the check digit of the expiry date 120415. With the weights 7, 3, 1
    // the sum is 7 + 6 + 0 + 28 + 3 + 5 = 49, so the right digit is 9.
    const std::string wrongExpiryDigit = "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                         "L898902C36UTO7408122F1204150ZE184226B<<<<<10";
    KpParserKind mrtd(KP_PARSER_TYPE_MRTD);
    ASSERT_NE(mrtd.parser(), nullptr);
    EXPECT_FALSE(mrtd.parse(wrongExpiryDigit));
    EXPECT_EQ(mrtd.error(), "Checksum validation failed for field 'expiryDate'.");
    // The fields can still be read although the checksum failed.
    EXPECT_EQ(mrtd.raw("documentNumber"), "L898902C3");

    EXPECT_EQ(mrtd.setOptions("{\"relaxedChecksumValidation\": true}"), "");
    // The same text is parsed again by the same parser, so the option alone makes the difference.
    EXPECT_TRUE(mrtd.parse(wrongExpiryDigit));
    EXPECT_EQ(mrtd.json("documentType"), "\"td3/mrp\"\n");
    EXPECT_EQ(mrtd.setOptions("{\"relaxedChecksumValidation\": 1}"), "option 'relaxedChecksumValidation' must be boolean");
}
