#pragma once

#include "korvane/kv_focus_state_machine.h"

#include "base/KbClock.h"
#include "base/KbIFocusStrategy.h"
#include "base/KbIntrusiveCountedBase.h"

#include <memory>

// The object behind a focus state machine handle: a focus strategy built from the
// caller's capabilities, rebuilt when the focus ranges change.
class KvFocusStateMachineImpl : public KbIntrusiveCountedBase<KvFocusStateMachineImpl> {
public:
    explicit KvFocusStateMachineImpl(const KvCameraCapabilities& capabilities,
                                     const KbClock& clock = kbSteadyClock());

    const KvCameraCapabilities& capabilities() const { return capabilities_; }
    KbIFocusStrategy& strategy() const { return *strategy_; }

    // Rebuilds the strategy, dropping its state, when either range changes.
    void setFocusRanges(int32_t automaticRange, int32_t tapRange);
    KvFocusRequest update();

private:
    std::shared_ptr<KbIFocusStrategy> buildStrategy(const KvCameraCapabilities& capabilities) const;

    const KbClock* clock_;
    KvCameraCapabilities capabilities_;
    std::shared_ptr<KbIFocusStrategy> strategy_;
};
