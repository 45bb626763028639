#pragma once

#include "symbologies/decoders/BcDecoderContextCode128.h"
#include "symbologies/decoders/BcDecoderSettingsCode128.h"
#include "symbologies/decoders/BcIDecoderState.h"

#include <cstdint>
#include <span>
#include <string_view>

// A code set of Code 128 or of a symbology that decodes like it (DotCode). step()
// reads symbols until a code-set switch, the end of a shift, the check symbol or an
// error; the code sets differ only in their control and data symbols.
class BcDecoderStateCode128 : public BcIDecoderState<BcDecoderSettingsCode128> {
public:
    using State = BcIDecoderState<BcDecoderSettingsCode128>;
    using Settings = BcDecoderSettingsCode128;
    using Context = BcDecoderContextCode128;

    // The largest valid symbol value; with start and stop, the stop value.
    int32_t maxSymbolValue() const { return maxSymbolValue_; }
    // Symbols open with a start value that selects the code set and end with a check
    // and a stop value, which take no part in the text.
    bool hasStartAndStop() const { return hasStartAndStop_; }

    const State* step(std::span<const int32_t> symbols, const Settings& settings, Context& context) const final;

protected:
    // Code 128's values of the control symbols; which of them a code set reads as
    // data, and which as which function, is the code set's.
    static constexpr int32_t kCode128MaxSymbolValue = 106;
    static constexpr int32_t kFnc3 = 96;
    static constexpr int32_t kFnc2 = 97;
    static constexpr int32_t kShift = 98;
    static constexpr int32_t kCodeC = 99;
    static constexpr int32_t kCodeBOrFnc4 = 100;
    static constexpr int32_t kCodeAOrFnc4 = 101;
    static constexpr int32_t kFnc1 = 102;

    BcDecoderStateCode128(int32_t maxSymbolValue, bool hasStartAndStop)
        : maxSymbolValue_(maxSymbolValue), hasStartAndStop_(hasStartAndStop) {}

    // The state to continue in when the value switches code sets, else null after
    // handling any function it stands for.
    virtual const State* handleControlSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                             const Settings& settings, Context& context) const = 0;
    // Writes the characters of a data value; control values write nothing here.
    virtual void appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                  const Settings& settings, Context& context) const = 0;

    // Continue in target for count data symbols, then return here.
    const State* shiftInto(const State& target, int32_t count, Context& context) const;
    // Continue in target; name is the debug text of the switch.
    static const State* switchTo(const State& target, std::string_view name, const Settings& settings,
                                 Context& context);
    // The control symbols of code sets A and B, which differ only in the other set of
    // the two (the target of SHIFT and of the switch codeOtherValue) and in which value
    // is FNC4.
    const State* handleControlSymbolOfSetAOrB(int32_t value, uint64_t index, const State& other, int32_t codeOtherValue,
                                              std::string_view codeOtherName, int32_t fnc4Value,
                                              const Settings& settings, Context& context) const;

    static void appendDebugText(std::string_view name, const Settings& settings, Context& context);
    // A character of code set A or B, moved to the upper half of Latin-1 when FNC4 says so.
    static void appendExtendableCharacter(int32_t character, Context& context);
    // FNC1 right after the start marks GS1 data; every FNC1 writes a group separator,
    // except a leading one when the settings strip it.
    static void handleFnc1(uint64_t index, const Settings& settings, Context& context);
    static void handleFnc4(uint64_t index, const Settings& settings, Context& context);
    // Two decimal digits, with a leading zero below 10.
    static void appendDigitPair(int32_t value, Context& context);

private:
    const int32_t maxSymbolValue_;
    const bool hasStartAndStop_;
};
