#pragma once

#include <cstdint>
#include <span>

// One state of a code-set state machine. A state reads symbols from the context's
// position on and returns the state to continue with. States hold no per-run data:
// there is one shared instance of each, and states are compared by identity.
template <typename Settings>
class BcIDecoderState {
public:
    using Context = typename Settings::Context;

    virtual ~BcIDecoderState() = default;

    virtual const BcIDecoderState* step(std::span<const int32_t> symbols, const Settings& settings,
                                        Context& context) const = 0;
};
