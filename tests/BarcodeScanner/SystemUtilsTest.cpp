/*
 * Checks the device, screen and resource queries of KVSystemUtils against invented devices and
 * folders. The fixture swaps in a described environment with describe() and builds a temporary
 * application with makeApplication(), and the static queries then read from those. Because that
 * state is global, TearDown puts back the environment, clears the main bundle and forgets the
 * cached framework bundle, or one test would leak into the next.
 */
#include "BarcodeScanner/KVSystemUtils.h"
#include "base/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Sets a device description for one test and restores the previous one.
class SystemUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = KVSystemUtils::environment(); }
    void TearDown() override {
        KVSystemUtils::setEnvironment(saved_);
        korvane::platform::setMainBundle(nullptr);
        KVSystemUtils::resetFrameworkBundleForTests();
    }

    // Everything left out describes a device without it: no cameras, no screen, upright status
    // bar. Each call replaces the whole environment, so nothing carries over from the call before.
    void describe(std::optional<std::string> machine, std::vector<int> cameras = {},
                  std::optional<KVSystemEnvironment::Screen> screen = std::nullopt, bool landscape = false) {
        KVSystemEnvironment environment;
        environment.machine = std::move(machine);
        environment.cameraPositions = std::move(cameras);
        environment.mainScreen = screen;
        environment.statusBarLandscape = landscape;
        KVSystemUtils::setEnvironment(environment);
    }

    // An application folder whose resources hold the given files, and the kit's bundle
    // inside it with its own files.
    void makeApplication(const std::vector<std::string>& appFiles, const std::vector<std::string>& kitFiles) {
        // The files are written first, then the folder becomes the main bundle, and last the
        // cached framework bundle is dropped so that the next lookup searches this folder.
        root_ = folder_.path();
        const fs::path kit = root_ / "KorvaneBarcodeScanner.bundle";
        fs::create_directories(kit);
        for (const auto& file : appFiles)
            std::ofstream(root_ / file) << "x";
        for (const auto& file : kitFiles)
            std::ofstream(kit / file) << "x";
        korvane::platform::setMainBundle(korvane::platform::Bundle::atPath(root_.string()));
        KVSystemUtils::resetFrameworkBundleForTests();
    }

    std::string appPath(const std::string& file) const { return (root_ / file).string(); }
    std::string kitPath(const std::string& file) const {
        return (root_ / "KorvaneBarcodeScanner.bundle" / file).string();
    }

    KVSystemEnvironment saved_;
    TemporaryDirectory folder_;
    fs::path root_;
};

TEST_F(SystemUtilsTest, DeviceModelCodes) {
    // The number after the comma can matter: "iPhone5,2" gives 10 but "iPhone5,4" gives 11, and
    // "iPad2,1" gives 19 but "iPad2,6" gives 22. An unlisted family such as "Watch1,1" and an
    // empty name both give 0.
    const std::pair<const char*, int> cases[] = {
        {"iFPGA", 31},   {"iPhone1,1", 5},  {"iPhone1,2", 6},  {"iPhone2,1", 7},   {"iPhone4,1", 9},
        {"iPhone5,2", 10}, {"iPhone5,4", 11}, {"iPhone6,1", 12}, {"iPhone10,3", 27}, {"iPod5,1", 17},
        {"iPod7,1", 28}, {"iPad1,1", 18},   {"iPad2,6", 22},   {"iPad2,1", 19},    {"iPad5,3", 26},
        {"iPad7,1", 29}, {"AppleTV3,1", 24}, {"AppleTV5,3", 30}, {"Watch1,1", 0},   {"", 0},
    };
    for (const auto& [model, code] : cases) {
        describe(model);
        EXPECT_EQ(KVSystemUtils::deviceModel(), model);
        EXPECT_EQ(KVSystemUtils::platformType(), code) << model;
    }
    // A simulator reports the host's processor, so the screen width decides: 375 gives 2, while
    // 768 and 1024 give 3. Without a screen the result is 2.
    const std::tuple<const char*, std::optional<double>, int> simulators[] = {
        {"x86_64", 375.0, 2}, {"x86_64", 1024.0, 3}, {"i386", 768.0, 3}, {"x86_64", std::nullopt, 2}};
    for (const auto& [model, width, code] : simulators) {
        describe(model, {}, width ? std::optional(KVSystemEnvironment::Screen{2.0, *width, 812}) : std::nullopt);
        EXPECT_EQ(KVSystemUtils::platformType(), code) << model;
    }
    // With no machine name described, the model must still come from somewhere and not be empty,
    // while an unknown system name yields an empty string.
    describe(std::nullopt);
    EXPECT_FALSE(KVSystemUtils::deviceModel().empty());
    EXPECT_EQ(KVSystemUtils::sysInfoByName("hw.unknown"), "");
}

