#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <string_view>

// Decodes the 4-state postal codes RM4SCC and KIX. Symbol values are the bar codes of
// the characters (FourStateCharacterTable.h); an RM4SCC code ends with its check
// character, KIX has none and is judged by the text's format instead.
class BcSymbologyDecoderRM4SCC : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderRM4SCC() = default;

    // Checks the RM4SCC check character and reports rm4scc; cleared, reports kix.
    bool verifyChecksum() const { return verifyChecksum_; }
    void setVerifyChecksum(bool verify) { verifyChecksum_ = verify; }

    // Whether a decoded KIX text has the form of a Dutch postal address: an optional
    // two-letter prefix, postal code (four digits, two letters), a house number of up to
    // five digits and at most six characters more; or "3S" and a customer code.
    static bool isPlausibleText(std::string_view text);

private:
    bool decode() override;

    bool verifyChecksum_ = true;
};
