#pragma once

#include "base/KbIFocusStrategy.h"

// The strategy of a camera that cannot focus: it never asks for anything.
class KbNoFocusStrategy : public KbIFocusStrategy {
public:
    explicit KbNoFocusStrategy(const KbFocusSettings& settings) : KbIFocusStrategy(settings, 0.0f) {}

    void focusAt(float, float) override {}
    KbFocusRequest nextRequest() override { return KbFocusRequest::none(); }
    void reset() override {}
};
