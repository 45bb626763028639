/*
 * Fills in a device description's defaults, taking the three paths from the temporary directory
 * and the model from uname, or "" if that fails.
 */
#include "base/KbDeviceProperties.h"

#include "base/KbFileSystem.h"

#include <sys/utsname.h>

namespace {

std::string machineName() {
    utsname name{};
    return uname(&name) == 0 ? name.machine : "";
}

}  // namespace

KbDeviceProperties::KbDeviceProperties()
    : writableDataPath_(kbTemporaryDirectory()),
      secondDataPath_(kbTemporaryDirectory()),
      thirdPath_(kbTemporaryDirectory()),
      deviceModel_(machineName()),
      platform_("linux") {}
