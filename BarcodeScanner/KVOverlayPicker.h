#pragma once

#include "platform/Geometry.h"

// What the overlay and its views ask of the picker they lie over. The picker implements
// it; the overlay holds it weakly. Called on the main queue.
class KVOverlayPicker {
public:
    virtual ~KVOverlayPicker() = default;

    virtual bool isScanning() const = 0;
    // A tap at a point of the picker's view, to focus there.
    virtual void userRequestsFocusAtPoint(korvane::platform::Point point) = 0;
    virtual void switchTorchOn(bool on) = 0;
    // True when the picker switched, or already used that camera.
    virtual bool switchCameraFacing() = 0;
    // A point in pixels of the last processed camera image, in points of the picker's view.
    virtual korvane::platform::Point convertPointToPickerCoordinates(korvane::platform::Point point) = 0;
};
