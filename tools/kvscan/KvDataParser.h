#pragma once

#include "korvane/kp_parser.h"

#include <json/value.h>

#include <string>

// The data parser of one kind, through its kp_ interface, for the codes the tool reports.
class KvDataParser {
public:
    // kind: gs1, hibc, dlid, mrtd or swissqr; no parser (valid() false) for any other.
    KvDataParser(KvOpaqueRecognitionContext* context, const std::string& kind);
    ~KvDataParser();
    KvDataParser(const KvDataParser&) = delete;
    KvDataParser& operator=(const KvDataParser&) = delete;

    bool valid() const { return parser_ != nullptr; }

    // {"fields": [{"name", "parsed", "rawString"}, ...]} or {"error": message}.
    Json::Value parse(const std::string& data) const;

private:
    KpOpaqueParser* parser_ = nullptr;
};
