#include "capi/KvInstallReaders.h"

#include "engine/BcEngineComponents.h"

#include <mutex>

namespace {

// Each reader library's install function fills its slots of the set here.
void installReaders(BcEngineComponents& /*components*/) {}

} // namespace

void kvInstallReaders() {
    static std::once_flag installed;
    std::call_once(installed, [] { installReaders(BcEngineComponents::installed()); });
}
