/*
 * Answers questions about the device and finds resource files in the kit's or the application's
 * bundle. Device answers come from one stored environment, which callers copy under a lock and
 * then read freely. The kit's bundle is searched for once and remembered under a lock of its own.
 * Resource lookups pass an empty path along as "not found" and turn it into nullopt at the end.
 */
#include "BarcodeScanner/KVSystemUtils.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

namespace {

using korvane::platform::Bundle;

std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Allocated and never deleted, so it can still be used while other static objects are being
// destroyed at exit.
KVSystemEnvironment& storedEnvironment() {
    static KVSystemEnvironment& environment = *new KVSystemEnvironment;
    return environment;
}

struct CachedBundle {
    std::mutex mutex;
    // Kept apart from the pointer so that a failed search is remembered too, as found with a null
    // bundle.
    bool found = false;
    std::shared_ptr<Bundle> bundle;
};

CachedBundle& cachedBundle() {
    static CachedBundle& cache = *new CachedBundle;
    return cache;
}

// Looks directly in the application's resources first, then in the module's folder below them. The
// result is null when neither holds the bundle.
std::shared_ptr<Bundle> findFrameworkBundle() {
    const auto main = korvane::platform::mainBundle();
    if (!main)
        return nullptr;
    const std::string resources = main->resourcePath();
    if (auto bundle = Bundle::atPath(resources + "/KorvaneBarcodeScanner.bundle"))
        return bundle;
    return Bundle::atPath(resources + "/modules/com.lutavorne.korvanesdk/KorvaneBarcodeScanner.bundle");
}

enum class Match { kEquals, kBeginsWith };

struct ModelRule {
    Match match;
    std::string_view text;
    int code;
};

// First match wins, so the exact iPad2 models stand before the iPad2 family and the
// families before their generic names.
constexpr std::array kModelRules{
    ModelRule{Match::kEquals, "iFPGA", 31},       ModelRule{Match::kEquals, "iPhone1,1", 5},
    ModelRule{Match::kEquals, "iPhone1,2", 6},    ModelRule{Match::kBeginsWith, "iPhone2", 7},
    ModelRule{Match::kBeginsWith, "iPhone3", 8},  ModelRule{Match::kBeginsWith, "iPhone4", 9},
    ModelRule{Match::kEquals, "iPhone5,1", 10},   ModelRule{Match::kEquals, "iPhone5,2", 10},
    ModelRule{Match::kEquals, "iPhone5,3", 11},   ModelRule{Match::kEquals, "iPhone5,4", 11},
    ModelRule{Match::kBeginsWith, "iPhone6", 12}, ModelRule{Match::kBeginsWith, "iPod1", 13},
    ModelRule{Match::kBeginsWith, "iPod2", 14},   ModelRule{Match::kBeginsWith, "iPod3", 15},
    ModelRule{Match::kBeginsWith, "iPod4", 16},   ModelRule{Match::kBeginsWith, "iPod5", 17},
    ModelRule{Match::kBeginsWith, "iPad1", 18},   ModelRule{Match::kEquals, "iPad2,5", 22},
    ModelRule{Match::kEquals, "iPad2,6", 22},     ModelRule{Match::kEquals, "iPad2,7", 22},
    ModelRule{Match::kBeginsWith, "iPad2", 19},   ModelRule{Match::kBeginsWith, "iPad3", 20},
    ModelRule{Match::kBeginsWith, "iPad4", 21},   ModelRule{Match::kBeginsWith, "iPad5", 26},
    ModelRule{Match::kBeginsWith, "AppleTV2", 23}, ModelRule{Match::kBeginsWith, "AppleTV3", 24},
    ModelRule{Match::kBeginsWith, "iPhone", 27},  ModelRule{Match::kBeginsWith, "iPod", 28},
    ModelRule{Match::kBeginsWith, "iPad", 29},    ModelRule{Match::kBeginsWith, "AppleTV", 30},
};

// Results for a simulator, which no row of the model table uses.
constexpr int kSimulatorPhone = 2;
constexpr int kSimulatorTablet = 3;
constexpr double kTabletScreenWidth = 768;

bool matches(const ModelRule& rule, std::string_view model) {
    return rule.match == Match::kEquals ? model == rule.text : model.starts_with(rule.text);
}

// A null bundle counts as one without the resource, so callers can pass on a failed bundle search
// unchecked.
std::string pathIn(const Bundle* bundle, const std::string& name, const std::string& type) {
    return bundle ? bundle->pathForResource(name, type) : std::string();
}

} // namespace

std::shared_ptr<Bundle> KVSystemUtils::frameworkBundle() {
    CachedBundle& cache = cachedBundle();
    // Held during the search as well, so that simultaneous first callers wait for one result
    // instead of each searching.
    std::lock_guard lock(cache.mutex);
    if (!cache.found) {
        cache.bundle = findFrameworkBundle();
        cache.found = true;
    }
    return cache.bundle;
}

void KVSystemUtils::resetFrameworkBundleForTests() {
    CachedBundle& cache = cachedBundle();
    std::lock_guard lock(cache.mutex);
    cache.found = false;
    cache.bundle.reset();
}

std::string KVSystemUtils::deviceModel() {
    return sysInfoByName("hw.machine");
}

