#pragma once

#include "base/KbHomography.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/qrcode/BcPatternEdgeSnapper.h"
#include "readers/twod/qrcode/BcRingCorrespondences.h"

#include <vector>

// Pairs of QR module points and image points for a homography fit. Module
// (x, y) covers [x, x + 1] x [y, y + 1] from the symbol's outer top-left
// corner. Built from anchors (pattern centres), each expanded into the
// corners of its traced rings unless the points are to be used as given.
class BcQrCorrespondenceSet {
public:
    // The image may be null when the points are used as given.
    explicit BcQrCorrespondenceSet(const zxing::BitMatrix* image);

    void addTopLeftFinder(KbVector2<float> point);
    void addTopRightFinder(KbVector2<float> point, int dimension);
    void addBottomLeftFinder(KbVector2<float> point, int dimension);
    void addBottomRightAlignment(KbVector2<float> point, int dimension);
    void addCell(int cellX, int cellY, bool finder, KbVector2<float> point);

    // 13 pairs per finder anchor, in anchor order, then 5 per alignment
    // anchor; with usePointsAsGiven the anchors themselves.
    const std::vector<BcQrCorrespondence>& build();
    // Replaces the ring corners' image points by the predicted corners of h
    // snapped onto the rings' edges in the image.
    void refineWithHomography(const KbHomography& h);

    const zxing::BitMatrix* image;
    bool usePointsAsGiven = false;
    std::vector<BcQrCorrespondence> finderAnchors;
    std::vector<BcQrCorrespondence> alignmentAnchors;
    BcPatternEdgeSnapper snapper;
    std::vector<BcQrCorrespondence> pairs;

private:
    void symbolAxes(KbVector2<float>& xAxis, KbVector2<float>& yAxis) const;
    void snapRingCorners(std::vector<KbVector2<float>>& predicted, size_t block, int ringCount, float divisor);
};
