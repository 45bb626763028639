#pragma once

#include "parser/DLIDElementTable.h"
#include "parser/Parser.h"
#include "parser/StringRef.h"

namespace korvane {

struct DLIDParseState;
struct DLIDSubfileDesignator;

// Reads the data of a driver licence or identification card laid out to the AAMVA
// card design standard: the header, the subfile directory and the data elements of
// every subfile, one field each, then a field "unified" that sums up the holder
// whatever the AAMVA version. Known quirks of some issuers' cards are corrected.
class DLIDParser final : public Parser {
public:
    std::unique_ptr<Result> parse(const char* begin, const char* end) const override;
    // Takes no options.
    ConfigResult setOptions(const Json::Value& options) override;

    // The data elements of a card of this AAMVA version: version 1 has its own set.
    static DLIDElementTable buildElementTable(int aamvaVersion);

private:
    // Each step returns false once it has failed the result.
    static bool parseHeader(StringRef data, DLIDParseState& state, Result& result);
    static bool parseSubfileDesignators(StringRef data, DLIDParseState& state, Result& result);
    static bool parseSubfile(const DLIDSubfileDesignator& designator, StringRef data, const DLIDParseState& state,
                             Result& result);
    static bool parseElements(StringRef elements, const std::string& subfileType, const DLIDParseState& state,
                              Result& result);
    static void addUnifiedField(const DLIDParseState& state, Result& result);
};

}  // namespace korvane
