/*
 * Presents one code that is backed either by an engine barcode handle or, when made by withText(),
 * by plain text alone. With a handle, the accessors ask the engine on each call, and the object
 * holds a reference to the barcode for its whole life. Without one they return fixed answers, so
 * each accessor that passes the handle on has to check it first. toDictionary() combines the text,
 * symbology name and raw bytes for export.
 */
#include "BarcodeScanner/KBSCode.h"

#include "BarcodeScanner/KVEngineInterface.h"
#include "korvane/kv_symbology.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct SymbologyString {
    long symbology;
    const char* plain;
    // The name when the code carries GS1 data; null where there is no GS1 variant.
    const char* gs1;
};

// Symbologies that are not listed here get the engine's own name in upper case from
// symbologyString().
constexpr std::array kSymbologyStrings{
    SymbologyString{0, "@UNKNOWN", nullptr},
    SymbologyString{KV_SYMBOLOGY_EAN13, "EAN13", nullptr},
    SymbologyString{KV_SYMBOLOGY_EAN8, "EAN8", nullptr},
    SymbologyString{KV_SYMBOLOGY_UPCA, "UPC12", nullptr},
    SymbologyString{KV_SYMBOLOGY_UPCE, "UPCE", nullptr},
    SymbologyString{KV_SYMBOLOGY_CODE128, "CODE128", "GS1-128"},
    SymbologyString{KV_SYMBOLOGY_CODE39, "CODE39", nullptr},
    SymbologyString{KV_SYMBOLOGY_CODE93, "CODE93", nullptr},
    SymbologyString{KV_SYMBOLOGY_INTERLEAVED_2_OF_5, "ITF", nullptr},
    SymbologyString{KV_SYMBOLOGY_QR, "QR", "GS1-QR"},
    SymbologyString{KV_SYMBOLOGY_DATA_MATRIX, "DATAMATRIX", "GS1-DATAMATRIX"},
    SymbologyString{KV_SYMBOLOGY_PDF417, "PDF417", nullptr},
    SymbologyString{KV_SYMBOLOGY_MSI_PLESSEY, "MSI", nullptr},
    SymbologyString{KV_SYMBOLOGY_GS1_DATABAR, "GS1-DATABAR", nullptr},
    SymbologyString{KV_SYMBOLOGY_GS1_DATABAR_EXPANDED, "GS1-DATABAR-EXPANDED", nullptr},
    SymbologyString{KV_SYMBOLOGY_CODABAR, "CODABAR", nullptr},
    SymbologyString{KV_SYMBOLOGY_AZTEC, "AZTEC", nullptr},
    SymbologyString{KV_SYMBOLOGY_TWO_DIGIT_ADD_ON, "TWO-DIGIT-ADD-ON", nullptr},
    SymbologyString{KV_SYMBOLOGY_FIVE_DIGIT_ADD_ON, "FIVE-DIGIT-ADD-ON", nullptr},
    SymbologyString{KV_SYMBOLOGY_MAXICODE, "MAXICODE", nullptr},
    SymbologyString{KV_SYMBOLOGY_CODE11, "CODE11", nullptr},
    SymbologyString{KV_SYMBOLOGY_GS1_DATABAR_LIMITED, "GS1-DATABAR-LIMITED", nullptr},
    SymbologyString{KV_SYMBOLOGY_CODE25, "CODE25", nullptr},
    SymbologyString{KV_SYMBOLOGY_MICRO_PDF417, "MICROPDF417", nullptr},
    SymbologyString{KV_SYMBOLOGY_RM4SCC, "RM4SCC", nullptr},
    SymbologyString{KV_SYMBOLOGY_KIX, "KIX", nullptr},
};

std::optional<std::string> utf8Text(std::string bytes) {
    if (!korvane::platform::isValidUtf8(bytes))
        return std::nullopt;
    return bytes;
}

