#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcIPatternMatchingStrategy.h"
#include "readers/sharp1d/BcPatternCandidate.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"

#include <vector>

class BcISymbologyDescription;

// Finds the start patterns (followed by room for three quarters of the shortest
// code) and the end patterns (preceded by it) of a symbology on a binarized
// scanline, each with its quiet zone. Both lists are replaced.
void collectPatternCandidates(const BcISymbologyDescription& description, BcIPatternMatchingStrategy& startMatcher,
                              BcIPatternMatchingStrategy& endMatcher, const BcQuietZoneOptions& options,
                              const BcBinarizedWaveform& waveform, std::vector<BcPatternCandidate>& starts,
                              std::vector<BcPatternCandidate>& ends);
