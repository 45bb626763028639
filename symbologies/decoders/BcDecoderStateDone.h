#pragma once

#include "symbologies/decoders/BcIDecoderState.h"

#include <cstdint>
#include <span>

// The end state of a code-set state machine: the run loop stops when it is reached.
template <typename Settings>
class BcDecoderStateDone final : public BcIDecoderState<Settings> {
public:
    static const BcDecoderStateDone& instance() {
        static const BcDecoderStateDone& done = *new BcDecoderStateDone;
        return done;
    }

    const BcIDecoderState<Settings>* step(std::span<const int32_t>, const Settings&,
                                          typename Settings::Context&) const override {
        return this;
    }

private:
    BcDecoderStateDone() = default;
};
