#pragma once

#include "platform/SampleBuffer.h"

#include <string>

class KBSScanSession;

// The one user of the recognition context at a time (the picker). Every call arrives on
// the recognition queue.
class KVRecognitionContextOwner {
public:
    virtual ~KVRecognitionContextOwner() = default;

    virtual void contextAcquired() = 0;
    virtual void contextLost() = 0;
    // After each successful frame, while the frame's pixels are still locked.
    virtual void handleSessionResults(KBSScanSession& session, const korvane::platform::SampleBuffer& buffer) = 0;
    // "Error <status>: <engine message>", once per change of failure.
    virtual void recognitionDidFail(const std::string& message) = 0;
    // The first success after an acquisition or a failure.
    virtual void recoveredFromError() = 0;
};
