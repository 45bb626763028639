#pragma once

#include "BarcodeScanner/KBSParserResult.h"
#include "korvane/kp_parser.h"
#include "platform/PlatformError.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

// The formats a parser reads.
enum KBSParserDataFormat : uint64_t {
    KBSParserDataFormatGS1AI = 0,
    KBSParserDataFormatHIBC = 1,
    KBSParserDataFormatDLID = 2,
    KBSParserDataFormatMRTD = 3,
    KBSParserDataFormatSwissQR = 4,
};

// Parses the data of codes in one format. Failures come back as nothing plus a
// "KBSErrorDomain" error: code 0 for a failed parse, 2 for a parser that cannot be
// made, 3 for refused options.
class KBSParser {
public:
    // Nothing, with an error, for a format it does not know or without a context.
    static std::unique_ptr<KBSParser> create(uint64_t dataFormat, KvOpaqueRecognitionContext* context,
                                             korvane::platform::PlatformError* error);

    std::unique_ptr<KBSParserResult> parseRawData(const std::string& bytes,
                                                  korvane::platform::PlatformError* error) const;
    std::unique_ptr<KBSParserResult> parseString(const std::string& text,
                                                 korvane::platform::PlatformError* error) const;
    // The options apply to every later parse; a value that is no object is refused.
    bool setOptions(const Json::Value& options, korvane::platform::PlatformError* error);

private:
    struct ParserDeleter {
        void operator()(KpOpaqueParser* parser) const { kp_parser_free(parser); }
    };

    explicit KBSParser(KpOpaqueParser* parser) : parser_(parser) {}

    std::unique_ptr<KpOpaqueParser, ParserDeleter> parser_;
};
