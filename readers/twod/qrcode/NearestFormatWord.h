#pragma once

#include <algorithm>
#include <bit>
#include <optional>
#include <span>

namespace zxing::qrcode {

// The index of the table word nearest to either read of a format word, or empty when none lies
// within 3 bits. QR reads its format word twice, Micro QR once (pass it as both reads).
inline std::optional<unsigned> nearestFormatWord(std::span<const unsigned> words, unsigned bits1, unsigned bits2) {
    constexpr int kMaxFormatErrors = 3;
    int bestDistance = kMaxFormatErrors + 1;
    std::optional<unsigned> best;
    for (unsigned index = 0; index < words.size(); ++index) {
        const unsigned word = words[index];
        if (bits1 == word || bits2 == word)
            return index;
        const int distance = std::min(std::popcount(bits1 ^ word), std::popcount(bits2 ^ word));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

} // namespace zxing::qrcode
