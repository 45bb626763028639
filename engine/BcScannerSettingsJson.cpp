/*
 * Converts scanner settings from JSON text to a settings object and back. Reading starts from a
 * preset object and lays the members found in the document over it, so an absent member keeps its
 * preset value and an unknown one at the top level is ignored. The reading helpers return false
 * and fill the shared error text at the first problem; fromJson() then drops the partly filled
 * object and returns just the message. Writing walks the object in the other direction.
 */
#include "engine/BcScannerSettingsJson.h"

#include "base/KbImageFile.h"
#include "base/KbString.h"
#include "engine/BcBarcodeScannerSettings.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

namespace {

struct DirectionNames {
    BcCodeDirection direction;
    // A row with fewer than four names is filled up with null pointers, which parseCodeDirection()
    // has to skip before it compares.
    std::array<const char*, 4> names;
};

// The names are in lower case because the input is lowered before the comparison; an entry with a
// capital letter would never match.
constexpr std::array<DirectionNames, 7> kDirectionNames = {{
    {BcCodeDirection::none, {"none"}},
    {BcCodeDirection::leftToRight, {"left-to-right", "left_to_right", "ltr", "lefttoright"}},
    {BcCodeDirection::rightToLeft, {"right-to-left", "right_to_left", "rtl", "righttoleft"}},
    {BcCodeDirection::topToBottom, {"top-to-bottom", "top_to_bottom", "ttb", "toptobottom"}},
    {BcCodeDirection::bottomToTop, {"bottom-to-top", "bottom_to_top", "btt", "bottomtotop"}},
    {BcCodeDirection::vertical, {"vertical"}},
    {BcCodeDirection::horizontal, {"horizontal"}},
}};

// Checksum kinds 1 to 8 by their number: "mod" + number, also with "-" or "_" between.
constexpr std::array<const char*, 9> kChecksumNames = {"none",  "mod10",   "mod11",   "mod43", "mod47",
                                                       "mod103", "mod1010", "mod1110", "mod16"};

// The add-ons and EAN/UPC have one fixed count each; a count list in a document is ignored.
constexpr std::array<BcSymbology, 6> kFixedCountSymbologies = {
    BcSymbology::ean13, BcSymbology::ean8,           BcSymbology::upca,
    BcSymbology::upce,  BcSymbology::fiveDigitAddOn, BcSymbology::twoDigitAddOn,
};

std::string lowerCase(std::string text) {
    kbToLower(text);
    return text;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Returns null when the key is absent, which the callers treat as "keep the default". The value
// itself must be a JSON object, since jsoncpp's find() rejects other types except null. The
// pointer leads into the document and is valid only as long as that is.
const Json::Value* member(const Json::Value& object, std::string_view key) {
    return object.find(key.data(), key.data() + key.size());
}

// Doubles beyond float saturate instead of leaving the float range.
float toFloat(double value) {
    // The clamp is done in double because converting a value outside the float range is undefined;
    // 1e300 becomes about 3.4e38.
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

// The value of a property: integers and reals within int32 (reals truncated), booleans and
// null.
std::optional<int32_t> propertyValue(const Json::Value& value) {
    if (value.isNull())
        return 0;
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    // jsoncpp also counts a real without a fraction as an integer, so 5.0 is taken here.
    if (value.isInt())
        return value.asInt();
    if (value.isNumeric()) {
        const double number = value.asDouble();
        // Checked before the cast, which is undefined outside int32. 2.9 becomes 2 and -2.9
        // becomes -2, while 3000000000 is refused.
        if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(number);
    }
    // Strings, arrays, objects and numbers out of range end here, and readProperties() reports
    // them as an error.
    return std::nullopt;
}

// Checks the list member key of the symbology object called name: an array whose elements
// all pass accepts. list is null when the member is absent.
bool checkList(const std::string& name, const Json::Value& object, const char* key,
               bool (Json::Value::*accepts)() const, const char* elementRule, const Json::Value*& list,
               std::string& error) {
    // Set before any check, so that on success the caller can tell an absent list (null) from an
    // empty one, which passes because it has no element to refuse.
    list = member(object, key);
    if (!list)
        return true;
    if (!list->isArray()) {
        error = quoted(name) + ": " + key + " must be an array";
        return false;
    }
    for (const Json::Value& element : *list) {
        // The test is passed in as a pointer to a member function of Json::Value, such as isUInt
        // or isString, and called on the element.
        if (!(element.*accepts)()) {
            error = quoted(name) + ": each element in " + key + " must be " + elementRule;
            return false;
        }
    }
    return true;
}

bool parseActiveSymbolCounts(const std::string& name, const Json::Value& object,
                             BcBarcodeSymbologySettings& settings, std::string& error) {
    // Returns before the member is looked at, so for these symbologies even a value that is not an
    // array raises no error.
    if (std::ranges::find(kFixedCountSymbologies, settings.symbology()) != kFixedCountSymbologies.end())
        return true;
    const Json::Value* counts = nullptr;
    if (!checkList(name, object, "activeSymbolCounts", &Json::Value::isUInt, "a positive integer", counts, error))
        return false;
    if (!counts)
        return true;
    // Kept as read: counts beyond 16 bits are allowed by no symbology and so dropped,
    // never narrowed into a different count.
    std::vector<uint32_t> values;
    for (const Json::Value& count : *counts)
        values.push_back(count.asUInt());
    settings.activeSymbolCounts().assign(values);
    return true;
}

bool parseExtensions(const std::string& name, const Json::Value& object, BcBarcodeSymbologySettings& settings,
                     std::string& error) {
    const Json::Value* extensions = nullptr;
    if (!checkList(name, object, "extensions", &Json::Value::isString, "a string", extensions, error))
        return false;
    // An absent list leaves the selected extensions as they are, while an empty one goes on to
    // assign() and selects none.
    if (!extensions)
        return true;
    std::vector<std::string> names;
    for (const Json::Value& extension : *extensions)
        names.push_back(extension.asString());
    settings.extensions().assign(names);
    return true;
}

bool parseChecksums(const std::string& name, const Json::Value& object, BcBarcodeSymbologySettings& settings,
                    std::string& error) {
    const Json::Value* checksums = nullptr;
    if (!checkList(name, object, "checksums", &Json::Value::isString, "a string", checksums, error))
        return false;
    if (!checksums)
        return true;
    std::vector<int32_t> kinds;
    for (const Json::Value& checksum : *checksums) {
        // The kinds are collected first and assigned after the loop, so an unknown name leaves the
        // checksums of the settings untouched.
        const BcParseResult<BcChecksumType> kind = parseChecksum(checksum.asString());
        if (!kind.ok()) {
            error = kind.error();
            return false;
        }
        kinds.push_back(static_cast<int32_t>(kind.value()));
    }
    settings.checksums().assign(kinds);
    return true;
}

// Checks the types of both flags before it sets either, then reads the three lists in turn; the &&
// chain stops at the first one that fails.
bool parseSymbologyObject(const std::string& name, const Json::Value& object, BcBarcodeSymbologySettings& settings,
                          std::string& error) {
    const Json::Value* enabled = member(object, "enabled");
    if (enabled && !enabled->isBool()) {
        error = "'enabled' must be a boolean";
        return false;
    }
    const Json::Value* colorInverted = member(object, "colorInvertedEnabled");
    if (colorInverted && !colorInverted->isBool()) {
        error = "'colorInvertedEnabled' must be a boolean";
        return false;
    }
    // Naming a symbology with an object is enough to switch it on: {"code39": {}} enables it.
    // Colour inversion works the other way round and is switched off unless the object asks for
    // it, whatever the preset had.
    settings.enabled().set(enabled ? enabled->asBool() : true);
    settings.colorInvertedEnabled().set(colorInverted ? colorInverted->asBool() : false);
    return parseActiveSymbolCounts(name, object, settings, error) && parseExtensions(name, object, settings, error) &&
           parseChecksums(name, object, settings, error);
}

// Accepts two forms: an array of names, which can only switch symbologies on, and an object that
// maps each name to a boolean or to a settings object. Symbologies that are not named keep the
// state of the preset in both forms.
bool parseSymbologies(BcBarcodeScannerSettings& settings, const Json::Value& value, std::string& error) {
    if (value.isArray()) {
        for (const Json::Value& element : value) {
            if (!element.isString()) {
                error = "symbology names must be strings";
                return false;
            }
            const std::string name = element.asString();
            BcBarcodeSymbologySettings* symbology = settings.findSymbologySettings(symbologyFromString(name));
            // An unrecognized name shows up as a failed lookup, so a typing error is reported and
            // not passed over.
            if (!symbology) {
                error = "unknown symbology " + quoted(name);
                return false;
            }
            symbology->enabled().set(true);
        }
        return true;
    }
    if (!value.isObject()) {
        error = "symbologies must be an array or object";
        return false;
    }
    // Members come in ascending byte order of their names.
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Since the first failing member ends the loop, this order also decides which of several
        // problems is reported.
        const std::string name = it.name();
        BcBarcodeSymbologySettings* symbology = settings.findSymbologySettings(symbologyFromString(name));
        if (!symbology) {
            error = "unknown symbology " + quoted(name);
            return false;
        }
        // A plain boolean changes the enabled flag alone; colour inversion, counts, extensions and
        // checksums stay as the preset has them.
        if (it->isBool()) {
            symbology->enabled().set(it->asBool());
        } else if (it->isObject()) {
            if (!parseSymbologyObject(name, *it, *symbology, error))
                return false;
        } else {
            error = quoted(name) + ": value must either be bool or object";
            return false;
        }
    }
    return true;
}

// Reads an int32 member when present.
bool readInteger(const Json::Value& root, const char* key, const std::function<void(int32_t)>& store,
                 std::string& error) {
    const Json::Value* value = member(root, key);
    if (!value)
        return true;
    // Refuses 1.5, 3000000000 and an explicit null, but takes 2.0, which jsoncpp counts as an
    // integer.
    if (!value->isInt()) {
        error = quoted(key) + " must be an integer";
        return false;
    }
    store(value->asInt());
    return true;
}

// Hands a parsed value to store, or takes over its error.
template <typename T, typename Store>
bool take(const BcParseResult<T>& parsed, const Store& store, std::string& error) {
    // On failure store is not called, so the setting behind it keeps its value.
    if (!parsed.ok()) {
        error = parsed.error();
        return false;
    }
    store(parsed.value());
    return true;
}

// Reads a member through its parse function when present.
template <typename T, typename Store>
bool readNamed(const Json::Value& root, const char* key,
               BcParseResult<T> (*parse)(const std::string&, const Json::Value&), const Store& store,
               std::string& error) {
    const Json::Value* value = member(root, key);
    // The key doubles as the path that the parse function puts into its error messages. An absent
    // member counts as success without a call to store.
    return !value || take(parse(key, *value), store, error);
}

// Area and constraint are optional and independent of each other, so a document may set one and
// leave the other at its preset. The nested path, such as codeLocation1d.area, lets an error
// message point at the exact member.
bool readCodeLocation(const Json::Value& root, const std::string& key,
                      const std::function<void(KbRectangle<float>)>& storeArea,
                      const std::function<void(BcCodeLocationConstraint)>& storeConstraint, std::string& error) {
    const Json::Value* location = member(root, key);
    if (!location)
        return true;
    if (!location->isObject()) {
        error = quoted(key) + " must be an object";
        return false;
    }
    if (const Json::Value* area = member(*location, "area");
        area && !take(parseRectangle(key + ".area", *area), storeArea, error))
        return false;
    const Json::Value* constraint = member(*location, "constraint");
    return !constraint || take(parseCodeLocationConstraint(key + ".constraint", *constraint), storeConstraint, error);
}

bool readProperties(const Json::Value& properties, BcBarcodeScannerSettings& settings, std::string& error) {
    // Only the values are checked: a name that no part of the engine reads is stored like the
    // others. Booleans become 0 or 1, so {"blurry_enabled": false} stores 0.
    if (!properties.isObject()) {
        error = "properties must be an object";
        return false;
    }
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const std::optional<int32_t> value = propertyValue(*it);
        if (!value) {
            error = quoted(it.name()) + ": property values must be bool or integers";
            return false;
        }
        settings.setProperty(it.name(), *value);
    }
    return true;
}

// Reads the members of a settings document in their fixed order; the first problem ends it.
bool readSettings(const Json::Value& root, BcBarcodeScannerSettings& settings, std::string& error) {
    // Members that are present take effect as they are read, so after a failure the settings hold
    // a mixture of document and preset and must not be used.
    if (const Json::Value* symbologies = member(root, "symbologies");
        symbologies && !parseSymbologies(settings, *symbologies, error))
        return false;
    // A negative count keeps its bits as an unsigned number: a huge count, which the
    // setter turns into no limit.
    if (!readInteger(root, "maxNumberOfCodesPerFrame",
                     [&](int32_t n) { settings.setMaxNumberOfCodesPerFrame(static_cast<uint32_t>(n)); }, error) ||
        !readInteger(root, "codeCachingDuration", [&](int32_t ms) { settings.setCodeCachingDuration(ms); }, error) ||
        !readInteger(root, "codeDuplicateFilter", [&](int32_t ms) { settings.setCodeDuplicateFilter(ms); }, error))
        return false;
    if (!readNamed(root, "searchArea", parseRectangle, [&](KbRectangle<float> r) { settings.setSearchArea(r); },
                   error))
        return false;
    if (!readCodeLocation(
            root, "codeLocation1d", [&](KbRectangle<float> r) { settings.setCodeLocationArea1d(r); },
            [&](BcCodeLocationConstraint c) { settings.setCodeLocationConstraint1d(c); }, error) ||
        !readCodeLocation(
            root, "codeLocation2d", [&](KbRectangle<float> r) { settings.setCodeLocationArea2d(r); },
            [&](BcCodeLocationConstraint c) { settings.setCodeLocationConstraint2d(c); }, error))
        return false;
    if (!readNamed(root, "codeDirectionHint", parseCodeDirection,
                   [&](BcCodeDirection d) { settings.setCodeDirectionHint(d); }, error) ||
        !readNamed(root, "focusMode", parseFocusMode, [&](BcFocusMode m) { settings.setFocusMode(m); }, error))
        return false;
    const Json::Value* properties = member(root, "properties");
    return !properties || readProperties(*properties, settings, error);
}

// jsoncpp prints every real with a fraction ("1.0"); whole values are written as integers.
Json::Value numberToJson(float value) {
    // Widening a float to double is exact, so a fraction is written with the float's own rounding:
    // 0.1f comes out as about 0.100000001.
    const double number = value;
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    // Up to 2^53 a double holds every whole number exactly, and the cast to a 64-bit integer is in
    // range. NaN fails the first comparison and infinity the second, so neither reaches the cast.
    // 1.0 is written as 1, 0.5 stays a real.
    if (std::trunc(number) == number && std::fabs(number) <= kExactIntegers)
        return Json::Value(static_cast<Json::Int64>(number));
    return Json::Value(number);
}

Json::Value rectangleToJson(const KbRectangle<float>& rectangle) {
    Json::Value object(Json::objectValue);
    object["x"] = numberToJson(rectangle.x);
    object["y"] = numberToJson(rectangle.y);
    object["width"] = numberToJson(rectangle.width);
    object["height"] = numberToJson(rectangle.height);
    return object;
}

Json::Value symbologySettingsToJson(const BcBarcodeSymbologySettings& settings) {
    Json::Value object(Json::objectValue);
    object["enabled"] = settings.enabled().value();
    object["colorInvertedEnabled"] = settings.colorInvertedEnabled().value();
    // A symbology without allowed values offers nothing to choose, so the member is left out; the
    // same test guards the two lists below.
    if (!settings.activeSymbolCounts().allowedValues().empty()) {
        Json::Value counts(Json::arrayValue);
        for (const uint16_t count : settings.activeSymbolCounts().values())
            counts.append(Json::UInt(count));
        object["activeSymbolCounts"] = counts;
    }
    // Written even when none is selected: a reader starts from defaults that select some
    // (Code 128's "strip_leading_fnc1"), and an absent list would bring them back.
    if (!settings.extensions().allowedValues().empty()) {
        Json::Value extensions(Json::arrayValue);
        for (const std::string& extension : settings.extensions().values())
            extensions.append(extension);
        object["extensions"] = extensions;
    }
    if (!settings.checksums().allowedValues().empty()) {
        Json::Value checksums(Json::arrayValue);
        // For the kinds 1 to 8 this gives the plain spelling, such as "mod10", that
        // parseChecksum() accepts again.
        for (const int32_t checksum : settings.checksums().values())
            checksums.append(checksumToString(checksum));
        object["checksums"] = checksums;
    }
    return object;
}

Json::Value codeLocationToJson(const KbRectangle<float>& area, BcCodeLocationConstraint constraint) {
    Json::Value object(Json::objectValue);
    object["area"] = rectangleToJson(area);
    object["constraint"] = codeLocationConstraintToString(constraint);
    return object;
}

} // namespace

