/*
 * Connects the reader libraries and the object tracker to the engine through two process-wide
 * component sets. Localization, the general reading stages and tracking go into the engine's set,
 * while the readers for single 2D code families go into the 2D set.
 */
#include "capi/KvInstallReaders.h"

#include "engine/BcEngineComponents.h"
#include "localization/BcLocalizationComponents.h"
#include "readers/blurry/BcBlurryComponents.h"
#include "readers/multiline/BcMultilineComponents.h"
#include "readers/sharp1d/BcSharp1dComponents.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/aztec/BcZXingAztecReaderLinker.h"
#include "readers/twod/datamatrix/BcZXingDatamatrixReaderLinker.h"
#include "readers/twod/dotcode/BcDotCodeStage.h"
#include "readers/twod/maxicode/BcZXingMaxiCodeReaderLinker.h"
#include "readers/twod/qrcode/BcZXingQRReaderLinker.h"
#include "tracking/KbTrackingComponents.h"

#include <mutex>

void kvInstallReaders() {
    // Threads that arrive during the first installation wait in call_once until it is finished. If
    // an install function throws, the flag stays unset and the next call runs the whole list again
    // from the top.
    static std::once_flag installed;
    // Each reader library's install function fills its slots of the process-wide set here.
    std::call_once(installed, [] {
        kbInstallLocalization(BcEngineComponents::installed());
        kbInstallSharp1dReading(BcEngineComponents::installed());
        kbInstallMultiScanlineReading(BcEngineComponents::installed());
        kbInstallBlurryReading(BcEngineComponents::installed());
        kbInstallSharp2dReading(BcEngineComponents::installed());
        kbInstallQrReading(BcSharp2dComponents::installed());
        kbInstallAztecReading(BcSharp2dComponents::installed());
        kbInstallDataMatrixReading(BcSharp2dComponents::installed());
        kbInstallMaxiCodeReading(BcSharp2dComponents::installed());
        kbInstallPostalReading(BcSharp2dComponents::installed());
        kbInstallDotCodeReading(BcSharp2dComponents::installed());
        kbInstallObjectTracking(BcEngineComponents::installed());
    });
}
