#pragma once

#include "tools/kvdemo/KvDemoFrames.h"

#include "platform/CaptureSession.h"

#include <memory>
#include <string>
#include <vector>

// Holds the demo's pictures up to the fake camera one at a time, as a person shows a
// phone one code after another: a picture stays in view until the host has received
// its text. The picker lets one frame in at a time and drops those that come while
// it is busy, so a picture shown for a single frame in a fixed cycle can come every
// time while the picker is still reading the one before it, and never be read.
class KvDemoPresenter {
public:
    // Puts the first picture in view; pictures must not be empty.
    KvDemoPresenter(std::vector<KvDemoPicture> pictures, std::shared_ptr<korvane::platform::CaptureSession> camera);

    // A text the host received: when it is that of the picture in view, the next picture
    // takes its place. The last picture stays. Told in the host's result block, the
    // picker's next frame already shows the new picture.
    void textArrived(const std::string& text);

private:
    std::vector<KvDemoPicture> pictures_;
    std::shared_ptr<korvane::platform::CaptureSession> camera_;
    size_t inView_ = 0;
};
