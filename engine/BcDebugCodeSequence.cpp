#include "engine/BcDebugCodeSequence.h"

#include "engine/BcIBarcode.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kFirstCode = "2958613729383";
constexpr std::string_view kSecondCode = "5172869305925";
// A third code, "3916258027492", belongs to the sequence and deliberately does nothing.
constexpr std::string_view kFinalCode = "3916258027508";

}  // namespace

std::shared_ptr<BcIBarcode> BcDebugCodeSequence::filter(const std::shared_ptr<BcIBarcode>& barcode) {
    if (!barcode)
        return barcode;
    const std::string& data = barcode->data();
    if (data == kFirstCode) {
        firstCodeSeen_ = true;
    } else if (data == kSecondCode) {
        secondCodeSeen_ = secondCodeSeen_ || firstCodeSeen_;
    } else if (data == kFinalCode && secondCodeSeen_) {
        // Twelve zero values pass the EAN-13 check digit test, so the barcode needs no
        // checksum object of its own.
        return std::make_shared<BcIBarcode>(BcSymbology::ean13, std::string(13, '0'), std::vector<int32_t>(12, 0));
    }
    return barcode;
}
