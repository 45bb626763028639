/*
 * Checks what BcDeviceClassifier concludes from a platform and a model string: whether it knows
 * the device, whether that is low-end, its camera model and its GPU support. The answers are there
 * to query after run(), which itself returns whether the device is known.
 */
#include "engine/BcDeviceClassifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string platform;
    std::string model;
    bool known;
    bool lowEnd;
    // 0 stands for no camera model, and the classifier then reports invalid parameters.
    int32_t cameraModel;
    bool gpuLocalization;
};

// The processor here is x86-64 (architecture 7), which is never low-end by itself.
TEST(DeviceClassifier, ModelTable) {
    // The platform is matched with its case: "android" with SM-G935F gives camera model 1,
    // "Android" with the same model is unknown and gives 0. An unknown device still counts as able
    // to localize on the GPU.
    const std::vector<Case> cases = {
        {"iphone", "iPhone3,1", true, true, 5, true},
        {"iphone", "iPhone9,1", true, false, 7, true},
        {"ios", "iPhone4,1", true, false, 6, true},
        {"ios", "iPad3,4", true, false, 5, true},
        {"ios", "iPad3,1", true, false, 4, true},
        {"ios", "iPad2,5", true, true, 5, true},
        {"ios", "iPad5,3", true, false, 9, true},
        {"ios", "iPod4,1", true, false, 8, true},
        {"ios", "ipod5", true, false, 5, true},
        {"ios", "iphone4g", true, false, 7, true},
        {"android", "GT-I9505", true, false, 11, false},
        {"android", "SM-G935F", true, false, 1, true},
        {"android", "SM-A510F", true, false, 10, true},
        {"android", "SM-G900F", true, false, 12, true},
        {"android", "SAMSUNG-SM-G920A", true, false, 13, true},
        {"android", "Nexus 5", true, false, 1, true},
        {"android", "Glass 1", true, true, 3, true},
        {"android", "NT32_ARALE", true, true, 0, false},
        {"android", "Pixel 7", true, false, 1, true},
        {"Android", "SM-G935F", false, false, 0, true},
        {"linux", "x86_64", true, false, 1, true},
        {"osx", "", true, false, 1, true},
        {"windows", "", true, false, 1, true},
        {"", "", false, false, 0, true},
    };
    for (const Case& c : cases) {
        BcDeviceClassifier classifier(c.platform, c.model, 2);
        EXPECT_EQ(classifier.run(), c.known) << c.platform << " " << c.model;
        EXPECT_EQ(classifier.isLowEnd(), c.lowEnd) << c.platform << " " << c.model;
        EXPECT_EQ(classifier.cameraModel(), c.cameraModel) << c.platform << " " << c.model;
        EXPECT_EQ(classifier.gpuLocalizationSupported(), c.gpuLocalization) << c.platform << " " << c.model;
        // Being known is not enough for valid parameters: NT32_ARALE is known, yet has camera
        // model 0, so run() answers true and this false.
        EXPECT_EQ(classifier.hasValidParameters(), c.cameraModel != 0) << c.platform << " " << c.model;
    }
}

TEST(DeviceClassifier, RunningAgainGivesTheSameAnswer) {
    BcDeviceClassifier classifier("android", "sm-g930f", 1);
    classifier.run();
    // The second run must not add to or reset what the first one found.
    classifier.run();
    EXPECT_EQ(classifier.cameraModel(), 1);
    EXPECT_EQ(classifier.camera(), 1);
}

}  // namespace