// Tests in a fixed order: object, all four members present, all four numeric. The range is not
// checked, so negative values or a width above 1 pass here; clampArea() limits them when the
// pipeline manager applies the settings.
BcParseResult<KbRectangle<float>> parseRectangle(const std::string& path, const Json::Value& value) {
    using Result = BcParseResult<KbRectangle<float>>;
    if (!value.isObject())
        return Result::failure(quoted(path) + ": rectangle must be an object");
    const std::array<const Json::Value*, 4> parts = {member(value, "x"), member(value, "y"), member(value, "width"),
                                                     member(value, "height")};
    // Has to come before the numeric test, which dereferences all four pointers. A member given as
    // null is present and fails that later test instead.
    if (std::ranges::count(parts, nullptr) != 0)
        return Result::failure(quoted(path) + ": rectangle requires x, y, width and height properties");
    if (!std::ranges::all_of(parts, [](const Json::Value* part) { return part->isNumeric(); }))
        return Result::failure(quoted(path) + ": rectangle's x, y, width and height must all be numeric");
    return Result::success({toFloat(parts[0]->asDouble()), toFloat(parts[1]->asDouble()),
                            toFloat(parts[2]->asDouble()), toFloat(parts[3]->asDouble())});
}

BcParseResult<BcCodeLocationConstraint> parseCodeLocationConstraint(const std::string& path,
                                                                    const Json::Value& value) {
    using Result = BcParseResult<BcCodeLocationConstraint>;
    if (!value.isString())
        return Result::failure(quoted(path) + ": code location constraint must be a string");
    // Compared with the names that the writer uses, so both directions share one spelling; those
    // names must be in lower case to match. The error message quotes the text as it was given.
    const std::string name = lowerCase(value.asString());
    for (const BcCodeLocationConstraint constraint :
         {BcCodeLocationConstraint::restrict, BcCodeLocationConstraint::hint, BcCodeLocationConstraint::ignore})
        if (name == codeLocationConstraintToString(constraint))
            return Result::success(constraint);
    return Result::failure(quoted(path) + ": invalid code location constraint " + quoted(value.asString()));
}

