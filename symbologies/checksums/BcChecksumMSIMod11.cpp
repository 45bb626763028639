/*
 * Configures the weighted modulo-11 check with complement and nothing after the check digit.
 */
#include "symbologies/checksums/BcChecksumMSIMod11.h"

BcChecksumMSIMod11::BcChecksumMSIMod11()
    : BcChecksumWeightedMod({kWeights.begin(), kWeights.end()}, 11, 0, true) {}
