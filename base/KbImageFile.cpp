/*
 * Loads raw pixel files with the help of a description, and reads JSON text.
 * kbLoadImageFromDescriptionFile finds the description next to the raw file and sends it to one of
 * three loaders: single-block, multi-plane or ARGB. Each loader checks the numbers first, then
 * reads the pixels through readBlock and hands the buffer to the image it returns. Unusable
 * descriptions and files give a null pointer. kbParseJsonText stands apart and reports its errors
 * as text.
 */
#include "base/KbImageFile.h"

#include "base/KbFileSystem.h"
#include "base/KbImageDescription.h"
#include "base/KbImagePlanes.h"
#include "base/KbImageRGB8U.h"
#include "base/KbImageYuvGeneric.h"
#include "base/KbSettingsFile.h"
#include "base/KbString.h"
#include "base/KbValue.h"

#include <json/json.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using Bytes = std::unique_ptr<unsigned char[]>;

// Names are compared exactly, including case, once surrounding whitespace has been trimmed.
constexpr struct {
    const char* name;
    KbImageType layout;
} kSingleBlockFormats[] = {
    {"yCbCr420BiPlanar", KbImageType::YCbCr420BiPlanar},
    {"yCrCb420BiPlanar", KbImageType::YCrCb420BiPlanar},
    {"YUYV", KbImageType::Yuyv422},
    {"gray", KbImageType::Gray8U},
};

// The numbers of a single-block description, in either file form.
struct SingleBlock {
    std::string format;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t memorySize = 0;
    uint32_t yOffset = 0;
    uint32_t yRowBytes = 0;
    uint32_t cbCrOffset = 0;
    uint32_t cbCrRowBytes = 0;
};

// Pairs each key with its field, so that the JSON and the settings reader accept the same keys. A
// number added here is read by both.
constexpr std::pair<const char*, uint32_t SingleBlock::*> kSingleBlockNumbers[] = {
    {"width", &SingleBlock::width},           {"height", &SingleBlock::height},
    {"memorySize", &SingleBlock::memorySize}, {"yOffset", &SingleBlock::yOffset},
    {"yRowBytes", &SingleBlock::yRowBytes},   {"cbCrOffset", &SingleBlock::cbCrOffset},
    {"cbCrRowBytes", &SingleBlock::cbCrRowBytes},
};

// Replaces the last six characters of the raw path: "shot.abcdef" with the suffix "properties"
// becomes "shot.properties". A path shorter than six characters leaves just the suffix.
std::string descriptionPath(const std::string& rawPath, const char* suffix) {
    return rawPath.substr(0, rawPath.size() - std::min<size_t>(rawPath.size(), 6)) + suffix;
}

// A missing member gives the fallback; anything but a non-negative integer
// that fits 32 bits gives nothing.
std::optional<uint32_t> unsignedMember(const Json::Value& object, const char* name, uint32_t fallback = 0) {
    if (!object.isMember(name))
        return fallback;
    const Json::Value& member = object[name];
    if (!member.isUInt())
        return std::nullopt;
    return member.asUInt();
}

std::optional<Json::Value> readJsonFile(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    Json::Value root;
    std::string errors;
    try {
        if (!Json::parseFromStream(builder, file, &root, &errors))
            return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt;  // nesting too deep for the reader
    }
    return root;
}

// The format must be absent or a string by now, which loadFromJson checks; one number of the wrong
// type rejects the whole block.
std::optional<SingleBlock> singleBlockFromJson(const Json::Value& image) {
    SingleBlock block;
    block.format = image["format"].asString();
    for (const auto& [name, member] : kSingleBlockNumbers) {
        const std::optional<uint32_t> value = unsignedMember(image, name);
        if (!value)
            return std::nullopt;
        block.*member = *value;
    }
    return block;
}

// Only a failed load gives nothing here; the format and the numbers are judged later, in
// loadSingleBlock.
std::optional<SingleBlock> singleBlockFromSettings(const std::string& path) {
    KbSettingsFile settings;
    if (!settings.load(path))
        return std::nullopt;
    SingleBlock block;
    KbValue<std::string> format;
    settings.get("format", format);
    block.format = format.value;
    for (const auto& [name, member] : kSingleBlockNumbers) {
        KbValue<uint32_t> value;
        settings.get(name, value);
        block.*member = value.value;
    }
    return block;
}

// The first size bytes of the file; nothing when the file holds fewer, so that a
// small description cannot make the reader allocate what no file backs.
std::optional<Bytes> readBlock(const std::string& path, uint64_t size) {
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error || fileSize < size)
        return std::nullopt;
    Bytes bytes(new unsigned char[size]);
    // Should the file shrink after its size was taken, kbReadRawFile fills the rest with zeros.
    if (!kbReadRawFile(path, bytes.get(), size))
        return std::nullopt;
    return bytes;
}

