#pragma once

#include "base/KbAngle.h"
#include "base/KbPolygon.h"
#include "base/KbQuadrilateral.h"
#include "base/KbVector2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a code lies in an image: four integer corners going round the code, plus what
// localization measured. Corners 0 and 3 form the start side, 1 and 2 the end side, so
// the code reads from the midpoint of 0/3 to that of 1/2; 0/1 is the top side. An
// unrotated code has 0 top left, 1 top right, 2 bottom right, 3 bottom left.
class BcBarcodeLocation {
public:
    // Which readers a location is meant for.
    static constexpr int32_t kKindNotSet = 0;
    static constexpr int32_t kKind1d = 1;
    static constexpr int32_t kKind2d = 2;

    // Unit directions of the start side (towards corner 0) and the end side (towards
    // corner 1).
    struct SideDirections {
        KbVector2<float> start;
        KbVector2<float> end;
    };

    BcBarcodeLocation() = default;
    // The rectangle of the given length (along the reading direction) and height, turned
    // by the angle about the centre.
    BcBarcodeLocation(KbAngle angle, KbVector2<int> center, KbVector2<int> size, int32_t kind);
    // The first four points are the corners; missing corners are (0, 0), so a location
    // always has four.
    explicit BcBarcodeLocation(const std::vector<KbVector2<int>>& points);
    BcBarcodeLocation(int32_t kind, const KbPolygon<int>& polygon);

    const KbQuadrilateral<int>& quadrilateral() const { return quadrilateral_; }
    const KbVector2<int>& corner(size_t index) const { return quadrilateral_[index]; }
    void setCorner(size_t index, KbVector2<int> point) { quadrilateral_[index] = point; }

    // Midpoints of the start and end sides, rounded.
    KbVector2<int> getStartPoint() const;
    KbVector2<int> getEndPoint() const;
    // Distance between the start and end side midpoints, rounded.
    int getLength() const;
    // Distance between the top and bottom side midpoints, rounded.
    int getHeight() const;
    // (length, height).
    KbVector2<int> getSize() const;
    // Unit reading direction; (0, 0) when start and end side midpoints coincide.
    KbVector2<float> getDirection() const;
    // Angle of the reading direction in (0, pi]: opposite directions give the same angle.
    KbAngle getAngle() const;
    // Mean of the corners, truncated toward zero.
    KbVector2<int> getCenter() const;
    // Whether the location is at least as large as the image (length x height).
    bool coversImage(KbVector2<int> imageSize) const;

    // Moves the start side through start and the end side through end, each keeping its
    // direction; first turns the corners by half a turn when the location reads from end
    // to start. Returns the side directions used.
    SideDirections setStartAndEnd(KbVector2<int> start, KbVector2<int> end);
    // Moves the start side back and the end side on by fraction of the start-to-end line each.
    void lengthen(float fraction);
    // Moves the top side through top and the bottom side through bottom, each keeping its
    // direction. A degenerate top side leaves everything; a degenerate bottom side leaves
    // the bottom.
    void setTopAndBottom(KbVector2<int> top, KbVector2<int> bottom);
    // Rebuilds the corners around the centre line from start to end: each corner lies
    // extent / 2 pixel steps from its end of the line along the side direction (towards
    // corners 0 and 1) or against it (towards 3 and 2). Directions that are not unit
    // vectors leave the location unchanged.
    void setFromCenterLine(KbVector2<int> start, KbVector2<int> end, SideDirections directions, int32_t extent);
    // Rebuilds the location around the line between its side midpoints with
    // setFromCenterLine when the start or the end side is not longer than minimumHeight.
    void ensureMinimumHeight(SideDirections directions, int32_t minimumHeight);
    // Corners (0, 1, 2, 3) become (1, 0, 3, 2): the code reads the other way.
    void reverseDirection();
    // Corners (0, 1, 2, 3) become (3, 0, 1, 2).
    void rotateCorners();

    uint64_t transitionCount() const { return transitionCount_; }
    void setTransitionCount(uint64_t count) { transitionCount_ = count; }
    // Localization confidence from 0 to 1.
    float score() const { return score_; }
    void setScore(float score) { score_ = score; }
    // 0 to 3, graded by localization from the mean response.
    int32_t level() const { return level_; }
    void setLevel(int32_t level) { level_ = level; }
    int32_t meanResponse() const { return meanResponse_; }
    void setMeanResponse(int32_t response) { meanResponse_ = response; }
    int32_t maxResponse() const { return maxResponse_; }
    void setMaxResponse(int32_t response) { maxResponse_ = response; }
    // Position among the shifted copies derived from one location; -1 for others.
    int32_t subLocationIndex() const { return subLocationIndex_; }
    void setSubLocationIndex(int32_t index) { subLocationIndex_ = index; }
    int32_t kind() const { return kind_; }
    void setKind(int32_t kind) { kind_ = kind; }
    int32_t label() const { return label_; }
    void setLabel(int32_t label) { label_ = label; }
    // Whether the height of a result's location may still be refined after reading.
    bool refineHeight() const { return refineHeight_; }
    void setRefineHeight(bool refine) { refineHeight_ = refine; }

private:
    void moveSide(size_t through, size_t other, KbVector2<int> point, KbVector2<float> direction);

    KbQuadrilateral<int> quadrilateral_;
    uint64_t transitionCount_ = 0;
    float score_ = 0.0f;
    int32_t level_ = 0;
    int32_t meanResponse_ = -1;
    int32_t maxResponse_ = -1;
    int32_t subLocationIndex_ = -1;
    int32_t kind_ = kKindNotSet;
    int32_t label_ = -1;
    bool refineHeight_ = true;
};
