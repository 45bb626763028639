/*
 * Condenses the element fields already in a result into one "unified" object, so it has to run
 * after the elements have been added. Lookups go through a small reader over that same result, and
 * the helpers for name, address, height and weight each choose among alternative elements, some by
 * the AAMVA version. Missing elements do not stop the summary: each member has a fallback such as
 * null, an empty string, zeros or -1.
 */
#include "parser/DLIDParseState.h"
#include "parser/DLIDParser.h"
#include "parser/Result.h"

#include <json/value.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

namespace {

constexpr float kPoundsPerKilogram = 2.20462f;

// The upper bounds in pounds of the weight ranges 0 to 8; range 9 is anything heavier.
constexpr std::array<int, 9> kWeightRangeLimits{70, 100, 130, 160, 190, 220, 250, 280, 320};

// Reads the element fields of one parse the way the summary needs them: the first
// field of a name counts, and "NONE" stands for no value.
class ElementFields {
public:
    // Keeps a reference, so the result must outlive this reader, and fields added later are seen
    // too.
    explicit ElementFields(const Result& result) : result_(result) {}

    // True also for a field whose value could not be read and is null.
    bool exists(std::string_view id) const { return result_.findField(id) != nullptr; }

    // A missing element and an unreadable one both come back as null here; only exists() tells
    // them apart.
    Json::Value value(std::string_view id) const {
        const ResultField* field = result_.findField(id);
        return field != nullptr ? field->parsed : Json::Value();
    }

    // Values that are not strings count as empty, so callers need to test only for emptiness.
    std::string text(std::string_view id) const {
        const Json::Value parsed = value(id);
        const std::string text = parsed.isString() ? parsed.asString() : std::string();
        return text == "NONE" ? std::string() : text;
    }

    // The value when the element exists and could be read.
    std::optional<Json::Value> readValue(std::string_view id) const {
        Json::Value parsed = value(id);
        if (parsed.isNull())
            return std::nullopt;
        return parsed;
    }

    // Null, text and object values give no number, which lets weightRange skip them.
    std::optional<int> integer(std::string_view id) const {
        const Json::Value parsed = value(id);
        if (!parsed.isInt())
            return std::nullopt;
        return parsed.asInt();
    }

private:
    const Result& result_;
};

// An empty string counts as all spaces, since there is no other character to find.
bool allSpaces(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string trimmedSpaces(const std::string& name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return name;
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// The version picks the elements that make up the name. If these leave nothing but spaces, the
// version 1 elements are tried, so a card with the older layout under a newer version number still
// gets a name.
std::string holderName(const ElementFields& fields, int aamvaVersion) {
    std::string name;
    if (aamvaVersion >= 4) {
        name = fields.text("DAC");
        if (const std::string middle = fields.text("DAD"); !middle.empty())
            name.append(" ").append(middle);
        // The space is added even when both parts are empty, so the name can be " "; that is why
        // the test below is for spaces and not for emptiness.
        name.append(" ").append(fields.text("DCS"));
    } else if (aamvaVersion >= 2) {
        name = fields.text("DCT");
        name.append(" ").append(fields.text("DCS"));
    }
    if (aamvaVersion == 1 || allSpaces(name)) {
        name = fields.text("DAA");
        // DAA holds the whole name; without it the name is put together from DAC and DAB, with a
        // space only between two parts that are present.
        if (name.empty()) {
            if (fields.exists("DAC"))
                name += fields.text("DAC");
            if (fields.exists("DAB")) {
                if (!name.empty())
                    name += " ";
                name += fields.text("DAB");
            }
        }
    }
    return trimmedSpaces(name);
}

// Street, city, state and the five-digit postal code, as the card writes them.
std::string address(const ElementFields& fields, const std::array<std::string_view, 5>& ids) {
    std::string address = fields.text(ids[0]);
    for (std::size_t i = 1; i < 4; ++i)
        if (const std::string part = fields.text(ids[i]); !part.empty())
            address.append(", ").append(part);
    if (const auto postalCode = fields.readValue(ids[4])) {
        const Json::Value fiveDigits = postalCode->isObject() ? (*postalCode)["5digit"] : Json::Value();
        address.append(", ").append(fiveDigits.isString() ? fiveDigits.asString() : std::string());
    }
    return address;
}

// The second set of elements is tried for version 1 only, and only when the first yields no text
// at all.
std::string fullAddress(const ElementFields& fields, int aamvaVersion) {
    std::string full = address(fields, {"DAG", "DAH", "DAI", "DAJ", "DAK"});
    if (aamvaVersion == 1 && full.empty())
        full = address(fields, {"DAL", "DAM", "DAN", "DAO", "DAP"});
    return full;
}

// An inch element that was read wins over a centimetre one. With neither, both units are 0, so the
// member keeps the same shape.
Json::Value height(const ElementFields& fields) {
    if (auto inches = fields.readValue("DAU"))
        return *inches;
    if (auto centimetres = fields.readValue("DAV"))
        return *centimetres;
    Json::Value none(Json::objectValue);
    none["inch"] = 0;
    none["cm"] = 0;
    return none;
}

// Limits are inclusive: 70 pounds is range 0, 71 is range 1 and 321 passes all nine limits to give
// 9. Zero or less gives -1, meaning no range.
int weightRangeOfPounds(double pounds) {
    if (pounds <= 0)
        return -1;
    int range = 0;
    while (range < static_cast<int>(kWeightRangeLimits.size()) && pounds > kWeightRangeLimits[range])
        ++range;
    return range;
}

// Later sources override earlier ones: the stated range, then pounds, then kilograms. For example,
// 80 kilograms become 176.37, rounded to 176 pounds, which is range 4.
int weightRange(const ElementFields& fields) {
    int range = -1;
    if (const auto stated = fields.integer("DCE"))
        range = *stated;
    if (const auto pounds = fields.integer("DAW"))
        range = weightRangeOfPounds(*pounds);
    if (const auto kilograms = fields.integer("DAX"))
        range = weightRangeOfPounds(std::round(static_cast<float>(*kilograms) * kPoundsPerKilogram));
    return range;
}

}  // namespace

void DLIDParser::addUnifiedField(const DLIDParseState& state, Result& result) {
    const ElementFields fields(result);
    Json::Value unified(Json::objectValue);
    unified["name"] = holderName(fields, state.aamvaVersion);
    unified["expirationDate"] = fields.value("DBA");
    unified["dateOfBirth"] = fields.value("DBB");
    const Json::Value gender = fields.value("DBC");
    // An absent or unreadable value becomes the string "invalid", whereas the two dates above stay
    // null.
    unified["gender"] = gender.isNull() ? Json::Value("invalid") : gender;
    unified["fullAddress"] = fullAddress(fields, state.aamvaVersion);
    unified["height"] = height(fields);
    unified["weightRange"] = weightRange(fields);
    result.addField("unified", "", std::move(unified));
}

}  // namespace korvane
