#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/BcIPatternMatchingStrategy.h"
#include "readers/sharp1d/BcPatternCandidate.h"
#include "readers/sharp1d/BcQuietZoneOptions.h"
#include "readers/sharp1d/BcScanlineSearchTables.h"

#include <cstddef>
#include <vector>

class BcISymbologyDescription;

// Pixels of `modules` at `moduleWidth`, truncated; negatives give 0.
std::size_t modulePixels(float modules, float moduleWidth);
// Runs of the shortest complete code, three quarters counted.
std::size_t minimumCodeRuns(const BcISymbologyDescription& description);

// Finds the start patterns (followed by room for three quarters of the shortest
// code) and the end patterns (preceded by it) of a symbology on a binarized
// scanline, each with its quiet zone. Both lists are replaced. `searchTables`
// belongs to the waveform and is shared by the searches on it.
void collectPatternCandidates(const BcISymbologyDescription& description, BcIPatternMatchingStrategy& startMatcher,
                              BcIPatternMatchingStrategy& endMatcher, const BcQuietZoneOptions& options,
                              const BcBinarizedWaveform& waveform, BcScanlineSearchTables& searchTables,
                              std::vector<BcPatternCandidate>& starts, std::vector<BcPatternCandidate>& ends);

// The whole scanline as one start candidate (run 1) and one end candidate
// (before the last run), for detectors that search the scanline themselves;
// nothing for fewer than two runs. Both lists are replaced.
void collectWholeScanlineCandidates(const BcBinarizedWaveform& waveform, std::vector<BcPatternCandidate>& starts,
                                    std::vector<BcPatternCandidate>& ends);
