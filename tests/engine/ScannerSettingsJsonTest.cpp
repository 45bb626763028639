/*
 * Tests reading scanner settings from JSON and writing them back. Small helpers parse a document
 * into settings or into its error message, and sameSettings compares two settings objects down to
 * the options of each symbology. Tables of documents pin the error messages and the normalised
 * values, and fixed cases pin the written text. At the end, randomly filled settings are written,
 * read and written again, which ties reader and writer together.
 */
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcScannerSettingsJson.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Settings = BcBarcodeScannerSettings;
using SettingsRef = KbCountedRef<BcBarcodeScannerSettings>;
using Rect = KbRectangle<float>;

// A read error is recorded as a failure, but default settings are returned, so that callers can
// dereference the result and the test runs on.
SettingsRef read(const std::string& text) {
    const auto result = Settings::fromJson(text);
    EXPECT_TRUE(result.ok()) << text << "\n" << (result.ok() ? "" : result.error());
    return result.ok() ? result.value() : Settings::createWithPreset(0);
}

// If the document is accepted, the placeholder text is returned, so a comparison with an expected
// message fails and shows why.
std::string readError(const std::string& text) {
    const auto result = Settings::fromJson(text);
    return result.ok() ? "(read without error)" : result.error();
}

// Precondition: the settings have an entry for `s`, because the pointer is dereferenced unchecked.
const BcBarcodeSymbologySettings& symbology(const Settings& settings, BcSymbology s) {
    return *settings.findSymbologySettings(s);
}

// Field by field, so that a difference names what differs.
testing::AssertionResult sameSettings(const Settings& a, const Settings& b) {
    const auto differ = [](const std::string& what) { return testing::AssertionFailure() << what << " differs"; };
    if (a.maxNumberOfCodesPerFrame() != b.maxNumberOfCodesPerFrame())
        return differ("maxNumberOfCodesPerFrame");
    if (!(a.searchArea() == b.searchArea()) || !(a.codeLocationArea1d() == b.codeLocationArea1d()) ||
        !(a.codeLocationArea2d() == b.codeLocationArea2d()))
        return differ("an area");
    if (a.codeLocationConstraint1d() != b.codeLocationConstraint1d() ||
        a.codeLocationConstraint2d() != b.codeLocationConstraint2d())
        return differ("a constraint");
    if (a.focusMode() != b.focusMode() || a.codeDirectionHint() != b.codeDirectionHint())
        return differ("focus mode or direction");
    if (a.codeDuplicateFilter() != b.codeDuplicateFilter() || a.codeCachingDuration() != b.codeCachingDuration())
        return differ("a duration");
    if (a.properties() != b.properties())
        return differ("properties");
    // Disabled symbologies are compared too, so a change to the options of one that is switched
    // off also counts as a difference.
    for (const BcSymbology s : kAllSymbologies) {
        const BcBarcodeSymbologySettings& x = symbology(a, s);
        const BcBarcodeSymbologySettings& y = symbology(b, s);
        if (x.enabled().value() != y.enabled().value() ||
            x.colorInvertedEnabled().value() != y.colorInvertedEnabled().value() ||
            x.checksums().values() != y.checksums().values() ||
            x.activeSymbolCounts().values() != y.activeSymbolCounts().values() ||
            x.extensions().values() != y.extensions().values())
            return differ(symbologyToIdentifier(s));
    }
    return testing::AssertionSuccess();
}

