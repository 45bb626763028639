#pragma once

#include <memory>

class BcIBarcode;

// A hidden sequence of three scanned EAN-13 codes that turns the code of the last one
// into thirteen zeros, for checking a deployment end to end. Once reached, a step stays
// reached.
class BcDebugCodeSequence {
public:
    // The barcode to report in place of the given one: the same one except at the end
    // of the sequence.
    std::shared_ptr<BcIBarcode> filter(const std::shared_ptr<BcIBarcode>& barcode);

    bool firstCodeSeen() const { return firstCodeSeen_; }
    bool secondCodeSeen() const { return secondCodeSeen_; }

private:
    bool firstCodeSeen_ = false;
    bool secondCodeSeen_ = false;
};
