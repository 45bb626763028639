#pragma once

#include "base/KbDeviceProperties.h"
#include "base/KbIntrusiveCountedBase.h"
#include "base/KbVector2.h"
#include "engine/BcIBlurry1dReader.h"
#include "engine/KbIObjectTracker.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BcActiveSymbologyManager;
class BcBarcodeLocation;
class BcIBarcodeLocalization;
class BcILocationHeightRefiner;
class BcIRecognitionResultFilter;
class BcISharp1dReader;
class BcISharp2dReader;
class BcISharpMultiScanlineSymbologyReader;
class KbIImage;
class KbObjectTrackerCallbacks;

// The constructors of the readers, the localizer and the tracker, which live in
// libraries built on top of the engine. The engine reaches them only through this set,
// so it links without those libraries; each library fills its slots once at start-up,
// before the first context is created. An empty slot means the component is not there:
// a frame then runs without it.
struct BcEngineComponents {
    using Locations = std::vector<std::shared_ptr<BcBarcodeLocation>>;

    // The readers get the scanner's symbology registry, which outlives them.
    std::function<std::shared_ptr<BcISharp1dReader>(const BcActiveSymbologyManager&)> sharp1dReader;
    // The stacked and GS1 DataBar reader that the sharp 1D reader runs inside its run.
    std::function<std::unique_ptr<BcISharpMultiScanlineSymbologyReader>(const BcActiveSymbologyManager&)>
        multiScanlineReader;
    // (registry, camera model of the device classifier, camera kind, writable data path).
    std::function<std::shared_ptr<BcIBlurry1dReader>(const BcActiveSymbologyManager&, BcIBlurry1dReader::CameraModel,
                                                     KbDeviceProperties::Camera, const std::string&)>
        blurry1dReader;
    std::function<std::shared_ptr<BcISharp2dReader>(const BcActiveSymbologyManager&)> sharp2dReader;
    std::function<std::shared_ptr<BcIBarcodeLocalization>()> localizer;
    // A refiner for one frame.
    std::function<std::unique_ptr<BcILocationHeightRefiner>(const std::shared_ptr<KbIImage>&)> heightRefiner;
    // The filter of EAN/UPC add-on results that every pipeline installs.
    std::function<std::unique_ptr<BcIRecognitionResultFilter>()> eanAddOnFilter;
    // (location, count, angle in radians): count copies turned about the centre by
    // angles spread evenly over [-angle, angle].
    std::function<Locations(const BcBarcodeLocation&, int, float)> rotatedLocations;
    // (location, offset, count): count copies moved in steps of the offset.
    std::function<Locations(const BcBarcodeLocation&, KbVector2<int>, int)> shiftedLocations;
    // Null callbacks ask for callbacks that do nothing.
    std::function<KbCountedRef<KbIObjectTracker>(std::shared_ptr<KbObjectTrackerCallbacks>)> objectTracker;

    // The process-wide set.
    static BcEngineComponents& installed();
};
