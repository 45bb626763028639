#pragma once

#include "readers/twod/DecoderResult.h"
#include "readers/twod/aztec/AztecDetectorResult.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zxing::aztec {

enum class AztecTextMode { Upper = 0, Lower = 1, Mixed = 2, Digit = 3, Punct = 4, Binary = 5 };

// Turns a sampled Aztec grid into its message: reads the layers, corrects the
// codewords, removes the bit stuffing and decodes the text modes.
class Decoder : public Counted {
public:
    using Bits = std::vector<bool>;

    // Null when the codewords cannot be corrected or break the stuffing rules.
    Ref<DecoderResult> decode(const Ref<AztecDetectorResult>& detectorResult);

    Bits extractLayerBits(const BitMatrix& matrix) const;
    // The corrected data bits without stuffing; nothing on failure.
    std::optional<Bits> correctCodewords(const Bits& rawBits) const;

    // The message bytes and the character sets its pieces name; the ECI designators
    // and the GS1 separators of FLG(n) become segments and 0x1D bytes.
    struct Message {
        std::string bytes;
        // Charset per piece, set only when the symbol carried an ECI designator.
        std::vector<CharsetChange> charsetStarts;
        bool gs1 = false;
        // A reserved FLG(7) or a designator cut short: the data cannot be trusted.
        bool malformed = false;
    };
    // The structured-append header of a symbol in a sequence is left out of the bytes.
    static Message decodeMessage(const Bits& bits);
    static std::string decodeBytes(const Bits& bits) { return decodeMessage(bits).bytes; }
    static Ref<String> decodeString(const Bits& bits);

    static int readBits(const Bits& bits, int start, int length);
    static std::string_view characterFor(AztecTextMode mode, int code);
    static AztecTextMode modeForLetter(char letter);
    static int totalLayerBits(int layers, bool compact);
    // The data-codeword count that a mode message's count stands for in a symbol of so many
    // codewords: reader-initialisation symbols flag themselves in its top bit.
    static int dataCodewordCount(int modeMessageCount, bool compact, int codewords);

private:
    static Message decodeModes(const Bits& bits);

    Ref<AztecDetectorResult> ddata_;
};

}  // namespace zxing::aztec
