/*
 * Wraps an engine focus strategy behind the public focus state machine. Capabilities are
 * translated into strategy settings at construction, and each update asks the strategy for its
 * next request and translates it back. The capabilities are kept because a change of focus range
 * means building a new strategy from them. Unrecognised ranges become unrestricted in both
 * directions.
 */
#include "capi/KvFocusStateMachineImpl.h"

#include "base/KbCreateFocusStrategy.h"

namespace {

// The strategy's focus-mode code: continuous focus sets its two continuous bits,
// single focus its single bit.
int32_t focusModeBits(int32_t focusModes) {
    int32_t bits = 0;
    if (focusModes & KV_FOCUS_MODE_CONTINUOUS)
        bits |= KbFocusSettings::kContinuousBits;
    if (focusModes & KV_FOCUS_MODE_SINGLE)
        bits |= KbFocusSettings::kSingleBit;
    return bits;
}

int32_t toStrategyRange(int32_t range) {
    switch (range) {
    case KV_FOCUS_RANGE_NEAR:
        return KbFocusRequest::Near;
    case KV_FOCUS_RANGE_FAR:
        return KbFocusRequest::Far;
    default:
        return KbFocusRequest::Unrestricted;
    }
}

int32_t toPublicRange(int32_t range) {
    switch (range) {
    case KbFocusRequest::Near:
        return KV_FOCUS_RANGE_NEAR;
    case KbFocusRequest::Far:
        return KV_FOCUS_RANGE_FAR;
    default:
        return KV_FOCUS_RANGE_UNRESTRICTED;
    }
}

// A known action is returned with the engine's own number, so the public action codes have to
// equal the engine's for these two. Others become none.
int32_t toPublicAction(int32_t action) {
    const bool known = action == KbFocusRequest::FocusOnArea || action == KbFocusRequest::Continuous;
    return known ? action : KV_FOCUS_ACTION_NONE;
}

} // namespace

// buildStrategy reads clock_, so clock_ must stay declared before strategy_: members are
// initialised in declaration order. Only the clock's address is kept, so the clock has to outlive
// this object.
KvFocusStateMachineImpl::KvFocusStateMachineImpl(const KvCameraCapabilities& capabilities, const KbClock& clock)
    : clock_(&clock), capabilities_(capabilities), strategy_(buildStrategy(capabilities)) {}

std::shared_ptr<KbIFocusStrategy> KvFocusStateMachineImpl::buildStrategy(
    const KvCameraCapabilities& capabilities) const {
    KbFocusSettings settings;
    settings.focusModeBits = focusModeBits(capabilities.focus_modes);
    settings.pointOfInterestSupported = capabilities.supports_focus_point != 0;
    settings.startWithCentreFocus = capabilities.requires_initial_focus != 0;
    return kbCreateFocusStrategy(settings, toStrategyRange(capabilities.automatic_focus_range),
                                 toStrategyRange(capabilities.tap_focus_range), capabilities.refocus_interval,
                                 *clock_);
}

void KvFocusStateMachineImpl::setFocusRanges(int32_t automaticRange, int32_t tapRange) {
    // Setting the same ranges again keeps the running strategy and its state.
    if (automaticRange == capabilities_.automatic_focus_range && tapRange == capabilities_.tap_focus_range)
        return;
    KvCameraCapabilities changed = capabilities_;
    changed.automatic_focus_range = automaticRange;
    changed.tap_focus_range = tapRange;
    // The new strategy is built before either member changes. If building throws, the old strategy
    // and the old capabilities remain and still match each other.
    strategy_ = buildStrategy(changed);
    capabilities_ = changed;
}

KvFocusRequest KvFocusStateMachineImpl::update() {
    const KbFocusRequest request = strategy_->nextRequest();
    const KbRectangle<float>& area = request.area;
    return {toPublicAction(request.action), toPublicRange(request.focusRange), {area.x, area.y, area.width, area.height}};
}