BcParseResult<BcCodeDirection> parseCodeDirection(const std::string& path, const Json::Value& value) {
    using Result = BcParseResult<BcCodeDirection>;
    if (!value.isString())
        return Result::failure(quoted(path) + ": code direction must be a string");
    // Case does not matter, so "LTR", "Left-To-Right" and "left_to_right" give the same direction.
    const std::string name = lowerCase(value.asString());
    for (const DirectionNames& row : kDirectionNames)
        for (const char* accepted : row.names)
            if (accepted && name == accepted)
                return Result::success(row.direction);
    return Result::failure(quoted(path) + ": invalid code direction " + quoted(value.asString()));
}

BcParseResult<BcFocusMode> parseFocusMode(const std::string& path, const Json::Value& value) {
    using Result = BcParseResult<BcFocusMode>;
    if (!value.isString())
        return Result::failure(quoted(path) + ": focus strategy must be a string");
    const std::string name = lowerCase(value.asString());
    if (name == "fixed" || name == "fixedfocus")
        return Result::success(BcFocusMode::fixed);
    if (name == "auto" || name == "autofocus")
        return Result::success(BcFocusMode::autoFocus);
    // Unlike the direction and the constraint, a focus mode with an unfamiliar name is no error
    // but becomes unknown; only a value that is not a string fails.
    return Result::success(BcFocusMode::unknown);
}

