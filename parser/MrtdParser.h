#pragma once

#include "parser/Parser.h"

namespace korvane {

// Reads the machine-readable zone of a travel document in the ICAO 9303 layouts
// (TD1, TD2, TD3 and the visas MRV-A and MRV-B) into fields, verifies its check
// digits and records their outcomes in a field "metadata". With the option
// "relaxedChecksumValidation" a wrong check digit is recorded, not reported.
class MrtdParser final : public Parser {
public:
    std::unique_ptr<Result> parse(const char* begin, const char* end) const override;
    ConfigResult setOptions(const Json::Value& options) override;

    bool relaxedChecksumValidation() const { return relaxedChecksumValidation_; }

private:
    bool relaxedChecksumValidation_ = false;
};

}  // namespace korvane