TEST(ScannerSettingsJson, EachProblemHasItsMessage) {
    // Messages are compared in full. An integer has to be whole and fit 32 signed bits: 2.5 is
    // refused, and so is 3000000000, which exceeds 2147483647. Symbology names are quoted as the
    // document spells them, so 'Code128' and 'code128' both occur.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[1]", "settings must be an object"},
        {"3", "settings must be an object"},
        {R"({"maxNumberOfCodesPerFrame": 2.5})", "'maxNumberOfCodesPerFrame' must be an integer"},
        {R"({"maxNumberOfCodesPerFrame": 3000000000})", "'maxNumberOfCodesPerFrame' must be an integer"},
        {R"({"codeCachingDuration": "1"})", "'codeCachingDuration' must be an integer"},
        {R"({"codeDuplicateFilter": true})", "'codeDuplicateFilter' must be an integer"},
        {R"({"codeLocation1d": 1})", "'codeLocation1d' must be an object"},
        {R"({"codeLocation2d": []})", "'codeLocation2d' must be an object"},
        {R"({"searchArea": 1})", "'searchArea': rectangle must be an object"},
        {R"({"searchArea": {"x": 0, "y": 0, "width": 1}})",
         "'searchArea': rectangle requires x, y, width and height properties"},
        {R"({"searchArea": {"x": "0", "y": 0, "width": 1, "height": 1}})",
         "'searchArea': rectangle's x, y, width and height must all be numeric"},
        {R"({"codeLocation1d": {"area": {"x": 0, "y": 0, "width": 1, "height": null}}})",
         "'codeLocation1d.area': rectangle's x, y, width and height must all be numeric"},
        {R"({"codeLocation2d": {"area": []}})", "'codeLocation2d.area': rectangle must be an object"},
        {R"({"codeLocation2d": {"constraint": 1}})",
         "'codeLocation2d.constraint': code location constraint must be a string"},
        {R"({"codeLocation1d": {"constraint": "Sometimes"}})",
         "'codeLocation1d.constraint': invalid code location constraint 'Sometimes'"},
        {R"({"codeDirectionHint": 3})", "'codeDirectionHint': code direction must be a string"},
        {R"({"codeDirectionHint": "Diagonal"})", "'codeDirectionHint': invalid code direction 'Diagonal'"},
        {R"({"focusMode": 1})", "'focusMode': focus strategy must be a string"},
        {R"({"properties": []})", "properties must be an object"},
        {R"({"properties": {"a": 1, "b": "x"}})", "'b': property values must be bool or integers"},
        {R"({"properties": {"big": 3e9}})", "'big': property values must be bool or integers"},
        {R"({"symbologies": "ean13"})", "symbologies must be an array or object"},
        {R"({"symbologies": ["ean13", 5]})", "symbology names must be strings"},
        {R"({"symbologies": ["ean13", "Code 128"]})", "unknown symbology 'Code 128'"},
        {R"({"symbologies": {"Foo": true}})", "unknown symbology 'Foo'"},
        {R"({"symbologies": {"QR": 1}})", "'QR': value must either be bool or object"},
        {R"({"symbologies": {"qr": {"enabled": 1}}})", "'enabled' must be a boolean"},
        {R"({"symbologies": {"qr": {"colorInvertedEnabled": "yes"}}})", "'colorInvertedEnabled' must be a boolean"},
        {R"({"symbologies": {"Code128": {"activeSymbolCounts": 5}}})",
         "'Code128': activeSymbolCounts must be an array"},
        {R"({"symbologies": {"code128": {"activeSymbolCounts": [7, -1]}}})",
         "'code128': each element in activeSymbolCounts must be a positive integer"},
        {R"({"symbologies": {"code128": {"activeSymbolCounts": [7.5]}}})",
         "'code128': each element in activeSymbolCounts must be a positive integer"},
        {R"({"symbologies": {"code39": {"extensions": "full_ascii"}}})", "'code39': extensions must be an array"},
        {R"({"symbologies": {"code39": {"extensions": ["full_ascii", 1]}}})",
         "'code39': each element in extensions must be a string"},
        {R"({"symbologies": {"code39": {"checksums": "mod43"}}})", "'code39': checksums must be an array"},
        {R"({"symbologies": {"code39": {"checksums": [43]}}})", "'code39': each element in checksums must be a string"},
        {R"({"symbologies": {"code39": {"checksums": ["mod43", "None"]}}})", "invalid checksum 'None'"},
        {R"({"symbologies": {"code39": {"checksums": ["mod--43"]}}})", "invalid checksum 'mod--43'"},
        // Only the first problem in reading order, and symbologies in ascending name order.
        {R"({"symbologies": {"upca": 1, "ean13": "x"}, "focusMode": 3})",
         "'ean13': value must either be bool or object"},
        {R"({"properties": 5, "codeCachingDuration": 1.5})", "'codeCachingDuration' must be an integer"},
    };
    for (const auto& [document, message] : cases)
        EXPECT_EQ(readError(document), message) << document;
}

