/*
 * Loads the annotation of a test image and can write quadrilaterals back into a JSON annotation.
 * The file's ending selects the loader; the JSON one reads the image's size and name, settles
 * device and camera words with the help of the profile table, turns words into numbers and then
 * reads the codes. Orientation has to be known before the code direction, which falls back on it.
 * A failed load returns false and keeps the members set so far, and codes are appended, so each
 * load needs a fresh object.
 */
#include "testsupport/BcAnnotatedImage.h"
#include "testsupport/BcAnnotationJson.h"

#include "base/KbString.h"
#include "engine/BcScannerSettingsJson.h"
#include "parser/JsonText.h"

#include <json/json.h>

#include <array>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

// An annotation's word and the number stored for it. No table uses 0, which wordValue returns for
// an unknown word.
struct Word {
    std::string_view word;
    int32_t value;
};

constexpr std::array<Word, 4> kFocusWords = {{{"auto", 4}, {"autofocus", 4}, {"fixed", 1}, {"fixedfocus", 1}}};
constexpr std::array<Word, 2> kFacingWords = {{{"front", 1}, {"back", 2}}};
// These numbers also index kOrientationDirections, so the two tables must change together.
constexpr std::array<Word, 4> kOrientationWords = {
    {{"portrait", 1}, {"portraitUpsideDown", 2}, {"landscapeLeft", 3}, {"landscapeRight", 4}}};

// Matches the whole word and its case: "autofocus" gives 4 from the focus table, "Auto" gives 0.
template <size_t N>
int32_t wordValue(const std::array<Word, N>& words, std::string_view word) {
    for (const Word& entry : words)
        if (entry.word == word)
            return entry.value;
    return 0;
}

// The engine's code directions for the orientations 0 to 4: text runs up the
// frame held upright, down it upside down, and along it held sideways.
constexpr std::array<BcCodeDirection, 5> kOrientationDirections = {
    BcCodeDirection::none, BcCodeDirection::bottomToTop, BcCodeDirection::topToBottom, BcCodeDirection::rightToLeft,
    BcCodeDirection::leftToRight};

// The document of a JSON annotation: an object with an "image" member.
std::optional<Json::Value> readAnnotationDocument(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<Json::Value> root = korvane::readJson(text.str());
    // Both callers go on to index the root by name, which jsoncpp does not permit on an array,
    // text or number.
    if (!root || !root->isObject() || !annotationMember(*root, "image"))
        return std::nullopt;
    return root;
}

// Absent and null members leave the defaults; members of another type fail.
bool readText(const Json::Value& object, std::string_view key, std::string& text) {
    const Json::Value* value = givenAnnotationMember(object, key);
    if (value && value->isString())
        text = value->asString();
    return !value || value->isString();
}

// The target is 64 bits wide, but only values that fit 32 unsigned bits are accepted: -1 and
// 4294967296 both fail.
bool readUnsigned32(const Json::Value& object, std::string_view key, uint64_t& target) {
    const Json::Value* value = givenAnnotationMember(object, key);
    if (value && value->isUInt())
        target = value->asUInt();
    return !value || value->isUInt();
}

// Recording times are kept as non-negative integers (the reader holds those below
// 2^31 as signed, Unix times in seconds among them) or as decimal text.
uint64_t readTimestamp(const Json::Value& root) {
    const Json::Value* value = annotationMember(root, "timestamp");
    if (!value)
        return 0;
    // Testing the stored type rather than isUInt64() alone shuts out reals, so 1700000000.0 gives
    // 0. No form of timestamp makes the load fail.
    const bool wholeNumber = value->type() == Json::uintValue || value->type() == Json::intValue;
    if (wholeNumber)
        return value->isUInt64() ? value->asUInt64() : 0;
    if (!value->isString())
        return 0;
    // Leading digits are enough: "1700000000 ms" gives 1700000000, and "abc" gives 0. The classic
    // locale keeps the program's global locale from changing how digits are grouped.
    std::istringstream in(value->asString());
    in.imbue(std::locale::classic());
    uint64_t timestamp = 0;
    in >> timestamp;
    return timestamp;
}

bool isIphoneModel(std::string_view model) { return kbStartsWith(model, "iP") || kbStartsWith(model, "ip"); }

}  // namespace

// Any other ending fails before a member is touched.
bool BcAnnotatedImage::load(const std::string& path, const BcDeviceProfileTable& profiles) {
    if (kbEndsWith(path, ".kv_prop"))
        return loadJson(path, profiles);
    if (kbEndsWith(path, ".txt") || kbEndsWith(path, ".properties"))
        return loadProperties(path, profiles);
    return false;
}