std::string upperCase(std::string text) {
    // The unsigned char parameter matters, because toupper() is undefined for negative char
    // values.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

KBSPoint pointOf(KvPoint point) {
    return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

} // namespace

KBSCode::KBSCode(KvOpaqueBarcode* barcode) : handle_(barcode) {
    if (handle_)
        kvEngine().barcode_retain(handle_);
}

KBSCode::KBSCode(TextTag, std::string text) : handle_(nullptr), text_(std::move(text)) {}

std::shared_ptr<KBSCode> KBSCode::withText(const std::string& text) {
    return std::shared_ptr<KBSCode>(new KBSCode(TextTag{}, text));
}

KBSCode::~KBSCode() {
    if (handle_)
        kvEngine().barcode_release(handle_);
}

long KBSCode::symbology() const {
    return handle_ ? static_cast<long>(kvEngine().barcode_get_symbology(handle_)) : 0;
}

std::string KBSCode::symbologyName() const {
    // A code made from text asks for the name of symbology 0 here, whereas symbologyString()
    // answers "UNKNOWN" without asking the engine.
    const char* name = kvEngine().symbology_to_string(static_cast<KvSymbology>(symbology()));
    return name ? name : "";
}

std::string KBSCode::symbologyString() const {
    if (!handle_)
        return "UNKNOWN";
    const long value = symbology();
    for (const SymbologyString& entry : kSymbologyStrings) {
        if (entry.symbology != value)
            continue;
        // A Code 128 code gives "GS1-128" if it carries GS1 data and "CODE128" otherwise. Entries
        // without a GS1 name skip the engine query.
        return entry.gs1 && isGs1DataCarrier() ? entry.gs1 : entry.plain;
    }
    return upperCase(symbologyName());
}

// Prefers the engine's UTF-8 conversion and uses the raw bytes only when there is no converted
// data. The result is empty if the chosen bytes are not valid UTF-8, for example if they contain
// 0xFF.
std::optional<std::string> KBSCode::data() const {
    if (!handle_)
        return utf8Text(rawData());
    const KvByteArray converted = kvEngine().barcode_convert_data_to_utf8(handle_);
    std::optional<std::string> text;
    if (converted.data)
        text = utf8Text(std::string(reinterpret_cast<const char*>(converted.data), converted.size));
    else
        text = utf8Text(rawData());
    // Freed only after the text has been copied into a string, and on both paths.
    kvEngine().byte_array_free(converted);
    return text;
}

std::string KBSCode::rawData() const {
    if (!handle_)
        return *text_;
    const KvByteArray bytes = kvEngine().barcode_get_data(handle_);
    if (!bytes.data)
        return {};
    // The bytes are copied out by length, so zero bytes inside the data survive. Unlike the
    // converted array in data(), this one is not freed here.
    return std::string(reinterpret_cast<const char*>(bytes.data), bytes.size);
}

KBSQuadrilateral KBSCode::location() const {
    if (!handle_)
        return {};
    const KvQuadrilateral corners = kvEngine().barcode_get_location(handle_);
    return {pointOf(corners.top_left), pointOf(corners.top_right), pointOf(corners.bottom_right),
            pointOf(corners.bottom_left)};
}

bool KBSCode::hasLocation() const {
    if (!handle_)
        return false;
    const long value = symbology();
    // location() does not make this check, so callers should ask here before relying on the
    // corners of these two symbologies.
    return value != KV_SYMBOLOGY_GS1_DATABAR && value != KV_SYMBOLOGY_GS1_DATABAR_EXPANDED;
}

bool KBSCode::isRecognized() const {
    // A code made from text counts as recognized, although it has no engine barcode.
    return !handle_ || kvEngine().barcode_is_recognized(handle_);
}

bool KBSCode::isGs1DataCarrier() const {
    return handle_ && kvEngine().barcode_is_gs1_data_carrier(handle_);
}

int KBSCode::symbolCount() const {
    return handle_ ? kvEngine().barcode_get_symbol_count(handle_) : -1;
}

long KBSCode::compositeFlag() const {
    return handle_ ? static_cast<long>(kvEngine().barcode_get_composite_flag(handle_))
                   : static_cast<long>(KV_COMPOSITE_FLAG_UNKNOWN);
}

bool KBSCode::isColorInverted() const {
    // The engine is asked only about a recognized barcode; otherwise the answer is false.
    return handle_ && isRecognized() && kvEngine().barcode_is_color_inverted(handle_);
}

Json::Value KBSCode::toDictionary() const {
    Json::Value dictionary(Json::objectValue);
    // The "barcode" key is left out when the data is not valid text, but "rawData" is present in
    // any case.
    if (const auto text = data())
        dictionary["barcode"] = *text;
    dictionary["symbology"] = symbologyString();
    Json::Value bytes(Json::arrayValue);
    // Reading each byte as unsigned char keeps the numbers between 0 and 255. The text "A1"
    // becomes [65, 49].
    for (const unsigned char byte : rawData())
        bytes.append(byte);
    dictionary["rawData"] = bytes;
    return dictionary;
}