// Only "hw.machine" is known; any other name gives an empty string. A machine set in the
// environment wins over the kernel's answer, and a failing uname() gives an empty string too.
std::string KVSystemUtils::sysInfoByName(const std::string& name) {
    if (name != "hw.machine")
        return {};
    if (auto machine = environment().machine)
        return *machine;
    utsname system{};
    return uname(&system) == 0 ? std::string(system.machine) : std::string();
}

bool KVSystemUtils::hasCamera() {
    return !environment().cameraPositions.empty();
}

bool KVSystemUtils::hasFrontCamera() {
    const auto positions = environment().cameraPositions;
    return std::ranges::find(positions, KVSystemEnvironment::kFront) != positions.end();
}

bool KVSystemUtils::hasBackCamera() {
    const auto positions = environment().cameraPositions;
    if (std::ranges::find(positions, KVSystemEnvironment::kBack) != positions.end())
        return true;
    // Cameras of unspecified position count as a back camera as long as none is a front one: {0}
    // gives true, {2} and {0, 2} give false.
    return hasCamera() && !hasFrontCamera();
}

bool KVSystemUtils::isModallyPresented(const korvane::platform::ViewController* controller) {
    return controller && controller->parentViewController();
}

double KVSystemUtils::mainScreenScale() {
    const auto screen = environment().mainScreen;
    return screen ? screen->scale : 1.0;
}

bool KVSystemUtils::screenIs2xResolution() {
    return mainScreenScale() == 2.0;
}

bool KVSystemUtils::screenIs3xResolution() {
    return mainScreenScale() == 3.0;
}

// The stored width and height may come in either order, as only the status bar decides: 768 by
// 1024 becomes 1024 by 768 in landscape. Without a screen the size is value-initialized.
KBSSize KVSystemUtils::screenDimension() {
    const KVSystemEnvironment current = environment();
    if (!current.mainScreen)
        return {};
    const double longer = std::max(current.mainScreen->width, current.mainScreen->height);
    const double shorter = std::min(current.mainScreen->width, current.mainScreen->height);
    return current.statusBarLandscape ? KBSSize{longer, shorter} : KBSSize{shorter, longer};
}

// The application's bundle comes first, so an application can replace a kit image by shipping one
// of the same name. Any scale found there wins over a better fitting one in the kit's bundle.
std::optional<std::string> KVSystemUtils::imageFromResource(const std::string& name, const std::string& type) {
    const auto main = korvane::platform::mainBundle();
    if (auto image = imageFromResource(name, type, main.get()))
        return image;
    return imageFromResource(name, type, frameworkBundle().get());
}

std::optional<std::string> KVSystemUtils::imageFromResource(const std::string& name, const std::string& type,
                                                            const Bundle* bundle) {
    std::string path;
    if (screenIs3xResolution())
        path = pathIn(bundle, name + "@3x", type);
    if (path.empty() && screenIs2xResolution())
        path = pathIn(bundle, name + "@2x", type);
    // When no file fits the screen's scale, any other will do, the plain one first. On a 3x screen
    // the order is therefore @3x, plain, @2x; the empty test keeps the first hit.
    for (const char* suffix : {"", "@2x", "@3x"})
        if (path.empty())
            path = pathIn(bundle, name + suffix, type);
    if (path.empty())
        return std::nullopt;
    return path;
}

std::optional<std::string> KVSystemUtils::soundURL(const std::string& name, const std::string& extension,
                                                   bool userProvided) {
    std::string path = pathIn(frameworkBundle().get(), name, extension);
    // For a user's sound this replaces even a path found in the kit's bundle, so a file missing
    // from the application gives nullopt and not a kit sound of the same name. A kit sound gets
    // here only when its own bundle lacks it.
    if (path.empty() || userProvided)
        path = pathIn(korvane::platform::mainBundle().get(), name, extension);
    if (path.empty())
        return std::nullopt;
    return path;
}

// The first matching rule decides: "iPad2,6" meets its exact rule and gives 22, "iPad2,1" passes
// those and gives 19 by its family, and "iPhone7,2" falls through to the generic 27. An unknown or
// empty model gives 0.
int KVSystemUtils::platformType() {
    const std::string model = deviceModel();
    for (const ModelRule& rule : kModelRules)
        if (matches(rule, model))
            return rule.code;
    // "i386" passes the first test; "x86_64" ends differently and needs its own. A width of
    // exactly 768 already counts as a tablet, and without a screen the answer is the phone.
    if (model.ends_with("86") || model == "x86_64") {
        const auto screen = environment().mainScreen;
        return screen && screen->width >= kTabletScreenWidth ? kSimulatorTablet : kSimulatorPhone;
    }
    return 0;
}

// Returns a copy made under the lock, so a caller's values stay consistent while another thread
// replaces the environment. Two calls may see different environments; take one copy when values
// belong together.
KVSystemEnvironment KVSystemUtils::environment() {
    std::lock_guard lock(environmentMutex());
    return storedEnvironment();
}

void KVSystemUtils::setEnvironment(KVSystemEnvironment environment) {
    std::lock_guard lock(environmentMutex());
    storedEnvironment() = std::move(environment);
}
