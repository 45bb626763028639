#pragma once

#include "BarcodeScanner/KBSGeometry.h"
#include "BarcodeScanner/KVSystemEnvironment.h"
#include "platform/Bundle.h"
#include "platform/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// The front end's questions to the platform: resources, device model, cameras and
// the screen. Stateless apart from the cached resource bundle.
class KVSystemUtils {
public:
    KVSystemUtils() = delete;

    // The kit's resource bundle beside the application's resources; found once per
    // process (null included).
    static std::shared_ptr<korvane::platform::Bundle> frameworkBundle();
    static std::string deviceModel();
    // The value of a system fact; "" for a fact this system does not know.
    static std::string sysInfoByName(const std::string& name);

    static bool hasCamera();
    static bool hasFrontCamera();
    // A single camera that names no position counts as the back camera.
    static bool hasBackCamera();

    // Whether another controller shows this one; false for none. The platform layer has no
    // presentation of one controller by another, so a controller shown inside a parent counts.
    static bool isModallyPresented(const korvane::platform::ViewController* controller);

    static double mainScreenScale();
    static bool screenIs2xResolution();
    static bool screenIs3xResolution();
    // The main screen's size with the longer side as width in landscape.
    static KBSSize screenDimension();

    // The path of the image file for the screen's resolution: the main bundle first,
    // then the kit's bundle; nothing when neither has it.
    static std::optional<std::string> imageFromResource(const std::string& name, const std::string& type);
    static std::optional<std::string> imageFromResource(const std::string& name, const std::string& type,
                                                        const korvane::platform::Bundle* bundle);
    // The path of a sound: the kit's own, unless the application provides it (or the
    // kit lacks it), in which case only the application's bundle counts.
    static std::optional<std::string> soundURL(const std::string& name, const std::string& extension,
                                               bool userProvided);

    // The device-model code of the model string.
    static int platformType();

    static KVSystemEnvironment environment();
    static void setEnvironment(KVSystemEnvironment environment);
    // Forgets the cached bundle, so that a test can set up another main bundle.
    static void resetFrameworkBundleForTests();
};