TEST(ScannerSettingsJson, TextThatIsNotJsonGivesTheParserMessages) {
    // The object is closed with the wrong bracket. Only the position prefix is checked, so the
    // parser's own wording may change.
    const std::string error = readError("{ 'a': 1, ]");
    EXPECT_NE(error.find("Line 1, Column"), std::string::npos) << error;
}

// The parser throws for nesting beyond its stack limit; that must come back as an error.
TEST(ScannerSettingsJson, DeepNestingIsAnErrorNotAnException) {
    const std::string deep = R"({"properties": )" + std::string(5000, '[');
    EXPECT_FALSE(readError(deep).empty());
}

TEST(ScannerSettingsJson, AbsentOrUnknownKeysKeepTheDefaults) {
    const SettingsRef defaults = Settings::createWithPreset(0);
    EXPECT_TRUE(sameSettings(*read("{}"), *defaults));
    // Top-level keys are matched by exact case, unlike symbology names: with its capital M this
    // one counts as unknown, and the limit keeps its default.
    EXPECT_TRUE(sameSettings(*read(R"({"colour": "blue", "MaxNumberOfCodesPerFrame": 5})"), *defaults));
}

TEST(ScannerSettingsJson, CommentsAndSingleQuotesAreAccepted) {
    // The unknown key 'a' is skipped, so its string value causes no error.
    const SettingsRef settings = read("{ /* filter */ 'codeDuplicateFilter' : 250, // trailing\n 'a' : 'b' }");
    EXPECT_EQ(settings->codeDuplicateFilter(), 250);
}

TEST(ScannerSettingsJson, SymbologiesAsNamesOrObjects) {
    // The mask has one bit for each enabled symbology, so two names give two bits. "EAN13" shows
    // that case does not matter.
    EXPECT_EQ(read(R"({"symbologies": ["EAN13", "qr"]})")->getEnabledSymbologies(), 0x101u);

    // Being listed with an object enables a symbology, even if the object is empty or sets only
    // another option. `false` leaves it off, so ean8 adds no bit to the mask.
    const SettingsRef object = read(R"({"symbologies": {"code128": {}, "data-matrix": {"colorInvertedEnabled": true},
                                                         "ean8": false}})");
    EXPECT_EQ(object->getEnabledSymbologies(), 0x210u);
    EXPECT_FALSE(object->isColorInvertedEnabled(BcSymbology::code128));
    EXPECT_TRUE(object->isColorInvertedEnabled(BcSymbology::dataMatrix));
    // No extensions were given, so the default selection is kept.
    EXPECT_TRUE(symbology(*object, BcSymbology::code128).isExtensionEnabled("strip_leading_fnc1"));

    const SettingsRef disabled = read(R"({"symbologies": {"code128": false}})");
    EXPECT_TRUE(sameSettings(*disabled, *Settings::createWithPreset(0)));
}

