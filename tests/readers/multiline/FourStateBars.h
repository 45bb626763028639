/*
 * Gives one state per bar: the tracker row tells where bars stand, the outer rows whether each
 * extends up or down.
 */
#pragma once

// The bar states of a 4-state postal code as zint dumps it.

#include "readers/multiline/BcPostalBars.h"
#include "tests/symbologies/ZintDump.h"
#include "tests/symbologies/decoders/ZintFourStateCodes.h"

#include <vector>

inline std::vector<BcBarState> barStates(const zintcodes::FourStateCode& code) {
    const std::vector<bool> top = zintdump::modules(code.rows[0]);
    const std::vector<bool> tracker = zintdump::modules(code.rows[1]);
    const std::vector<bool> bottom = zintdump::modules(code.rows[2]);
    std::vector<BcBarState> states;
    // Outer rows may be shorter than the tracker; past their end a bar counts as not extended.
    for (size_t i = 0; i < tracker.size(); ++i)
        if (tracker[i])
            states.push_back({uint8_t(i < top.size() && top[i]), uint8_t(i < bottom.size() && bottom[i])});
    return states;
}
