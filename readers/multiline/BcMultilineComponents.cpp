#include "readers/multiline/BcMultilineComponents.h"

#include "engine/BcEngineComponents.h"
#include "readers/multiline/BcSharpMultiScanlineReader.h"

void kbInstallMultiScanlineReading(BcEngineComponents& components) {
    components.multiScanlineReader = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcSharpMultiScanlineReader>(manager);
    };
}
