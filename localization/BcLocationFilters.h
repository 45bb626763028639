#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

class BcBarcodeLocation;

// Post-processing of a location list between localization and reading, in place.
class BcILocationFilter : public KbIAlgorithm {
public:
    using Locations = std::vector<std::shared_ptr<BcBarcodeLocation>>;

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    // The list the next run works on, shared with the caller.
    virtual void setLocations(std::shared_ptr<Locations> locations) { locations_ = std::move(locations); }

protected:
    std::shared_ptr<Locations> locations_;
};

// Puts the first maxCount entries (all with a negative count) in order of their
// centre's distance to a point, nearest first.
class BcLocationFilterDistanceToPoint : public BcILocationFilter {
public:
    explicit BcLocationFilterDistanceToPoint(KbVector2<int> point) : point_(point) {}
    void setMaxCount(int32_t count) { maxCount_ = count; }
    bool run() override;

private:
    KbVector2<int> point_;
    int32_t maxCount_ = -1;
};

// Puts the list in order of score, highest first.
class BcLocationFilterLikelihood : public BcILocationFilter {
public:
    bool run() override;
};

// Drops the entries whose centre (and, when asked, any corner) lies outside a rectangle.
class BcLocationFilterRectangle : public BcILocationFilter {
public:
    explicit BcLocationFilterRectangle(KbRectangle<int> rect) : rect_(rect) {}
    void setCornersInside(bool inside) { cornersInside_ = inside; }
    bool run() override;

private:
    KbRectangle<int> rect_;
    bool cornersInside_ = false;
};

// Raises the scores of locations seen again near where the previous frame had
// them, and keeps a fading copy of the previous frame's first location when it
// was lost. Call setLocations once per frame, before run.
class BcLocationFilterTemporal : public BcILocationFilter {
public:
    void setLocations(std::shared_ptr<Locations> locations) override;
    bool run() override;
    void reset() { previous_.reset(); }

private:
    std::shared_ptr<Locations> previous_;
    std::shared_ptr<Locations> current_;
    int32_t maxAngleDifference_ = 10;
    int32_t maxSquaredDistance_ = 100;
};
