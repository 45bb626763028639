#pragma once

#include "base/KbFindHomography.h"
#include "base/KbVector2.h"

#include <array>
#include <span>
#include <vector>

class PatternEdgeTracer;

// A module point of the symbol (source) and where it lies in the image
// (target): the record the homography solvers take.
using BcQrCorrespondence = KbFindHomography::PointCorrespondence;

// The corners of a square contour around centre, one per quadrant of the
// symbol's axes: slot 2 * [right of the y axis] + [below the x axis].
std::array<KbVector2<float>, 4> contourQuadrantCorners(std::span<const KbVector2<float>> contour,
                                                       KbVector2<float> centre, KbVector2<float> axisOne,
                                                       KbVector2<float> axisTwo);

// The pattern's own pair, then for the corner signs (-1, -1), (1, -1), (1, 1),
// (-1, 1) one pair per ring, ring k lying 1.5 + k modules from the centre.
std::vector<BcQrCorrespondence> emitRingCorrespondences(const BcQrCorrespondence& pattern,
                                                        std::span<const std::array<KbVector2<float>, 4>> rings);

// 13 pairs of a finder pattern: its centre and the corners of its three
// borders (centre square, white ring, black ring), traced outward from the
// pattern's image centre with the tracer's distance limit.
std::vector<BcQrCorrespondence> patternRingCorrespondences(PatternEdgeTracer& tracer, uint64_t distanceLimit,
                                                           const BcQrCorrespondence& pattern,
                                                           KbVector2<float> axisOne, KbVector2<float> axisTwo);
// 5 pairs of an alignment pattern: its centre and the corners of its white
// ring's outer border.
std::vector<BcQrCorrespondence> alignmentRingCorrespondences(PatternEdgeTracer& tracer, uint64_t distanceLimit,
                                                             const BcQrCorrespondence& pattern,
                                                             KbVector2<float> axisOne, KbVector2<float> axisTwo);