// Takes the block by value because the format is trimmed in place.
std::shared_ptr<KbIImage> loadSingleBlock(const std::string& path, SingleBlock block) {
    if (block.memorySize < 1)
        return nullptr;
    kbTrim(block.format);
    const auto* format = std::find_if(std::begin(kSingleBlockFormats), std::end(kSingleBlockFormats),
                                      [&](const auto& known) { return block.format == known.name; });
    if (format == std::end(kSingleBlockFormats))
        return nullptr;
    KbImageDescription description;
    description.layout = format->layout;
    description.width = block.width;
    description.height = block.height;
    description.memorySize = block.memorySize;
    description.firstPlaneOffset = block.yOffset;
    description.firstPlaneRowBytes = block.yRowBytes;
    description.secondPlaneOffset = block.cbCrOffset;
    description.secondPlaneRowBytes = block.cbCrRowBytes;
    // Checked before the file is read, so a layout that reaches outside the block costs no
    // allocation.
    if (!kbFitsInMemory(description))
        return nullptr;
    std::optional<Bytes> bytes = readBlock(path, block.memorySize);
    if (!bytes)
        return nullptr;
    // After release nothing here frees the buffer; it belongs to the image.
    return std::make_shared<KbImageYuvGeneric>(description, bytes->release(), true);
}

// Turns a subsampling factor into a right shift: 1 gives 0, 2 gives 1, and 4, like any remaining
// value, gives 2.
int subsamplingShift(uint32_t factor) { return factor == 1 ? 0 : factor == 2 ? 1 : 2; }

// A plane of the multi-plane form, placed at offset 0; nothing when a member
// has the wrong type or a value beyond the plane record's range.
std::optional<std::pair<KbImagePlane, uint32_t>> planeFromJson(const Json::Value& plane, int component, int width,
                                                                 int height) {
    if (!plane.isNull() && !plane.isObject())
        return std::nullopt;
    // An absent plane is read as an empty object and so gets the defaults: offset 0, pixel stride
    // 1, row stride 0 and no subsampling.
    const Json::Value& object = plane.isNull() ? Json::Value(Json::objectValue) : plane;
    const std::optional<uint32_t> offset = unsignedMember(object, "offset");
    const std::optional<uint32_t> pixelStride = unsignedMember(object, "pixelStride", 1);
    const std::optional<uint32_t> rowStride = unsignedMember(object, "rowStride");
    if (!offset || !pixelStride || !rowStride)
        return std::nullopt;
    uint32_t subsampling[2] = {1, 1};
    if (object.isMember("subsampling")) {
        const Json::Value& factors = object["subsampling"];
        // Entries after the second are ignored.
        if (!factors.isArray() || factors.size() < 2)
            return std::nullopt;
        for (Json::ArrayIndex i = 0; i < 2; ++i) {
            if (!factors[i].isUInt())
                return std::nullopt;
            subsampling[i] = factors[i].asUInt();
        }
    }
    constexpr uint32_t intMax = std::numeric_limits<int>::max();
    // The plane record holds its strides as int, so larger values must be refused before the casts
    // below. The offset stays unsigned and is checked against the block by the caller.
    if (*pixelStride > intMax || *rowStride > intMax)
        return std::nullopt;
    // The data pointer stays null until the caller has read the block and knows its address.
    return std::pair(KbImagePlane(static_cast<KbImageComponent>(component), width, height, int(*rowStride),
                                  int(*pixelStride), subsamplingShift(subsampling[0]),
                                  subsamplingShift(subsampling[1]), nullptr),
                     *offset);
}

std::shared_ptr<KbIImage> loadFromJson(const std::string& rawPath, const std::string& descriptionPath) {
    const std::optional<Json::Value> root = readJsonFile(descriptionPath);
    if (!root || !root->isObject() || !root->isMember("image"))
        return nullptr;
    const Json::Value& image = (*root)["image"];
    // A format of another type is refused here because asString throws for arrays and objects. A
    // missing one reads as an empty string.
    if (!image.isObject() || (image.isMember("format") && !image["format"].isString()))
        return nullptr;
    const std::string format = image["format"].asString();
    // These two forms have members of their own; any other format is looked up among the
    // single-block names.
    if (format == "genericMultiPlane")
        return kbLoadMultiPlaneImage(rawPath, image);
    if (format == "argb" || format == "ARGB")
        return kbLoadArgbImage(rawPath, image);
    const std::optional<SingleBlock> block = singleBlockFromJson(image);
    return block ? loadSingleBlock(rawPath, *block) : nullptr;
}

}  // namespace

// Fails only when the file cannot be opened. A short file still succeeds and is padded: 4 bytes
// read into a buffer of 10 leave bytes 4 to 9 zero. Callers that need the full size must check it
// first, as readBlock does.
bool kbReadRawFile(const std::string& path, unsigned char* buffer, size_t size) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
    // gcount tells how much arrived even when the read hit the end of the file.
    const size_t read = static_cast<size_t>(file.gcount());
    std::memset(buffer + read, 0, size - read);
    return true;
}