TEST(ScannerSettingsJson, SymbologyOptionsKeepWhatTheSymbologyAllows) {
    // Values of the right type that a symbology does not allow are dropped without an error:
    // "mirrored" for Code 39 and "mod10" for Code 128. For ean13 the counts are not looked at, so
    // even a string passes, whereas Code 128 reports an error for a value that is no array.
    const SettingsRef settings = read(R"({"symbologies": {
        "ean13": {"activeSymbolCounts": "ignored for fixed-length codes"},
        "itf": {"checksums": ["MOD-10"]},
        "code39": {"checksums": ["Mod_43"], "extensions": ["full_ascii", "mirrored"]},
        "code128": {"checksums": ["mod10"], "extensions": [], "activeSymbolCounts": [8, 7, 3, 70000, 65548, 7.0]}}})");
    // The fixed count stays as it was.
    EXPECT_EQ(symbology(*settings, BcSymbology::ean13).activeSymbolCounts().values(),
              (BcBarcodeSymbologySettings::SymbolCounts::Values{12}));
    EXPECT_EQ(symbology(*settings, BcSymbology::itf).checksums().values(), (std::set<int32_t, std::less<>>{1}));
    EXPECT_EQ(symbology(*settings, BcSymbology::code39).checksums().values(), (std::set<int32_t, std::less<>>{3}));
    EXPECT_EQ(symbology(*settings, BcSymbology::code39).extensions().values(),
              (BcBarcodeSymbologySettings::Extensions::Values{"full_ascii"}));
    const BcBarcodeSymbologySettings& code128 = symbology(*settings, BcSymbology::code128);
    EXPECT_TRUE(code128.checksums().values().empty());
    // An empty array clears the selection, including the default "strip_leading_fnc1"; leaving the
    // member out would have kept it.
    EXPECT_TRUE(code128.extensions().values().empty());
    // 3 is below Code 128's range; 70000 and 65548 fit no 16-bit count and are dropped,
    // not narrowed (65548 would become the allowed 12).
    EXPECT_EQ(code128.activeSymbolCounts().values(), (BcBarcodeSymbologySettings::SymbolCounts::Values{7, 8}));
}