BcParseResult<BcChecksumType> parseChecksum(std::string_view name) {
    using Result = BcParseResult<BcChecksumType>;
    std::string text = lowerCase(std::string(name));
    // Removes one separator after "mod": "Mod-10" is lowered to "mod-10" and becomes "mod10". The
    // length test makes sure that position 3 exists and that something follows it. A doubled
    // separator keeps one and so matches no name.
    if (text.size() > 4 && text.starts_with("mod") && (text[3] == '-' || text[3] == '_'))
        text.erase(3, 1);
    // The index is the checksum number and is cast straight to the enum, so the order of the table
    // matters. Starting at 1 makes "none" an invalid name here.
    for (size_t kind = 1; kind < kChecksumNames.size(); ++kind)
        if (text == kChecksumNames[kind])
            return Result::success(static_cast<BcChecksumType>(kind));
    return Result::failure("invalid checksum " + quoted(std::string(name)));
}

std::string checksumToString(int32_t identifier) {
    // The sign is tested before the cast, which would turn a negative number into a huge index. 0
    // gives "none", 9 and above give "unknown".
    if (identifier < 0 || static_cast<size_t>(identifier) >= kChecksumNames.size())
        return "unknown";
    return kChecksumNames[static_cast<size_t>(identifier)];
}

BcParseResult<KbCountedRef<BcBarcodeScannerSettings>> BcBarcodeScannerSettings::fromJson(std::string_view text) {
    using Result = BcParseResult<KbCountedRef<BcBarcodeScannerSettings>>;
    const KbJsonFieldResult<Json::Value> document = kbParseJsonText(std::string(text));
    if (!document.ok())
        return Result::failure(document.error());
    const Json::Value& root = document.value();
    // Valid JSON such as an array or a number can still arrive here; member() needs an object at
    // the root.
    if (!root.isObject())
        return Result::failure("settings must be an object");
    // The starting values for whatever the document leaves out; toJson() relies on them too, as it
    // writes no disabled symbologies.
    KbCountedRef<BcBarcodeScannerSettings> settings = createWithPreset(0);
    std::string error;
    if (!readSettings(root, *settings, error))
        return Result::failure(error);
    return Result::success(settings);
}

