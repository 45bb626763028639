#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BcGrayView.h"
#include "readers/twod/GridSampler.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/aztec/AztecDetectorResult.h"

#include <optional>
#include <vector>

namespace zxing {

// Samples an Aztec grid even where it runs off the image: points far outside read
// the pixel at (0, 0), points just outside the nearest border pixel. Points that
// are not finite fail the grid: no pixel stands for them.
class AztecGridSampler : public GridSampler {
public:
    bool checkAndNudgePoints(const BitMatrix& image, std::vector<float>& points) const override;
};

}  // namespace zxing

namespace zxing::aztec {

// Finds an Aztec symbol in a binarized image: bull's-eye, mode message, a
// transform from module coordinates to the image and the sampled module grid.
class Detector : public Counted {
public:
    using Corners = std::vector<KbVector2<float>>;

    // A reference grid line where it crosses a central axis, with its direction.
    struct GridLine {
        KbVector2<float> point;
        float angle;
    };

    // The image must outlive the detector.
    explicit Detector(const BitMatrix& image) : image_(&image) {}

    // Null when no symbol is found. mirrored walks the mode-message ring the other
    // way; wholeImage picks the white-rectangle centre search over the ring depth.
    Ref<AztecDetectorResult> detect(bool mirrored, bool wholeImage);
    // Whether the last detect found a bull's-eye, read or not.
    bool foundBullsEye() const { return foundBullsEye_; }

    KbVector2<float> findCentreByWhiteRectangle() const;
    bool findCentreByRingDepth(KbVector2<float>& centre) const;
    // The four corners of the square through the mode-message ring; empty when no
    // bull's-eye is found. changesLost as AztecBullsEyeDetector::detect takes it.
    Corners findBullsEyeCorners(KbVector2<float> centre, int changesLost = 0);
    bool readModeMessage(const Corners& corners);
    // The mode message read on the bull's-eye's ring, or else on its compact ring; the
    // corners it was read on, oriented as given.
    std::optional<Corners> readModeMessage(Corners ring, Corners compactRing, bool mirrored);
    Ref<PerspectiveTransform> computeTransform(const Corners& corners) const;
    // The grid from the mode-message ring's corners alone: the compact transform,
    // for a full-range symbol too small to follow its reference grid reliably.
    Ref<PerspectiveTransform> ringTransform(const Corners& corners) const;
    // A second sampling of the symbol the last detect found, through ringTransform;
    // null when detect found nothing.
    Ref<AztecDetectorResult> resampleFromRing() const;
    // The same through the bull's-eye's ring grown under its own perspective, in the
    // orientation the mode message gave; null when that is the ring already sampled.
    Ref<AztecDetectorResult> resampleFromPerspectiveRing() const;
    // The same through the symbol's outline found around the grid detect sampled, together
    // with the mode-message ring; null when no outline is found.
    Ref<AztecDetectorResult> resampleFromOutline() const;
    // The same through the grid the last detect found, moved onto the fixed modules the grey
    // picture shows; null without a grey picture or without a detection.
    Ref<AztecDetectorResult> resampleOnFixedModules() const;
    // The same through the mode-message ring's grid, moved ring by ring outwards until every
    // module stands most sharply apart from its neighbours; null without a grey picture or
    // without a detection.
    Ref<AztecDetectorResult> resampleOnAllModules() const;
    // The symbol the last detect found, sampled again through the transform it found; null
    // when detect found nothing.
    Ref<AztecDetectorResult> resampleDetected() const;
    // The grey picture the binarized image was made from, or a view without one; it must outlive
    // its use. detect reads the mode message from it where the binarized image gives none.
    void setGreyView(const BcGrayView& view) { grey_ = view; }
    // From now on symbols are sampled from the grey picture, where there is one.
    void sampleFromGrey() { layersFromGrey_ = grey_.image != nullptr; }
    std::vector<GridLine> findGridLines(int dimension, KbVector2<float> centre, float alongAngle, float alongModule,
                                        float acrossAngle, float acrossModule) const;
    Ref<BitMatrix> sampleSymbol(const PerspectiveTransform& transform) const;
    // The symbol sampled through transform with the mode message read last; null when either is missing.
    Ref<AztecDetectorResult> resultThrough(const Ref<PerspectiveTransform>& transform) const;
    // Top-right, bottom-right, bottom-left, top-left of the module grid.
    ArrayRef<Ref<ResultPoint>> symbolCorners(const PerspectiveTransform& transform) const;

    KbVector2<float> firstDifferent(KbVector2<float> start, bool colour, int dx, int dy) const;
    int readSide(KbVector2<float> p1, KbVector2<float> p2, int count) const;
    // The same read from the grey picture along side k of the mode-message ring, each module
    // against the middle between the bull's-eye's dark and light rings just inside that side.
    int readGreySide(const Corners& corners, size_t k, int count) const;
    // The rotation whose orientation marks the corners show with at most maximumErrors wrong.
    static std::optional<int> findOrientation(const int (&sides)[4], int length, int maximumErrors);
    struct ModeMessage {
        int value = 0;
        // Some of its words were wrong.
        bool corrected = false;
    };
    static std::optional<ModeMessage> correctModeMessage(uint64_t word, bool compact);
    bool isInside(float x, float y) const;

    // Side in modules, reference lines included.
    int dimension() const;
    // For a detection that starts from known corners (the bull's-eye kind known).
    void setCompact(bool compact);

    bool isCompact() const { return compact_; }
    bool isCentreLight() const { return centreIsLight_; }
    int getLayers() const { return layers_; }
    int getDataCodewords() const { return dataCodewords_; }
    bool isModeMessageRepaired() const { return modeMessageRepaired_; }
    int getShift() const { return shift_; }

private:
    // detect from a centre estimate on.
    Ref<AztecDetectorResult> detectAround(KbVector2<float> centre, bool mirrored);

    const BitMatrix* image_;
    bool foundBullsEye_ = false;
    bool compact_ = false;
    bool centreIsLight_ = false;
    int layers_ = 0;
    int dataCodewords_ = 0;
    bool modeMessageRepaired_ = false;
    int centreRings_ = 7;
    int shift_ = 0;
    // The bull's-eye's compact reading when it was taken as full-range.
    Corners compactCorners_;
    // The bull's-eye's two rings grown under its perspective.
    Corners perspectiveCorners_;
    Corners perspectiveCompactCorners_;
    // The oriented corners of the last detection.
    Corners modeCorners_;
    // The perspective-grown ring of the same kind, in the same corner order.
    Corners perspectiveModeCorners_;
    BcGrayView grey_;
    bool modeFromGrey_ = false;
    // The mode message is read with every module's colour turned.
    bool modeInverted_ = false;
    bool layersFromGrey_ = false;
    // The transform the last detection sampled through.
    Ref<PerspectiveTransform> transform_;
};

}  // namespace zxing::aztec
