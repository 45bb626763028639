#pragma once

#include "BarcodeScanner/KBSParserField.h"
#include "korvane/kp_parser.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when a result's own JSON text cannot be read back, which only a fault of the
// parser can cause.
class KBSParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A successful parse. Owns the parser's result; the fields are derived on each call.
class KBSParserResult {
public:
    // Takes over the result.
    explicit KBSParserResult(KpOpaqueParserResult* result) : result_(result) {}
    ~KBSParserResult();
    KBSParserResult(const KBSParserResult&) = delete;
    KBSParserResult& operator=(const KBSParserResult&) = delete;

    // The fields as styled JSON: an array of {"name", "parsed", "rawString"}.
    std::string jsonString() const;
    // In field order; empty for a result without fields.
    std::vector<KBSParserField> fields() const;
    // Of two fields with one name, the later one.
    std::map<std::string, KBSParserField> fieldsByName() const;
    // The same two under their other names.
    std::vector<KBSParserField> fieldsArray() const { return fields(); }
    std::map<std::string, KBSParserField> fieldsDict() const { return fieldsByName(); }

private:
    KpOpaqueParserResult* result_;
};

// A parser's text as a string: "NULL" for bytes that are not UTF-8. The data is
// released (borrowed data is left alone).
std::string KBSStringFromKpData(KpData data);
