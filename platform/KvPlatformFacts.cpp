/*
 * Finds the kit's cache folder, prepares it and gathers the machine's facts around it.
 * kvGatherPlatformFacts calls kvPrepareWritableDataPath, which gets its path from
 * kvUserCacheDirectory, so gathering the facts also creates and cleans the folder on disk.
 */
#include "platform/KvPlatformFacts.h"

#include "base/KbDeviceProperties.h"
#include "base/KbFileSystem.h"
#include "base/KbString.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kKitFolder = "korvane";
constexpr const char* kStalePrefix = "lutavorne";

// A set, non-empty variable.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string withoutTrailingSlashes(std::string path) {
    // Stops at one character so that the root "/" survives; "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Directories are removed with their contents; files and links are unlinked.
void removeEntry(const std::string& path) {
    if (!kbRemoveDirectory(path))
        unlink(path.c_str());
}

std::string kernelRelease() {
    utsname name{};
    return uname(&name) == 0 ? name.release : "";
}

} // namespace

std::string kvUserCacheDirectory() {
    // Relative values of the variable are to be ignored.
    std::string cache = environment("XDG_CACHE_HOME");
    // An unset or empty variable arrives as "" and takes the HOME route as well.
    if (!kbStartsWith(cache, "/")) {
        const std::string home = environment("HOME");
        if (home.empty())
            return "";
        cache = kbJoinPath(home, ".cache");
    }
    return kbJoinPath(withoutTrailingSlashes(cache), kKitFolder);
}

std::string kvPrepareWritableDataPath() {
    // The temporary directory is shared: nothing in it is removed.
    const std::string directory = kvUserCacheDirectory();
    // Creation is tried only when the folder is missing. This return comes before the clean-up
    // below, which therefore never runs on the temporary directory.
    if (directory.empty() || (!kbIsDirectory(directory) && kbCreateDirectory(directory, true) != 0))
        return withoutTrailingSlashes(kbTemporaryDirectory());
    std::vector<std::string> names;
    kbListDirectory(directory, names);
    // Runs at each call, so data meant to last must not take a name with this prefix here.
    for (const std::string& name : names)
        if (kbStartsWith(name, kStalePrefix))
            removeEntry(kbJoinPath(directory, name));
    return directory;
}

KvPlatformFacts kvGatherPlatformFacts() {
    const KbDeviceProperties machine;
    // The order must match the fields of KvPlatformFacts: all four are strings, so a swap would
    // still compile.
    return {kvPrepareWritableDataPath(), machine.platform(), kernelRelease(), machine.deviceModel()};
}
