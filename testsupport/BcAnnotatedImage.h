#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "testsupport/BcAnnotatedBarcode.h"
#include "testsupport/BcDeviceProfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// A recorded camera frame described for engine tests: the device and camera that
// took it, how the device was held, the direction of the codes' text and the codes
// it holds. No pixels: the image file is named beside the annotation.
//
// A description that one loader fills and readers then only read, so its fields
// are public. Camera facing, orientation and code direction hold the engine's
// codes: facing 0 unknown, 1 front, 2 back; focus 0 unknown, 1 fixed, 4 auto;
// orientation 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right; code direction as BcCodeDirection.
class BcAnnotatedImage : public KbIntrusiveCountedBase<BcAnnotatedImage> {
public:
    std::string imageName;
    std::string imageDirectory;  // the annotation's folder, without the final '/'
    uint64_t imageWidth = 0;
    uint64_t imageHeight = 0;
    int64_t sequenceNumber = 0;  // key=value annotations only
    int32_t imageId = 0;         // key=value annotations only
    float zoom = 0.0f;           // key=value annotations without a location only
    std::vector<BcAnnotatedBarcode> barcodes;
    std::string platform;  // "iphone", "android", "linux", ...
    std::string platformVersion;
    std::string deviceModel;
    std::string uuid;
    std::string annotationPath;  // as given to the loader
    uint64_t timestamp = 0;      // JSON annotations only
    int32_t cameraFacing = 0;
    int32_t focusMode = 0;
    int32_t orientation = 0;
    int32_t codeDirection = 0;

    // Reads an annotation by the end of its path: ".kv_prop" is JSON, ".txt" and
    // ".properties" key=value text; any other path gives false without opening a
    // file. The recording device is looked up in the profiles. On false the image
    // is partly filled and should be discarded. Never throws on file contents.
    bool load(const std::string& path, const BcDeviceProfileTable& profiles);
    bool loadJson(const std::string& path, const BcDeviceProfileTable& profiles);
    bool loadProperties(const std::string& path, const BcDeviceProfileTable& profiles);

    // The "image" object: width, height and file name; false when a member has the
    // wrong type.
    bool readImageInfo(const Json::Value& image);
    // Words of the annotations, matched exactly; any other word gives 0.
    void parseFocusMode(const std::string& word);
    void parseCameraFacing(const std::string& word);
    void parseOrientation(const std::string& word);
    // "naturalTextDirection" when the root has it, else the orientation's default;
    // false for a direction that is not one.
    bool readCodeDirection(const Json::Value& root);
    // The direction in which text runs in a frame held in that orientation.
    static int32_t codeDirectionFromOrientation(int32_t orientation);

    bool hasBarcodes() const { return !barcodes.empty(); }
    // The image file beside the annotation at that path.
    std::string imagePath(const std::string& annotationPath) const;

    // The image's report on standard output, which stays in fixed notation with two
    // decimals afterwards. The codes are not listed.
    void print() const;
    // Copies the JSON annotation at inputPath to outputPath with each code's
    // quadrilaterals in its own element of "barcodes". False, writing nothing, when
    // the input is not an annotation with an element for every code, or the output
    // cannot be written.
    bool writeQuadrilaterals(const std::string& inputPath, const std::string& outputPath) const;

private:
    // The path up to its last '/'; empty without one.
    static std::string folderOf(const std::string& path);
};
