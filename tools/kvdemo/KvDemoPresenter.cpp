#include "tools/kvdemo/KvDemoPresenter.h"

#include <utility>

KvDemoPresenter::KvDemoPresenter(std::vector<KvDemoPicture> pictures,
                                 std::shared_ptr<korvane::platform::CaptureSession> camera)
    : pictures_(std::move(pictures)), camera_(std::move(camera)) {
    camera_->setFrameSource(pictures_.front().frames);
}

void KvDemoPresenter::textArrived(const std::string& text) {
    // Frames of earlier pictures that were read after the change bring their texts again.
    if (text != pictures_[inView_].text || inView_ + 1 == pictures_.size())
        return;
    ++inView_;
    camera_->setFrameSource(pictures_[inView_].frames);
}
