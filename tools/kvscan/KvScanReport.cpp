/*
 * Formats scan results as text, either a tab-separated line or a single-line JSON object per code.
 * Code data may hold arbitrary bytes, so the line form escapes them, while the JSON form gives
 * them in hex and adds readable text only when they are valid UTF-8. Both forms list the corners
 * in the same order: top left, top right, bottom right, bottom left.
 */
#include "tools/kvscan/KvScanReport.h"

#include "base/KbCheckUTF8.h"

#include <json/writer.h>

#include <array>
#include <cstdio>
#include <utility>

namespace {

std::string corner(KvPoint point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

// The flags are tested as bits, so a code can get several names, listed in this table's order.
constexpr std::array<std::pair<KvCompositeFlag, const char*>, 5> compositeNames{{
    {KV_COMPOSITE_FLAG_UNKNOWN, "unknown"},
    {KV_COMPOSITE_FLAG_LINKED, "linked"},
    {KV_COMPOSITE_FLAG_GS1_TYPE_A, "gs1-type-a"},
    {KV_COMPOSITE_FLAG_GS1_TYPE_B, "gs1-type-b"},
    {KV_COMPOSITE_FLAG_GS1_TYPE_C, "gs1-type-c"},
}};

bool validUtf8(const std::string& data) {
    KbCheckUTF8 check(data);
    check.run();
    return check.valid();
}

std::string hex(const std::string& data) {
    std::string text;
    for (const char c : data) {
        char pair[3];
        // The cast matters where char is signed: byte 0xE9 would otherwise be widened as a
        // negative number and not print as "e9".
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        text += pair;
    }
    return text;
}

Json::Value cornerJson(KvPoint point) {
    Json::Value xy(Json::arrayValue);
    xy.append(point.x);
    xy.append(point.y);
    return xy;
}

} // namespace

std::string kvEscapedData(std::string_view data) {
    std::string escaped;
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested before the printable range, which includes the backslash. Doubling it keeps a
        // literal \x41 in the data apart from an escaped byte.
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            escaped += c;
        } else {
            char hex[5];
            // A tab in the data becomes \x09 and a line feed \x0A, so neither can break the
            // tab-separated line. The buffer holds four characters and the NUL.
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

std::string kvCodeLine(const std::string& file, const KvScannedCode& code) {
    const KvQuadrilateral& q = code.location;
    return file + "\t" + code.symbology + "\t" + kvEscapedData(code.data) + "\t" + corner(q.top_left) + " " +
           corner(q.top_right) + " " + corner(q.bottom_right) + " " + corner(q.bottom_left);
}

std::string kvNoCodeLine(const std::string& file) { return file + "\tno code found"; }

std::string kvCompactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // An empty indentation also drops the line breaks, which keeps each object on one line.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

std::string kvCodeJson(const std::string& file, const KvScannedCode& code, const Json::Value* parsed) {
    Json::Value object(Json::objectValue);
    object["file"] = file;
    object["symbology"] = code.symbology;
    if (validUtf8(code.data))
        object["text"] = code.data;
    object["bytes"] = hex(code.data);
    const KvQuadrilateral& q = code.location;
    // "corners" starts as a null value, which the first append turns into an array.
    for (const KvPoint point : {q.top_left, q.top_right, q.bottom_right, q.bottom_left})
        object["corners"].append(cornerJson(point));
    object["gs1"] = code.gs1;
    // Set explicitly so that a code without composite flags gets an empty list and not a missing
    // member.
    object["composite"] = Json::Value(Json::arrayValue);
    for (const auto& [flag, name] : compositeNames)
        if ((code.composite & flag) != 0)
            object["composite"].append(name);
    if (parsed != nullptr)
        object["parsed"] = *parsed;
    return kvCompactJson(object);
}
