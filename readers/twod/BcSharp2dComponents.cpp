/*
 * Holds the process-wide component set and gives the engine a factory building readers from it.
 */
#include "readers/twod/BcSharp2dComponents.h"

#include "engine/BcEngineComponents.h"
#include "readers/twod/BcSharp2dReader.h"

BcSharp2dComponents& BcSharp2dComponents::installed() {
    // Never deleted, so the reference stays valid during static destruction.
    static BcSharp2dComponents& components = *new BcSharp2dComponents;
    return components;
}

void kbInstallSharp2dReading(BcEngineComponents& components) {
    // The set is looked up when a reader is built, not when this is installed.
    components.sharp2dReader = [](const BcActiveSymbologyManager& manager) {
        return std::make_shared<BcSharp2dReader>(manager, BcSharp2dComponents::installed());
    };
}