TEST(ScannerSettingsJson, ScalarMembers) {
    // Pairs a document with a predicate, since each row looks at a different member.
    struct Case {
        std::string document;
        std::function<bool(const Settings&)> holds;
    };
    // Out-of-range numbers are adjusted, not refused. A limit of 0 becomes 1. Areas are cut to the
    // unit square: starting at 0.5, a width of 1 shrinks to 0.5; x = -1 with width 3 ends as x = 0
    // with width 1; a height of 1e300 from y = 0.25 leaves 0.75. Names of constraints, directions
    // and focus modes ignore case, and an unrecognised focus mode such as "manual" reads as
    // unknown, where a bad constraint or direction is an error.
    const std::vector<Case> cases = {
        {R"({"maxNumberOfCodesPerFrame": 0})", [](const Settings& s) { return s.maxNumberOfCodesPerFrame() == 1; }},
        {R"({"maxNumberOfCodesPerFrame": 2.0})", [](const Settings& s) { return s.maxNumberOfCodesPerFrame() == 2; }},
        // -1 is a huge unsigned count: no limit, and still positive where it is counted.
        {R"({"maxNumberOfCodesPerFrame": -1})",
         [](const Settings& s) { return s.maxNumberOfCodesPerFrame() == 2147483647u; }},
        {R"({"codeCachingDuration": -1, "codeDuplicateFilter": 1500.0})",
         [](const Settings& s) { return s.codeCachingDuration() == -1 && s.codeDuplicateFilter() == 1500; }},
        {R"({"searchArea": {"x": 0.5, "y": 0.5, "width": 1, "height": 1}})",
         [](const Settings& s) { return s.searchArea() == Rect{0.5f, 0.5f, 0.5f, 0.5f}; }},
        {R"({"codeLocation1d": {"area": {"x": -1, "y": 0.25, "width": 3, "height": 1e300}}})",
         [](const Settings& s) { return s.codeLocationArea1d() == Rect{0.0f, 0.25f, 1.0f, 0.75f}; }},
        {R"({"codeLocation1d": {"constraint": "HINT"}, "codeLocation2d": {"constraint": "Restrict"}})",
         [](const Settings& s) {
             return s.codeLocationConstraint1d() == BcCodeLocationConstraint::hint &&
                    s.codeLocationConstraint2d() == BcCodeLocationConstraint::restrict;
         }},
        // The writer names this constraint, so the reader takes it.
        {R"({"codeLocation2d": {"constraint": "ignore"}})",
         [](const Settings& s) { return s.codeLocationConstraint2d() == BcCodeLocationConstraint::ignore; }},
        {R"({"codeDirectionHint": "RTL"})",
         [](const Settings& s) { return s.codeDirectionHint() == BcCodeDirection::rightToLeft; }},
        {R"({"codeDirectionHint": "Top_To_Bottom"})",
         [](const Settings& s) { return s.codeDirectionHint() == BcCodeDirection::topToBottom; }},
        {R"({"codeDirectionHint": "bottomtotop"})",
         [](const Settings& s) { return s.codeDirectionHint() == BcCodeDirection::bottomToTop; }},
        {R"({"codeDirectionHint": "NONE"})",
         [](const Settings& s) { return s.codeDirectionHint() == BcCodeDirection::none; }},
        {R"({"focusMode": "AutoFocus"})", [](const Settings& s) { return s.focusMode() == BcFocusMode::autoFocus; }},
        {R"({"focusMode": "fixedFocus"})", [](const Settings& s) { return s.focusMode() == BcFocusMode::fixed; }},
        {R"({"focusMode": "manual"})", [](const Settings& s) { return s.focusMode() == BcFocusMode::unknown; }},
        {R"({"properties": {"t": true, "f": false, "r": 3.9, "n": -3.9, "z": null, "i": -7}})",
         [](const Settings& s) {
             // Booleans become 1 and 0, null becomes 0, and fractions are cut toward zero: 3.9
             // gives 3 and -3.9 gives -3. The properties come out under their own names, whatever
             // their order in the document.
             return s.properties() == Settings::Properties{{"f", 0}, {"i", -7}, {"n", -3}, {"r", 3}, {"t", 1}, {"z", 0}};
         }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(*read(c.document))) << c.document;
}

TEST(ScannerSettingsJson, DefaultSettingsText) {
    // The comparison is exact, so the three-space indentation, the space before each colon, the
    // sorted keys and the final line break are all part of the expected result. The fractions 0.25
    // and 0.375 are exact in binary and therefore print in short form.
    const std::string expected = R"({
   "codeCachingDuration" : -1,
   "codeDirectionHint" : "left-to-right",
   "codeDuplicateFilter" : 0,
   "codeLocation1d" : {
      "area" : {
         "height" : 0.25,
         "width" : 1,
         "x" : 0,
         "y" : 0.375
      },
      "constraint" : "hint"
   },
   "codeLocation2d" : {
      "area" : {
         "height" : 1,
         "width" : 1,
         "x" : 0,
         "y" : 0
      },
      "constraint" : "hint"
   },
   "focusMode" : "unknown",
   "maxNumberOfCodesPerFrame" : 1,
   "properties" : {},
   "searchArea" : {
      "height" : 1,
      "width" : 1,
      "x" : 0,
      "y" : 0
   },
   "symbologies" : {}
}
)";
    EXPECT_EQ(Settings::toJson(*Settings::createWithPreset(0)), expected);
}

TEST(ScannerSettingsJson, EnabledSymbologiesAreWrittenWithTheirOptions) {
    const SettingsRef settings = Settings::createWithPreset(0);
    settings->findSymbologySettings(BcSymbology::code39)->enabled().set(true);
    // 3 is the number of the checksum written as "mod43".
    settings->findSymbologySettings(BcSymbology::code39)->checksums().assign({3});
    settings->findSymbologySettings(BcSymbology::qr)->enabled().set(true);
    settings->setSearchArea({0.1f, 0, 0.5f, 1});
    Json::Value root;
    // Parsed again so that the checks below do not depend on layout.
    std::istringstream(Settings::toJson(*settings)) >> root;
    const Json::Value& symbologies = root["symbologies"];
    // Only enabled symbologies are written; the member names come back sorted.
    EXPECT_EQ(symbologies.getMemberNames(), (std::vector<std::string>{"code39", "qr"}));
    EXPECT_EQ(symbologies["code39"]["checksums"][0].asString(), "mod43");
    EXPECT_EQ(symbologies["code39"]["activeSymbolCounts"].size(), 14u);
    // An empty selection is written as an empty array and not left out.
    EXPECT_EQ(symbologies["code39"]["extensions"], Json::Value(Json::arrayValue));
    // QR allows neither counts nor checksums.
    EXPECT_EQ(symbologies["qr"].getMemberNames(), (std::vector<std::string>{"colorInvertedEnabled", "enabled"}));
    // The area is stored as floats, so the text carries the widened float, slightly off 0.1, which
    // narrows to the same float when read.
    EXPECT_DOUBLE_EQ(root["searchArea"]["x"].asDouble(), double(0.1f));
}