TEST_F(SystemUtilsTest, CamerasAndScreen) {
    using Env = KVSystemEnvironment;
    // Columns are the positions, then any camera, front and back. A camera of unspecified position
    // counts as a back camera but not as a front one.
    const std::tuple<std::vector<int>, bool, bool, bool> cameras[] = {
        {{}, false, false, false},
        {{Env::kUnspecified}, true, false, true},
        {{Env::kFront}, true, true, false},
        {{Env::kBack, Env::kFront}, true, true, true},
    };
    for (const auto& [positions, any, front, back] : cameras) {
        describe("iPhone9,1", positions);
        EXPECT_EQ(KVSystemUtils::hasCamera(), any);
        EXPECT_EQ(KVSystemUtils::hasFrontCamera(), front);
        EXPECT_EQ(KVSystemUtils::hasBackCamera(), back);
    }

    // The size follows the status bar, not the order in which the screen lists its sides: 375 by
    // 812 in landscape becomes 812 by 375, and 812 by 375 upright becomes 375 by 812.
    describe("iPhone9,1", {}, Env::Screen{3.0, 375, 812}, true);
    EXPECT_EQ(KVSystemUtils::screenDimension(), (KBSSize{812, 375}));
    EXPECT_TRUE(KVSystemUtils::screenIs3xResolution());
    EXPECT_FALSE(KVSystemUtils::screenIs2xResolution());
    describe("iPhone9,1", {}, Env::Screen{2.0, 812, 375}, false);
    EXPECT_EQ(KVSystemUtils::screenDimension(), (KBSSize{375, 812}));
    // Without a screen the scale falls back to 1 and the size to zero.
    describe("iPhone9,1");
    EXPECT_EQ(KVSystemUtils::mainScreenScale(), 1.0);
    EXPECT_EQ(KVSystemUtils::screenDimension(), KBSSize{});
}

TEST_F(SystemUtilsTest, AControllerShownInsideAnotherIsModallyPresented) {
    using korvane::platform::ViewController;
    EXPECT_FALSE(KVSystemUtils::isModallyPresented(nullptr));
    const auto parent = ViewController::create();
    const auto child = ViewController::create();
    EXPECT_FALSE(KVSystemUtils::isModallyPresented(child.get()));
    parent->addChildViewController(child);
    // Having a parent is what counts, so the child qualifies and the parent does not; removal
    // reverses it.
    EXPECT_TRUE(KVSystemUtils::isModallyPresented(child.get()));
    EXPECT_FALSE(KVSystemUtils::isModallyPresented(parent.get()));
    child->removeFromParentViewController();
    EXPECT_FALSE(KVSystemUtils::isModallyPresented(child.get()));
}

TEST_F(SystemUtilsTest, ImagesPreferTheScreensResolutionThenAnyResolution) {
    makeApplication({"logo@2x.png"}, {"torch.png", "beep@3x.png", "flash.png", "flash@2x.png"});
    struct Case {
        double scale;
        const char* name;
        std::string expected;
    };
    // An exact match for the scale wins, as "flash" at 2 shows. At 3 there is no @3x file, and the
    // plain file is taken before @2x. "logo" at 3 and "beep" at 1 show that any other resolution
    // will do when neither exists.
    const Case cases[] = {
        {3.0, "logo", appPath("logo@2x.png")},
        {1.0, "beep", kitPath("beep@3x.png")},
        {2.0, "flash", kitPath("flash@2x.png")},
        {3.0, "flash", kitPath("flash.png")},
        {1.0, "torch", kitPath("torch.png")},
        {2.0, "missing", ""},
    };
    for (const Case& c : cases) {
        describe("iPhone9,1", {}, KVSystemEnvironment::Screen{c.scale, 375, 812});
        // value_or turns "not found" into an empty string, so the missing image fits the same
        // table.
        EXPECT_EQ(KVSystemUtils::imageFromResource(c.name, "png").value_or(""), c.expected) << c.name << c.scale;
    }
}

TEST_F(SystemUtilsTest, SoundsComeFromTheKitUnlessTheApplicationProvidesThem) {
    makeApplication({"beep.wav", "own.wav"}, {"beep.wav", "kitonly.wav"});
    // With false, the kit's file wins and the application's is the fallback, as "own" shows. With
    // true, only the application is searched, so "kitonly" is not found.
    EXPECT_EQ(KVSystemUtils::soundURL("beep", "wav", false), kitPath("beep.wav"));
    EXPECT_EQ(KVSystemUtils::soundURL("beep", "wav", true), appPath("beep.wav"));
    EXPECT_EQ(KVSystemUtils::soundURL("kitonly", "wav", true), std::nullopt);
    EXPECT_EQ(KVSystemUtils::soundURL("own", "wav", false), appPath("own.wav"));
    EXPECT_EQ(KVSystemUtils::soundURL("none", "wav", false), std::nullopt);
}

TEST_F(SystemUtilsTest, FrameworkBundleIsFoundOnceAndAlsoUnderModules) {
    makeApplication({}, {});
    // Removes the usual place, leaving only the nested one to be found.
    fs::remove_all(root_ / "KorvaneBarcodeScanner.bundle");
    const fs::path nested = root_ / "modules/com.lutavorne.korvanesdk/KorvaneBarcodeScanner.bundle";
    fs::create_directories(nested);
    KVSystemUtils::resetFrameworkBundleForTests();
    const auto bundle = KVSystemUtils::frameworkBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(fs::path(bundle->resourcePath()), nested);
    korvane::platform::setMainBundle(nullptr);
    // The main bundle is gone by now, so an equal result can only come from the cached one.
    EXPECT_EQ(KVSystemUtils::frameworkBundle(), bundle);
}

} // namespace
