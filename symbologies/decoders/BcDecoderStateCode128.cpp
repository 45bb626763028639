/*
 * Decodes Code 128 symbols as a state machine in which each code set is a state. A call to step
 * reads symbols until the code set changes, a shift starts or ends, or the run finishes, and
 * returns the state to go on with. Position, text, shift and FNC4 status live in the context, so
 * the next state resumes where the last one stopped. Each value goes to handleControlSymbol first
 * and reaches appendDataSymbol only if no state change results.
 */
#include "symbologies/decoders/BcDecoderStateCode128.h"

#include "symbologies/decoders/BcDecoderStateCode128A.h"
#include "symbologies/decoders/BcDecoderStateCode128B.h"
#include "symbologies/decoders/BcDecoderStateCode128C.h"
#include "symbologies/decoders/BcDecoderStateDone.h"

namespace {

constexpr int32_t kStartA = 103;
constexpr int32_t kStartB = 104;
constexpr int32_t kStartC = 105;
constexpr int32_t kExtendedOffset = 128;
constexpr char kGroupSeparator = 0x1D;

const BcDecoderStateCode128::State* done() { return &BcDecoderStateDone<BcDecoderSettingsCode128>::instance(); }

// Failure ends in the same final state as success, so only errorMessage tells them apart.
const BcDecoderStateCode128::State* fail(BcDecoderContextCode128& context, const char* message) {
    context.errorMessage = message;
    return done();
}

} // namespace

const BcDecoderStateCode128::State* BcDecoderStateCode128::step(std::span<const int32_t> symbols,
                                                                const Settings& settings, Context& context) const {
    const uint64_t count = symbols.size();
    if (context.position == 0 && hasStartAndStop_) {
        if (count == 0)
            return fail(context, "invalid start pattern");
        const State* selected = nullptr;
        switch (symbols[0]) {
        case kStartA:
            appendDebugText("{CODE A}", settings, context);
            selected = &BcDecoderStateCode128A::instance();
            break;
        case kStartB:
            appendDebugText("{CODE B}", settings, context);
            selected = &BcDecoderStateCode128B::instance();
            break;
        case kStartC:
            appendDebugText("{CODE C}", settings, context);
            selected = &BcDecoderStateCode128C::instance();
            break;
        default:
            return fail(context, "invalid start pattern");
        }
        // Moving past the start symbol before the hand-over keeps the selected state from entering
        // this branch again. If this state is the selected one, it goes straight on to the loop.
        context.position = 1;
        if (selected != this)
            return selected;
    }

    // With start and stop the stop value is not read.
    const uint64_t end = hasStartAndStop_ && count > 0 ? count - 1 : count;
    // With a maxSymbolValue_ of 106, the list 104, 33, 34, 106 writes 33 as data; at index 2, 2 +
    // 2 equals the count and 106 follows, so 34 is taken as the check and not written.
    while (context.position < end) {
        const uint64_t index = context.position;
        const int32_t value = symbols[index];
        // Advanced before the symbol is handled, so a state returned from below starts at the next
        // symbol.
        context.position = index + 1;
        if (value < 0 || value > maxSymbolValue_)
            return fail(context, "invalid symbol index");
        // The symbol just before the closing stop is the check symbol. A stop value
        // elsewhere is no symbol character and writes nothing, so it cannot cut the
        // data short.
        if (hasStartAndStop_ && index + 2 == count && symbols[index + 1] == maxSymbolValue_)
            return done();
        if (const State* next = handleControlSymbol(value, index, symbols, settings, context))
            return next;
        appendDataSymbol(value, index, symbols, settings, context);
        if (context.shiftCount > 0 && --context.shiftCount == 0)
            return context.shiftReturnState;
    }
    // With start and stop, success leaves from inside the loop; getting here means the list did
    // not close with a stop value.
    if (hasStartAndStop_)
        return fail(context, "No end pattern found");
    return done();
}

// Records this state as the way back; step in the target counts the symbols down and returns here
// when none are left.
const BcDecoderStateCode128::State* BcDecoderStateCode128::shiftInto(const State& target, int32_t count,
                                                                     Context& context) const {
    context.shiftCount = count;
    context.shiftReturnState = this;
    return &target;
}

// Unlike shiftInto, this records no way back, so the target stays in force until another change.
const BcDecoderStateCode128::State* BcDecoderStateCode128::switchTo(const State& target, std::string_view name,
                                                                    const Settings& settings, Context& context) {
    appendDebugText(name, settings, context);
    return &target;
}

// Sets A and B share this logic but swap two values: 101 is FNC4 in A and CODE A in B, 100 is CODE
// B in A and FNC4 in B. Both therefore come in as parameters.
const BcDecoderStateCode128::State* BcDecoderStateCode128::handleControlSymbolOfSetAOrB(
    int32_t value, uint64_t index, const State& other, int32_t codeOtherValue, std::string_view codeOtherName,
    int32_t fnc4Value, const Settings& settings, Context& context) const {
    if (value == kShift) {
        appendDebugText("{SHIFT}", settings, context);
        return shiftInto(other, 1, context);
    }
    if (value == kCodeC)
        return switchTo(BcDecoderStateCode128C::instance(), "{CODE C}", settings, context);
    if (value == codeOtherValue)
        return switchTo(other, codeOtherName, settings, context);
    if (value == fnc4Value)
        handleFnc4(index, settings, context);
    else if (value == kFnc3)
        appendDebugText("{FNC3}", settings, context);
    else if (value == kFnc2)
        appendDebugText("{FNC2}", settings, context);
    else if (value == kFnc1)
        handleFnc1(index, settings, context);
    // Null also follows a function character handled above; when step gets it, the value still
    // goes to appendDataSymbol and uses up a shifted symbol.
    return nullptr;
}

void BcDecoderStateCode128::appendDebugText(std::string_view name, const Settings& settings, Context& context) {
    if (settings.debugControlCharacters)
        context.text.append(name);
}

// In extended mode 97 is written as the single byte 225; a pending single FNC4 would make it 97
// again, and is used up by doing so.
void BcDecoderStateCode128::appendExtendableCharacter(int32_t character, Context& context) {
    bool extended = context.extendedMode;
    if (context.singleFnc4Index) {
        extended = !extended;
        context.singleFnc4Index.reset();
    }
    context.text.push_back(static_cast<char>(extended ? character + kExtendedOffset : character));
}

void BcDecoderStateCode128::handleFnc4(uint64_t index, const Settings& settings, Context& context) {
    appendDebugText("{FNC4}", settings, context);
    // Only neighbours count as a pair, such as indices 3 and 4. The reset lets a third FNC4 in a
    // row start afresh as a single one.
    if (context.singleFnc4Index && *context.singleFnc4Index + 1 == index) {
        context.extendedMode = !context.extendedMode;
        context.singleFnc4Index.reset();
        return;
    }
    context.singleFnc4Index = index;
}

void BcDecoderStateCode128::handleFnc1(uint64_t index, const Settings& settings, Context& context) {
    // Index 0 holds the start symbol, so 1 is the first position after it. The GS1 flag is set
    // even if the separator is stripped.
    if (index == 1) {
        context.gs1 = true;
        if (settings.stripLeadingFnc1)
            return;
    }
    context.text.push_back(kGroupSeparator);
}

// Expects 0 to 99 and keeps leading zeros: 7 becomes "07".
void BcDecoderStateCode128::appendDigitPair(int32_t value, Context& context) {
    context.text.push_back(static_cast<char>('0' + value / 10));
    context.text.push_back(static_cast<char>('0' + value % 10));
}