// Code 128 starts with "strip_leading_fnc1" selected; switching it off must survive a
// write and a read.
TEST(ScannerSettingsJson, DeselectedDefaultExtensionsStayDeselected) {
    const SettingsRef settings = Settings::createWithPreset(0);
    BcBarcodeSymbologySettings* code128 = settings->findSymbologySettings(BcSymbology::code128);
    code128->enabled().set(true);
    code128->setExtensionEnabled("strip_leading_fnc1", false);
    // Works only if the writer puts out the empty extensions array: an object without that member
    // would bring the default selection back.
    const SettingsRef readBack = read(Settings::toJson(*settings));
    EXPECT_FALSE(symbology(*readBack, BcSymbology::code128).isExtensionEnabled("strip_leading_fnc1"));
}

// Settings at the edges the reader once refused: the "ignore" constraint and a count
// above 2^31 - 1.
TEST(ScannerSettingsJson, EdgeSettingsReadBack) {
    const SettingsRef settings = Settings::createWithPreset(0);
    settings->setCodeLocationConstraint1d(BcCodeLocationConstraint::ignore);
    settings->setCodeLocationConstraint2d(BcCodeLocationConstraint::ignore);
    // The reader refuses integers above 2147483647, so this count must not be written as it
    // stands. The comparison is with what the settings report after the call, not with 4000000000.
    settings->setMaxNumberOfCodesPerFrame(4000000000u);
    EXPECT_TRUE(sameSettings(*read(Settings::toJson(*settings)), *settings));
}

TEST(ScannerSettingsJson, ChecksumNames) {
    // 1 to 8 are the kinds with a name that can be parsed; 0 and the numbers outside the range are
    // checked for their text alone.
    for (int32_t kind = 1; kind <= 8; ++kind) {
        const std::string name = checksumToString(kind);
        // Dropping the first three letters removes "mod", so "mod10" is also tried as "MOD-10" and
        // "mod_10". Case and one separator must make no difference, while the error table shows
        // that "mod--43" is refused.
        for (const std::string& spelling : {name, "MOD-" + name.substr(3), "mod_" + name.substr(3)}) {
            const auto parsed = parseChecksum(spelling);
            // Stops here on failure, because value() below needs a successful result.
            ASSERT_TRUE(parsed.ok()) << spelling;
            EXPECT_EQ(static_cast<int32_t>(parsed.value()), kind) << spelling;
        }
    }
    EXPECT_EQ(checksumToString(0), "none");
    EXPECT_EQ(checksumToString(9), "unknown");
    EXPECT_EQ(checksumToString(-1), "unknown");
}

// The reader leaves the counts of these alone, whatever a document says.
const std::set<BcSymbology> kFixedCountSymbologies = {BcSymbology::ean13, BcSymbology::ean8,
                                                      BcSymbology::upca,  BcSymbology::upce,
                                                      BcSymbology::fiveDigitAddOn, BcSymbology::twoDigitAddOn};

