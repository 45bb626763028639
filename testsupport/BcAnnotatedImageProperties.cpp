/*
 * Turns one key=value annotation into an image. The file's values first land in a set of typed
 * keys holding defaults, so absent keys need no special handling; then the recording device is
 * resolved against the profile table, and finally the image fields and a single code are filled
 * from the keys. The steps build on each other: code direction is taken from the parsed
 * orientation, and a hot spot is placed with the image size already stored. A file that cannot be
 * read or names no image ends the load with false.
 */
#include "testsupport/BcAnnotatedImage.h"

#include "base/KbBase64.h"
#include "base/KbSettingsFile.h"
#include "base/KbString.h"

// The key=value annotation: one expected code, located by four corners, by a scan
// line or by a hot spot and an angle.

namespace {

// Every key of the format, each at its default until the file gives it.
struct PropertiesAnnotation {
    KbValue<std::string> os;
    KbValue<std::string> model;
    KbValue<std::string> uuid;
    KbValue<int64_t> sequenceNumber{-1};
    KbValue<int32_t> id{-1};
    KbValue<std::string> orientation;
    KbValue<std::string> barcode;
    KbValue<std::string> barcodeBase64;
    KbValue<std::string> barcodeType;
    KbValue<std::string> imageName;
    KbValue<int32_t> width{-1};
    KbValue<int32_t> height{-1};
    KbValue<float> angle{0.0f};
    KbValue<int32_t> xDimension{-1};
    KbValue<int32_t> distance{-1};
    KbValue<float> hotSpotX{-1.0f};
    KbValue<float> hotSpotY{-1.0f};
    KbValue<std::vector<int32_t>> cornersX;
    KbValue<std::vector<int32_t>> cornersY;
    KbValue<std::vector<int32_t>> lineStart;
    KbValue<std::vector<int32_t>> lineEnd;
    KbValue<std::string> camera;
    KbValue<float> zoom{0.0f};

    // Pairs each key word with its field through the common KbIValue base, so one loop can read
    // strings, numbers and lists alike. A new key needs a field and a row here.
    void fetch(const KbSettingsFile& file) {
        const std::pair<const char*, KbIValue*> keys[] = {
            {"os", &os},
            {"model", &model},
            {"uuid", &uuid},
            {"seqNbr", &sequenceNumber},
            {"id", &id},
            {"orientation", &orientation},
            {"barcode", &barcode},
            {"barcode_base64", &barcodeBase64},
            {"barcodetype", &barcodeType},
            {"imgName", &imageName},
            {"width", &width},
            {"height", &height},
            {"angle", &angle},
            {"xDimension", &xDimension},
            {"distance", &distance},
            {"hotSpotX", &hotSpotX},
            {"hotSpotY", &hotSpotY},
            {"barcode_area_x_coord", &cornersX},
            {"barcode_area_y_coord", &cornersY},
            {"barcode_start_coord", &lineStart},
            {"barcode_end_coord", &lineEnd},
            {"camera", &camera},
            {"zoom", &zoom},
        };
        for (const auto& [key, value] : keys)
            file.get(key, *value);
    }
};

// Takes the text by value because kbTrimRight works in place; the caller's string keeps its
// blanks.
std::string trimmedRight(std::string text) {
    kbTrimRight(text);
    return text;
}

// Does not check the length: the caller must have seen four values.
std::array<int32_t, 4> fourValues(const std::vector<int32_t>& values) {
    return {values[0], values[1], values[2], values[3]};
}

// Needs at least two values, x before y, checked by the caller.
KbVector2<int> pointOf(const std::vector<int32_t>& values) { return {values[0], values[1]}; }

}  // namespace

bool BcAnnotatedImage::loadProperties(const std::string& path, const BcDeviceProfileTable& profiles) {
    const KbSettingsFile file(path, '=');
    if (!file.loaded())
        return false;
    annotationPath = path;
    PropertiesAnnotation keys;
    keys.fetch(file);

    // Front-camera recordings carry "_f" after the model id.
    std::string model = trimmedRight(keys.model.value);
    // The table's ids have no such ending, so it must go before the lookup: "gt-i9505_f" is found
    // as "gt-i9505". The facing is not derived from it, only from the "camera" key.
    if (kbEndsWith(model, "_f"))
        model.resize(model.size() - 2);
    std::string facingWord = keys.camera.value;
    std::string focusWord = "auto";
    const BcDeviceProfile* profile = findDeviceProfile(profiles, model);
    const BcDeviceCameraProfile* camera = profile && !facingWord.empty() ? profile->camera(facingWord) : nullptr;
    // A known device without a camera word keeps an unknown facing and "auto" focus. With a word,
    // the profile must list that camera: "iphone5S" and "front" give model "iphone5" and focus
    // "fixed". An unknown device, or a word the profile lacks, as "front" for "ipod4", takes the
    // other branch: the model as written, facing "front" and focus "auto".
    if (profile && (facingWord.empty() || camera)) {
        deviceModel = profile->model;
        if (camera)
            focusWord = camera->focus;
    } else {
        deviceModel = model;
        facingWord = "front";
    }
    platform = trimmedRight(keys.os.value);
    platformVersion = "0.0.0";
    uuid = keys.uuid.value;
    parseFocusMode(focusWord);
    parseCameraFacing(facingWord);
    parseOrientation(keys.orientation.value);
    // Reads the orientation field, so it has to follow parseOrientation.
    codeDirection = codeDirectionFromOrientation(orientation);

    imageName = keys.imageName.value;
    if (imageName.empty())
        return false;
    imageDirectory = folderOf(path);
    kbTrimRight(imageName);
    // A missing size (-1) becomes the largest unsigned value, as the recorders wrote it.
    imageWidth = static_cast<uint64_t>(int64_t{keys.width.value});
    imageHeight = static_cast<uint64_t>(int64_t{keys.height.value});
    sequenceNumber = keys.sequenceNumber.value;
    imageId = keys.id.value;

    // Appends to the image's codes; the reference stays valid because nothing else is added while
    // it is in use.
    BcAnnotatedBarcode& code = barcodes.emplace_back();
    code.data = keys.barcode.value;
    code.xDimension = static_cast<float>(keys.xDimension.value);
    code.distance = keys.distance.value;
    code.symbology = symbologyFromString(keys.barcodeType.value);
    // The base64 form wins over the plain "barcode" text when the file gives both.
    if (!keys.barcodeBase64.value.empty())
        code.data = KbBase64::decode(keys.barcodeBase64.value);

    // The first complete location wins: corners need exactly four x and four y values, a scan line
    // exactly two values at each end, and a hot spot both coordinates above 0, which the default
    // of -1 fails. Without a location the code is kept and the zoom is stored instead.
    if (keys.cornersX.value.size() == 4 && keys.cornersY.value.size() == 4)
        code.setCornersLocation(fourValues(keys.cornersX.value), fourValues(keys.cornersY.value));
    else if (keys.lineStart.value.size() == 2 && keys.lineEnd.value.size() == 2)
        code.setLineLocation(pointOf(keys.lineStart.value), pointOf(keys.lineEnd.value));
    else if (keys.hotSpotX.value > 0.0f && keys.hotSpotY.value > 0.0f)
        code.setHotSpotLocation({keys.hotSpotX.value, keys.hotSpotY.value}, static_cast<int32_t>(imageWidth),
                                static_cast<int32_t>(imageHeight), keys.angle.value);
    else
        zoom = keys.zoom.value;
    return true;
}