bool BcAnnotatedImage::loadJson(const std::string& path, const BcDeviceProfileTable& profiles) {
    annotationPath = path;
    const std::optional<Json::Value> root = readAnnotationDocument(path);
    if (!root)
        return false;
    imageDirectory = folderOf(path);
    if (!readImageInfo((*root)["image"]))
        return false;

    std::string model, camera, orientationWord;
    if (!readText(*root, "model", model) || !readText(*root, "camera", camera) || !readText(*root, "uuid", uuid) ||
        !readText(*root, "orientation", orientationWord))
        return false;
    // These defaults stand when no camera profile is found; the annotation's own camera word is
    // then not used for the facing.
    std::string facingWord = "back";
    std::string focusWord = "auto";
    const BcDeviceProfile* profile = findDeviceProfile(profiles, model);
    // A known model with an unknown camera also ends up without a camera profile and takes the
    // else branch, where the platform is guessed from the model's first two letters.
    const BcDeviceCameraProfile* cameraProfile = profile ? profile->camera(camera) : nullptr;
    if (cameraProfile) {
        deviceModel = profile->model;
        focusWord = cameraProfile->focus;
        // The profile's "ios" is stored under the same name that the fallback below uses, so both
        // branches agree on the platform.
        platform = profile->platform == "ios" ? "iphone" : profile->platform;
        facingWord = camera;
    } else {
        deviceModel = model;
        platform = isIphoneModel(model) ? "iphone" : "android";
    }
    platformVersion = "0.0.0";
    timestamp = readTimestamp(*root);
    parseFocusMode(focusWord);
    parseCameraFacing(facingWord);
    // Must precede readCodeDirection, which derives the direction from orientation when the
    // annotation gives none.
    parseOrientation(orientationWord);
    if (!readCodeDirection(*root))
        return false;
    // Trimmed only now, so the profile lookup above saw the model as written.
    kbTrimRight(deviceModel);

    // An image without codes is valid: the load succeeds and adds none.
    const Json::Value* codes = givenAnnotationMember(*root, "barcodes");
    if (!codes)
        return true;
    if (!codes->isArray())
        return false;
    for (const Json::Value& element : *codes) {
        BcAnnotatedBarcode code;
        if (!code.fromJson(element))
            return false;
        barcodes.push_back(std::move(code));
    }
    return true;
}

// Splits at the last slash and drops it: "a/b.kv_prop" gives "a", and a bare file name gives an
// empty folder.
std::string BcAnnotatedImage::folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool BcAnnotatedImage::readImageInfo(const Json::Value& image) {
    return image.isObject() && readUnsigned32(image, "width", imageWidth) &&
           readUnsigned32(image, "height", imageHeight) && readText(image, "name", imageName);
}

void BcAnnotatedImage::parseFocusMode(const std::string& word) { focusMode = wordValue(kFocusWords, word); }

void BcAnnotatedImage::parseCameraFacing(const std::string& word) { cameraFacing = wordValue(kFacingWords, word); }

void BcAnnotatedImage::parseOrientation(const std::string& word) {
    orientation = wordValue(kOrientationWords, word);
}

// An explicit direction wins over the orientation. One that does not parse fails the load instead
// of falling back, and leaves codeDirection as it was.
bool BcAnnotatedImage::readCodeDirection(const Json::Value& root) {
    const Json::Value* direction = annotationMember(root, "naturalTextDirection");
    if (!direction) {
        codeDirection = codeDirectionFromOrientation(orientation);
        return true;
    }
    const BcParseResult<BcCodeDirection> parsed = parseCodeDirection("naturalTextDirection", *direction);
    if (parsed.ok())
        codeDirection = static_cast<int32_t>(parsed.value());
    return parsed.ok();
}

// Numbers outside the table, such as -1 or 5, give none; 3 gives rightToLeft.
int32_t BcAnnotatedImage::codeDirectionFromOrientation(int32_t orientation) {
    const bool known = orientation >= 0 && orientation < static_cast<int32_t>(kOrientationDirections.size());
    return static_cast<int32_t>(known ? kOrientationDirections[orientation] : BcCodeDirection::none);
}

// The parameter hides the member of the same name, so the caller's path decides. The slash is
// kept, unlike in folderOf: "/b.kv_prop" and "c.png" give "/c.png".
std::string BcAnnotatedImage::imagePath(const std::string& annotationPath) const {
    const size_t slash = annotationPath.rfind('/');
    return slash == std::string::npos ? imageName : annotationPath.substr(0, slash + 1) + imageName;
}

// Works on a newly read copy of the input, so members other than the quadrilaterals carry over.
// Codes are paired by position: barcodes must be in the input's order, and surplus codes in the
// input stay unchanged.
bool BcAnnotatedImage::writeQuadrilaterals(const std::string& inputPath, const std::string& outputPath) const {
    std::optional<Json::Value> root = readAnnotationDocument(inputPath);
    if (!root)
        return false;
    // Indexing a non-const value adds a null member when "barcodes" is absent; the array test then
    // rejects it before anything is written.
    Json::Value& codes = (*root)["barcodes"];
    if (!codes.isArray() || codes.empty() || codes.size() < barcodes.size())
        return false;
    for (Json::ArrayIndex i = 0; i < barcodes.size(); ++i) {
        // A code without a location keeps whatever quadrilaterals the input holds for it.
        if (barcodes[i].quadrilaterals.empty())
            continue;
        if (!codes[i].isObject())
            return false;
        Json::Value quadrilaterals(Json::arrayValue);
        for (const KbQuadrilateral<int>& quadrilateral : barcodes[i].quadrilaterals) {
            Json::Value corners(Json::arrayValue);
            for (const KbVector2<int>& corner : quadrilateral.corners()) {
                Json::Value point(Json::objectValue);
                point["x"] = corner.x;
                point["y"] = corner.y;
                corners.append(point);
            }
            quadrilaterals.append(corners);
        }
        codes[i]["quadrilaterals"] = quadrilaterals;
    }
    // Truncates the output only after every check has passed, so a rejected input leaves an
    // existing file intact. The input is closed by then, so both paths may name the same file.
    std::ofstream output(outputPath, std::ios::binary | std::ios::trunc);
    if (!output)
        return false;
    output << korvane::styledJson(*root);
    // Closing flushes the buffer, so a write error that appears only then still reaches the return
    // value.
    output.close();
    return !output.fail();
}