// Fills settings through their setters with values that are often out of range. The round trip is
// compared with what the settings hold afterwards, so whatever state the setters leave must
// survive writing and reading.
SettingsRef randomSettings(std::mt19937& random) {
    // Draws 0 to 99, so `percent` values out of 100 are hits: 0 is never true and 100 always is.
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const auto anyInt = [&] { return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(random); };
    // Reaches past the unit interval on both sides, so that areas sticking out of the image are
    // tried as well.
    const auto fraction = [&] { return std::uniform_real_distribution<float>(-0.25f, 1.25f)(random); };
    // Keeps each allowed value with even odds, so the result may be empty or complete but never
    // holds a value that is not allowed.
    const auto someOf = [&](const auto& allowed) {
        // `allowed` is a const reference; stripping both gives a container of the same type that
        // can be filled.
        std::remove_cvref_t<decltype(allowed)> picked;
        for (const auto& value : allowed)
            if (chance(50))
                picked.insert(value);
        return picked;
    };

    SettingsRef settings = Settings::createWithPreset(0);
    for (const auto& [bit, symbology] : settings->symbologySettings()) {
        // A disabled symbology must keep its default options. The writer leaves it out, so changed
        // options would be lost in the text, and sameSettings, which looks at disabled ones too,
        // would report them.
        if (!chance(40))
            continue;
        symbology->enabled().set(true);
        symbology->colorInvertedEnabled().set(chance(50));
        symbology->checksums().assign(someOf(symbology->checksums().allowedValues()));
        // For the symbologies in this set the reader skips the counts, so a changed selection
        // would not come back.
        if (!kFixedCountSymbologies.contains(symbology->symbology()))
            symbology->activeSymbolCounts().assign(someOf(symbology->activeSymbolCounts().allowedValues()));
        symbology->extensions().assign(someOf(symbology->extensions().allowedValues()));
    }
    // The cast spreads the limits over the whole unsigned range; about half of them lie above
    // 2147483647, the largest integer the reader takes.
    settings->setMaxNumberOfCodesPerFrame(static_cast<uint32_t>(anyInt()));
    settings->setCodeCachingDuration(chance(20) ? -1 : anyInt());
    settings->setCodeDuplicateFilter(anyInt());
    // Values in a braced list are evaluated from left to right, so the order of the draws is
    // fixed.
    settings->setSearchArea({fraction(), fraction(), fraction(), fraction()});
    settings->setCodeLocationArea1d({fraction(), fraction(), fraction(), fraction()});
    settings->setCodeLocationArea2d({fraction(), fraction(), fraction(), fraction()});
    // The enums are drawn as numbers. Each number drawn must be one whose written name the reader
    // turns back into the same value, or the round trip fails; keep this in mind when changing a
    // modulus or an enum.
    settings->setCodeLocationConstraint1d(static_cast<BcCodeLocationConstraint>(random() % 3));
    settings->setCodeLocationConstraint2d(static_cast<BcCodeLocationConstraint>(random() % 3));
    settings->setCodeDirectionHint(static_cast<BcCodeDirection>(random() % 7));
    settings->setFocusMode(static_cast<BcFocusMode>(random() % 3));
    // Zero to four properties; two draws may hit the same name, which leaves fewer.
    for (int i = static_cast<int>(random() % 5); i > 0; --i)
        settings->setProperty("property_" + std::to_string(random() % 100), anyInt());
    return settings;
}

TEST(ScannerSettingsJson, WrittenSettingsReadBackEqual) {
    // The fixed seed repeats the same rounds on each run of a build. The generator is shared by
    // the rounds, so every round goes on where the last one stopped and gets different settings.
    std::mt19937 random(20240611);
    for (int round = 0; round < 100; ++round) {
        const SettingsRef written = randomSettings(random);
        const std::string text = Settings::toJson(*written);
        const auto result = Settings::fromJson(text);
        // The assertions end the test at the first bad round and print its document, which is
        // enough to repeat the case by hand.
        ASSERT_TRUE(result.ok()) << result.error() << "\n" << text;
        ASSERT_TRUE(sameSettings(*result.value(), *written)) << text;
        // Writing again must give the same text. This also covers anything the writer puts out
        // that sameSettings does not compare.
        EXPECT_EQ(Settings::toJson(*result.value()), text);
    }
}

} // namespace
