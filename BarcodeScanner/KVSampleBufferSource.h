#pragma once

// Where camera frames come from: it delivers one more frame only when asked, so that
// at most one frame is in flight. Callable from any thread.
class KVSampleBufferSource {
public:
    virtual ~KVSampleBufferSource() = default;

    virtual void requestNextSampleBuffer() = 0;
};
