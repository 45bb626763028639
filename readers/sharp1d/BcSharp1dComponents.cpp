/*
 * Registers two factories with the engine: one builds the sharp 1D reader for a given symbology
 * manager, the other an add-on filter.
 */
#include "readers/sharp1d/BcSharp1dComponents.h"

#include "engine/BcEngineComponents.h"
#include "engine/BcISharpMultiScanlineSymbologyReader.h"
#include "readers/sharp1d/BcEANAddOnFilter.h"
#include "readers/sharp1d/BcSharp1dReader.h"

void kbInstallSharp1dReading(BcEngineComponents& components) {
    components.sharp1dReader = [](const BcActiveSymbologyManager& manager) {
        std::unique_ptr<BcISharpMultiScanlineSymbologyReader> stacked;
        const BcEngineComponents& installed = BcEngineComponents::installed();
        // With no factory installed, `stacked` stays null; the reader accepts that, and its
        // hasStackedReading() then returns false.
        if (installed.multiScanlineReader)
            stacked = installed.multiScanlineReader(manager);
        return std::make_shared<BcSharp1dReader>(manager, std::move(stacked));
    };
    components.eanAddOnFilter = [] { return std::make_unique<BcEANAddOnFilter>(); };
}