// The JSON description takes precedence: once it exists, the settings file is not consulted, even
// if the JSON turns out to be unusable.
std::shared_ptr<KbIImage> kbLoadImageFromDescriptionFile(const std::string& path) {
    const std::string jsonPath = descriptionPath(path, "properties");
    if (kbFileExists(jsonPath))
        return loadFromJson(path, jsonPath);
    const std::string settingsPath = descriptionPath(path, "kv_prop");
    if (!kbFileExists(settingsPath))
        return nullptr;
    const std::optional<SingleBlock> block = singleBlockFromSettings(settingsPath);
    return block ? loadSingleBlock(path, *block) : nullptr;
}

std::shared_ptr<KbIImage> kbLoadMultiPlaneImage(const std::string& path, const Json::Value& image) {
    // The object check must come first, since looking up a member by name in a number or string
    // throws.
    if (!image.isObject() || !image["layout"].isString())
        return nullptr;
    const std::string layout = image["layout"].asString();
    if (layout != "YCbCr" && layout != "YUV")
        return nullptr;
    const std::optional<uint32_t> width = unsignedMember(image, "width");
    const std::optional<uint32_t> height = unsignedMember(image, "height");
    const std::optional<uint32_t> memorySize = unsignedMember(image, "memorySize");
    constexpr uint32_t intMax = std::numeric_limits<int>::max();
    // The image takes its size as int, so the upper bound keeps the casts below from changing the
    // values.
    if (!width || !height || !memorySize || *width > intMax || *height > intMax)
        return nullptr;
    if (*memorySize < 1 || *memorySize > intMax)
        return nullptr;
    const Json::Value& planes = image["planes"];
    if (!planes.isNull() && !planes.isArray())
        return nullptr;

    // Keeps each plane with its offset, so that all three are checked before the file is read.
    std::vector<std::pair<KbImagePlane, uint32_t>> placed;
    for (int component = 0; component < 3; ++component) {
        // A missing or short list yields null values, which planeFromJson turns into default
        // planes. Entries after the third are ignored.
        const Json::Value& plane = Json::ArrayIndex(component) < planes.size() ? planes[component] : Json::Value();
        auto result = planeFromJson(plane, component, int(*width), int(*height));
        if (!result || !kbPlaneFits(result->first, result->second, *memorySize))
            return nullptr;
        placed.push_back(*result);
    }
    std::optional<Bytes> bytes = readBlock(path, *memorySize);
    if (!bytes)
        return nullptr;
    std::vector<KbImagePlane> records;
    // The planes share one block and differ in their start: an offset of 100 puts a plane's first
    // sample at byte 100.
    for (auto& [plane, offset] : placed) {
        plane.data = bytes->get() + offset;
        records.push_back(plane);
    }
    KbImagePlanes::OwnedBuffers owned;
    // Moving the pointer does not move the block, so the addresses stored in the records stay
    // valid. The block is listed once, although three planes point into it, so it is freed once.
    owned.push_back(std::move(*bytes));
    return std::make_shared<KbImageYuvGeneric>(int(*width), int(*height), std::move(records), std::move(owned));
}

// The size comes from the width and height alone; a memorySize in the description has no effect
// here.
std::shared_ptr<KbIImage> kbLoadArgbImage(const std::string& path, const Json::Value& image) {
    if (!image.isObject())
        return nullptr;
    const std::optional<uint32_t> width = unsignedMember(image, "width");
    const std::optional<uint32_t> height = unsignedMember(image, "height");
    constexpr uint32_t intMax = std::numeric_limits<int>::max();
    if (!width || !height || *width > intMax || *height > intMax)
        return nullptr;
    uint64_t size = 0;
    // Widening before the multiplication matters: 65536 x 65536 pixels already exceed 32 bits. At
    // four bytes per pixel, 640 x 480 needs 1228800 bytes.
    if (__builtin_mul_overflow(uint64_t{*width} * *height, uint64_t{4}, &size))
        return nullptr;
    std::optional<Bytes> bytes = readBlock(path, size);
    if (!bytes)
        return nullptr;
    return std::make_shared<KbImageRGB8U>(bytes->release(), int(*width), int(*height), true, KbImageType::RGBA8U);
}

// Accepts comments and single-quoted strings besides plain JSON.
KbJsonFieldResult<Json::Value> kbParseJsonText(const std::string& text) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["allowSingleQuotes"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    bool parsed = false;
    // The parser throws on some input, such as nesting that is too deep; catching it here lets
    // callers see one kind of failure, with the message as its text.
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const Json::Exception& error) {
        errors = error.what();
    }
    if (parsed)
        return KbJsonFieldResult<Json::Value>::success(std::move(value));
    // JsonCpp ends its messages with a line break, which would otherwise end up in the reported
    // error.
    kbTrimRight(errors);
    return KbJsonFieldResult<Json::Value>::failure(errors);
}
