/*
 * Replaces the process-wide device, system environment, cameras and main bundle with those of a
 * phone, then checks that the kit's bundle can be found. The settings made before that check stay
 * in place when it fails.
 */
#include "tools/kvdemo/KvDemoPhone.h"

#include "BarcodeScanner/KVSystemUtils.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/CaptureDiscovery.h"

#include <cstdio>

using namespace korvane::platform;

namespace {

constexpr double kScreenWidth = 375;
constexpr double kScreenHeight = 667;
constexpr double kScreenScale = 2;

} // namespace

bool kvSetUpPhone(const std::string& resourcesFolder) {
    Application::setDeviceForTests({kScreenWidth, kScreenHeight}, kScreenScale, UserInterfaceIdiom::phone);
    KVSystemEnvironment phone;
    phone.machine = "iPhone12,1";
    phone.cameraPositions = {KVSystemEnvironment::kBack, KVSystemEnvironment::kFront};
    // Takes the same constants as the application's device above, so that both report one screen.
    phone.mainScreen = KVSystemEnvironment::Screen{kScreenScale, kScreenWidth, kScreenHeight};
    KVSystemUtils::setEnvironment(phone);
    // One device for each position listed in cameraPositions; keep the two in step.
    CaptureDiscovery::setDevicesForTests(
        {CaptureDevice::create(backCameraTraits()), CaptureDevice::create(frontCameraTraits())});
    CaptureDiscovery::setAuthorizationForTests(CaptureDiscovery::Authorization::authorized);
    setMainBundle(Bundle::atPath(resourcesFolder));
    // Must follow setMainBundle, so that the lookup below starts from the new folder.
    KVSystemUtils::resetFrameworkBundleForTests();
    if (!KVSystemUtils::frameworkBundle()) {
        std::fprintf(stderr, "kvdemo: %s: holds no KorvaneBarcodeScanner.bundle\n", resourcesFolder.c_str());
        return false;
    }
    return true;
}
