#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbQuadrilateral.h"
#include "base/KbVector2.h"

#include <cstdint>
#include <string>

// What the object tracker follows from frame to frame. The tracker reads the corners
// and the identifier and writes the identity of the tracked object it matched.
class KbITrackable : public KbIntrusiveCountedBase<KbITrackable> {
public:
    virtual KbQuadrilateral<int> getCorners() const = 0;
    virtual KbVector2<float> getDirection() const = 0;
    virtual int32_t getKind() const = 0;
    // Objects with equal identifiers are the same thing seen again.
    virtual std::string getIdentifier() const = 0;

    // -1 until the tracker matched this object.
    int32_t trackingId() const { return trackingId_; }
    void setTrackingId(int32_t id) { trackingId_ = id; }

private:
    int32_t trackingId_ = -1;
};
