/*
 * Looks up each bar code in the four-state table, optionally tests the last character against the
 * weights of those before it, and builds the text. One flag both switches that test on and selects
 * the reported symbology. The format check for KIX texts stands apart: decoding does not call it,
 * so the caller has to apply it.
 */
#include "symbologies/decoders/BcSymbologyDecoderRM4SCC.h"

#include "engine/BcIBarcode.h"
#include "symbologies/tables/FourStateCharacterTable.h"

#include <cstdint>
#include <vector>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool BcSymbologyDecoderRM4SCC::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.empty())
        return true;
    std::vector<const FourStateCharacter*> characters;
    for (const int32_t value : values) {
        // Only the low byte selects the character; one unknown code rejects the whole symbol.
        const FourStateCharacter* character = findFourStateCharacter(static_cast<uint8_t>(value & 0xFF));
        if (character == nullptr)
            return true;
        characters.push_back(character);
    }

    if (verifyChecksum_) {
        uint16_t topSum = 0;
        uint16_t bottomSum = 0;
        // The loop stops before the last character, which is the check itself. Top and bottom
        // weights are summed separately, and each sum modulo 6 must match its index: a top sum of
        // 14 requires a top index of 2.
        for (size_t i = 0; i + 1 < characters.size(); ++i) {
            topSum = static_cast<uint16_t>(topSum + characters[i]->topWeight);
            bottomSum = static_cast<uint16_t>(bottomSum + characters[i]->bottomWeight);
        }
        const FourStateCharacter& check = *characters.back();
        if (check.topCheckIndex != topSum % 6 || check.bottomCheckIndex != bottomSum % 6)
            return true;
    }

    std::string text;
    std::vector<int32_t> characterValues;
    for (const FourStateCharacter* character : characters) {
        text.push_back(character->character);
        characterValues.push_back(character->character);
    }
    // The check character stays in the reported text, and the symbol values become character codes
    // instead of bar codes.
    setBarcode(std::make_shared<BcIBarcode>(verifyChecksum_ ? BcSymbology::rm4scc : BcSymbology::kix, std::move(text),
                                            std::move(characterValues)));
    return true;
}

bool BcSymbologyDecoderRM4SCC::isPlausibleText(std::string_view text) {
    if (text.size() < 7 || text.size() > 24)
        return false;
    if (text.starts_with("3S"))
        return text.size() >= 11 && text.size() <= 15;

    size_t position = 0;
    // The length test above guarantees that text[1] exists. Letters are recognised only as
    // characters that are not digits.
    if (!isDigit(text[0])) {
        if (isDigit(text[1]))
            return false;
        position = 2;
    }
    if (text.size() < position + 6)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (!isDigit(text[position + i]))
            return false;
    for (size_t i = 4; i < 6; ++i)
        if (isDigit(text[position + i]))
            return false;
    position += 6;

    size_t houseNumberDigits = 0;
    while (position < text.size() && isDigit(text[position])) {
        ++position;
        ++houseNumberDigits;
    }
    // "1234AB56" has house number 56 and nothing after it, so it passes; "1234AB123456" fails with
    // six house number digits. A missing house number is accepted.
    return houseNumberDigits <= 5 && text.size() - position <= 6;
}
