#include "symbologies/decoders/BcDecoderStateDotCodeBinary.h"

#include "symbologies/decoders/BcDotCodeControlSymbols.h"

#include <array>

namespace {

constexpr std::array<BcDotCodeControlSymbols::CodeSetSwitch, 4> kSwitches = {{
    {103, 108, "{SHIFT C}", BcDotCodeControlSymbols::codeSetC, 101},
    {109, 109, "{LATCH A}", BcDotCodeControlSymbols::codeSetA},
    {110, 110, "{LATCH B}", BcDotCodeControlSymbols::codeSetB},
    {111, 112, "{LATCH C}", BcDotCodeControlSymbols::codeSetC},
}};

constexpr int32_t kLastDataCodeword = 102;  // base 103
constexpr size_t kGroupCodewords = 6;
constexpr uint64_t kCodewordBase = 103;
constexpr uint64_t kByteBase = 259;
// Digits 256 to 258 carry no byte: they open an ECI designator of one to three digits that follow.
constexpr uint64_t kByteLimit = 256;

} // namespace

const BcDecoderStateDotCodeBinary& BcDecoderStateDotCodeBinary::instance() {
    static const BcDecoderStateDotCodeBinary& state = *new BcDecoderStateDotCodeBinary;
    return state;
}

BcDecoderStateDotCodeBinary::BcDecoderStateDotCodeBinary()
    : BcDecoderStateCode128(BcDotCodeControlSymbols::kMaxCodeword, false) {}

const BcDecoderStateDotCodeBinary::State* BcDecoderStateDotCodeBinary::handleControlSymbol(
    int32_t value, uint64_t, std::span<const int32_t>, const Settings& settings, Context& context) const {
    return BcDotCodeControlSymbols::switchCodeSet(kSwitches, *this, value, settings, context);
}

// A group runs over up to six data codewords; one that ends early, at a control value
// or at the end of the codewords, is the last group of the mode and carries one byte
// less than its codewords.
void BcDecoderStateDotCodeBinary::appendDataSymbol(int32_t, uint64_t index, std::span<const int32_t> symbols,
                                                   const Settings&, Context& context) const {
    size_t count = 0;
    uint64_t value = 0;
    while (count < kGroupCodewords && index + count < symbols.size() && symbols[index + count] >= 0 &&
           symbols[index + count] <= kLastDataCodeword) {
        value = value * kCodewordBase + static_cast<uint64_t>(symbols[index + count]);
        ++count;
    }
    if (count < 2)
        return;
    const size_t byteCount = count - 1;
    std::array<uint64_t, kGroupCodewords - 1> digits{};
    for (size_t i = byteCount; i-- > 0;) {
        digits[i] = value % kByteBase;
        value /= kByteBase;
    }
    for (size_t i = 0; i < byteCount; ++i) {
        const uint64_t digit = digits[i];
        if (context.binaryEciDigits > 0) {
            context.binaryEci = context.binaryEci * int32_t(kByteLimit) + int32_t(digit);
            if (--context.binaryEciDigits == 0)
                context.eciChanges.emplace_back(context.text.size(), context.binaryEci);
        } else if (digit >= kByteLimit) {
            context.binaryEciDigits = int32_t(digit - kByteLimit) + 1;
            context.binaryEci = 0;
        } else {
            context.text.push_back(static_cast<char>(digit));
        }
    }
    context.position = index + count;
}
