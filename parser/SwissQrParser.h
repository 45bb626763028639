#pragma once

#include "parser/Parser.h"

namespace korvane {

// Reads the payment data of a Swiss QR bill: one line per element, CR LF or LF
// between lines, checked for presence, length and characters only. Each line
// becomes one field named after its element ("QRCH/CdtrInf/IBAN"); the lines of
// the last element are numbered ("QRCH/AltPmtInf/AltPmt/1", ...). The header's
// version chooses the layout of the lines. No options.
class SwissQRParser final : public Parser {
public:
    std::unique_ptr<Result> parse(const char* begin, const char* end) const override;
    ConfigResult setOptions(const Json::Value& options) override;
};

}  // namespace korvane