std::string BcBarcodeScannerSettings::toJson(const BcBarcodeScannerSettings& settings) {
    Json::Value root(Json::objectValue);
    Json::Value symbologies(Json::objectValue);
    for (const auto& [bit, symbology] : settings.symbologySettings())
        if (symbology->enabled().value())
            symbologies[symbologyToIdentifier(symbology->symbology())] = symbologySettingsToJson(*symbology);
    root["symbologies"] = symbologies;
    root["maxNumberOfCodesPerFrame"] = Json::UInt(settings.maxNumberOfCodesPerFrame());
    root["codeCachingDuration"] = settings.codeCachingDuration();
    root["codeDuplicateFilter"] = settings.codeDuplicateFilter();
    root["codeDirectionHint"] = codeDirectionToString(settings.codeDirectionHint());
    root["codeLocation1d"] = codeLocationToJson(settings.codeLocationArea1d(), settings.codeLocationConstraint1d());
    root["codeLocation2d"] = codeLocationToJson(settings.codeLocationArea2d(), settings.codeLocationConstraint2d());
    root["searchArea"] = rectangleToJson(settings.searchArea());
    Json::Value properties(Json::objectValue);
    for (const auto& [name, value] : settings.properties())
        properties[name] = value;
    root["properties"] = properties;
    root["focusMode"] = focusModeToString(settings.focusMode());
    // Produces indented text. jsoncpp keeps object members sorted by name, so the order of the
    // assignments above does not affect the output.
    return Json::StyledWriter().write(root);
}
