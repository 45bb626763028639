/*
 * Works out what a DotCode control value does and which state decoding continues in. Code sets A,
 * B and C come in through handleInCodeSet, which tries the functions they share and then the
 * caller's switch table; binary mode uses the table search alone, since 109 to 112 are latches of
 * its own there. Effects other than the next state go into the context: text, ECI changes, shift
 * data, and the position when a function consumes codewords after its own.
 */
#include "symbologies/decoders/BcDotCodeControlSymbols.h"

#include "symbologies/decoders/BcDecoderStateDotCodeA.h"
#include "symbologies/decoders/BcDecoderStateDotCodeB.h"
#include "symbologies/decoders/BcDecoderStateDotCodeBinary.h"
#include "symbologies/decoders/BcDecoderStateDotCodeC.h"

#include <optional>
#include <string_view>

namespace {

constexpr int32_t kFnc3 = 109;
constexpr int32_t kShiftBinaryA = 110;
constexpr int32_t kShiftBinaryB = 111;
// Values above this are control values or, in set B, control characters of DotCode's own, so they
// can't follow a binary shift.
constexpr int32_t kLastShiftableValue = 95;
// An ECI designator after FNC2: one codeword below 40, else three that count from 40 in base 113.
constexpr int32_t kFirstLongEci = 40;
constexpr char kGroupSeparator = 0x1D;

void appendDebugText(std::string_view name, const BcDecoderSettingsCode128& settings, BcDecoderContextCode128& context) {
    if (settings.debugControlCharacters)
        context.text.append(name);
}

// One byte of the upper half of Latin-1 from the next codeword, read as a character of
// code set A or B plus 128; nothing when no such codeword follows.
void shiftBinary(bool codeSetA, uint64_t index, std::span<const int32_t> symbols, BcDecoderContextCode128& context) {
    if (index + 1 >= symbols.size())
        return;
    const int32_t next = symbols[index + 1];
    if (next < 0 || next > kLastShiftableValue)
        return;
    // Set A maps 64 to 95 to the control characters 0 to 31, so adding 128 gives value + 64, such
    // as 64 to 128. Other values stand for value + 32, which gives value + 160: 33 becomes 193.
    // Set A thus reaches bytes 128 to 223 and set B 160 to 255.
    const int32_t byte = codeSetA && next >= 64 ? next + 64 : next + 160;
    context.text.push_back(static_cast<char>(byte));
    // Skips the shift and the codeword it used, which would otherwise be decoded again as a plain
    // character.
    context.position = index + 2;
}

// FNC2 inside the data is an ECI designator's escape; the designator is no data.
void handleFnc2(uint64_t index, std::span<const int32_t> symbols, BcDecoderContextCode128& context) {
    if (index + 1 >= symbols.size()) {
        context.errorMessage = "ECI designator missing";
        return;
    }
    const int32_t first = symbols[index + 1];
    if (first < kFirstLongEci) {
        // The text size marks where the new character set begins: text already written keeps the
        // earlier one.
        context.eciChanges.emplace_back(context.text.size(), first);
        context.position = index + 2;
        return;
    }
    if (index + 3 >= symbols.size()) {
        context.errorMessage = "ECI designator cut short";
        return;
    }
    // Adding 40 continues the range where the short form ends: 40, 0, 0 gives 40, and 41, 2, 3
    // gives 12769 + 226 + 3 + 40 = 13038.
    const int32_t value = (first - kFirstLongEci) * 113 * 113 + symbols[index + 2] * 113 + symbols[index + 3] + kFirstLongEci;
    context.eciChanges.emplace_back(context.text.size(), value);
    context.position = index + 4;
}

// Nothing for a value that is no such function. Otherwise handles it and gives the
// state to continue in: binary mode after the latch, null (stay) for the others.
std::optional<const BcDotCodeControlSymbols::State*> handleSharedFunction(int32_t value, uint64_t index,
                                                                          std::span<const int32_t> symbols,
                                                                          const BcDecoderSettingsCode128& settings,
                                                                          BcDecoderContextCode128& context) {
    switch (value) {
    case BcDotCodeControlSymbols::kFnc1:
        appendDebugText("{FNC1}", settings, context);
        // DotCode data is GS1 unless it opens with FNC1.
        if (index == 0) {
            // Only the first codeword has this effect; a later FNC1 just writes a separator.
            context.gs1 = false;
            if (settings.stripLeadingFnc1)
                return nullptr;
        }
        context.text.push_back(kGroupSeparator);
        // This is an optional that holds a null pointer, meaning handled and stay, unlike the
        // empty optional of the default case.
        return nullptr;
    case BcDotCodeControlSymbols::kFnc2:
        appendDebugText("{FNC2}", settings, context);
        handleFnc2(index, symbols, context);
        return nullptr;
    case kFnc3:
        appendDebugText("{FNC3}", settings, context);
        return nullptr;
    case kShiftBinaryA:
        appendDebugText("{SHIFT BINARY A}", settings, context);
        shiftBinary(true, index, symbols, context);
        return nullptr;
    case kShiftBinaryB:
        appendDebugText("{SHIFT BINARY B}", settings, context);
        shiftBinary(false, index, symbols, context);
        return nullptr;
    case BcDotCodeControlSymbols::kLatchBinary:
        appendDebugText("{LATCH BINARY}", settings, context);
        // A latch sets no shift count or return state; binary mode lasts until one of its own
        // switches.
        return &BcDecoderStateDotCodeBinary::instance();
    default:
        return std::nullopt;
    }
}

} // namespace

const BcDotCodeControlSymbols::State* BcDotCodeControlSymbols::switchCodeSet(std::span<const CodeSetSwitch> switches,
                                                                               const State& current, int32_t value,
                                                                               const BcDecoderSettingsCode128& settings,
                                                                               BcDecoderContextCode128& context) {
    for (const CodeSetSwitch& s : switches) {
        if (value < s.first || value > s.last)
            continue;
        appendDebugText(s.name, settings, context);
        // An offset of 0 marks a latch, which leaves the shift fields untouched.
        if (s.shiftOffset != 0) {
            // In set A, 98 gives 98 - 95 = 3 codewords in set B before decoding returns to
            // current.
            context.shiftCount = value - s.shiftOffset;
            context.shiftReturnState = &current;
        }
        // The table holds functions rather than objects, so it can be constexpr and a state is
        // created when first needed.
        return &s.target();
    }
    return nullptr;
}

const BcDotCodeControlSymbols::State* BcDotCodeControlSymbols::handleInCodeSet(
    std::span<const CodeSetSwitch> switches, const State& current, int32_t value, uint64_t index,
    std::span<const int32_t> symbols, const BcDecoderSettingsCode128& settings, BcDecoderContextCode128& context) {
    // Tests whether the optional holds a value, not whether the pointer is null: a handled
    // function that stays in the set returns null here and skips the table.
    if (const auto next = handleSharedFunction(value, index, symbols, settings, context))
        return *next;
    return switchCodeSet(switches, current, value, settings, context);
}

// These accessors let the switch tables name a target without including its header, so the states
// can refer to each other freely.
const BcDotCodeControlSymbols::State& BcDotCodeControlSymbols::codeSetA() {
    return BcDecoderStateDotCodeA::instance();
}

const BcDotCodeControlSymbols::State& BcDotCodeControlSymbols::codeSetB() {
    return BcDecoderStateDotCodeB::instance();
}

const BcDotCodeControlSymbols::State& BcDotCodeControlSymbols::codeSetC() {
    return BcDecoderStateDotCodeC::instance();
}
