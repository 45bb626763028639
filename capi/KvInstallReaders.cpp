#include "capi/KvInstallReaders.h"

#include "engine/BcEngineComponents.h"
#include "readers/sharp1d/BcSharp1dComponents.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/datamatrix/BcZXingDatamatrixReaderLinker.h"

#include <mutex>

void kvInstallReaders() {
    static std::once_flag installed;
    // Each reader library's install function fills its slots of the process-wide set here.
    std::call_once(installed, [] {
        kbInstallSharp1dReading(BcEngineComponents::installed());
        kbInstallSharp2dReading(BcEngineComponents::installed());
        kbInstallDataMatrixReading(BcSharp2dComponents::installed());
    });
}
