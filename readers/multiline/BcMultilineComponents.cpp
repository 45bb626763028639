/*
 * Fills two component slots with factories. Installing builds no reader: each call of a slot makes
 * a new one for the symbology manager it is given, and the caller owns it.
 */
#include "readers/multiline/BcMultilineComponents.h"

#include "engine/BcEngineComponents.h"
#include "readers/multiline/BcSharpMultiScanlineReader.h"
#include "readers/multiline/BcSharpRM4SCCReader.h"
#include "readers/twod/BcSharp2dComponents.h"

void kbInstallMultiScanlineReading(BcEngineComponents& components) {
    components.multiScanlineReader = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcSharpMultiScanlineReader>(manager);
    };
}

void kbInstallPostalReading(BcSharp2dComponents& components) {
    components.postalCodeReader = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcSharpRM4SCCReader>(manager);
    };
}
