#pragma once

#include "base/KbFocusRequest.h"

#include <cstdint>

// What a focus strategy knows about the camera.
struct KbFocusSettings {
    // Either continuous-autofocus bit makes continuous autofocus available.
    static constexpr int32_t kContinuousBits = 0x2 | 0x4;
    static constexpr int32_t kSingleBit = 0x8;

    int32_t focusModeBits = 0;
    bool pointOfInterestSupported = false;
    // Focus once at the centre before autofocus takes over.
    bool startWithCentreFocus = false;

    bool continuousAvailable() const { return (focusModeBits & kContinuousBits) != 0; }
};

// Decides, one request at a time, what the camera's autofocus should do next.
// A strategy is driven from one thread.
class KbIFocusStrategy {
public:
    virtual ~KbIFocusStrategy() = default;

    // A tap-to-focus point, relative to the frame.
    virtual void focusAt(float x, float y) = 0;
    virtual KbFocusRequest nextRequest() = 0;
    // Back to the state after construction.
    virtual void reset() = 0;

    const KbFocusSettings& settings() const { return settings_; }
    float refocusInterval() const { return refocusInterval_; }

protected:
    KbIFocusStrategy(const KbFocusSettings& settings, float refocusInterval)
        : settings_(settings), refocusInterval_(refocusInterval) {}

    KbFocusSettings settings_;
    float refocusInterval_;
};
