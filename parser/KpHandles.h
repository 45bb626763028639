/*
 * Converts between the C handles and the engine objects by cast alone: nothing is allocated,
 * checked or counted, and null stays null. A handle is valid only as long as its object, and must
 * go back through the conversion of its own type.
 */
#pragma once

#include "korvane/kp_parser.h"
#include "parser/Parser.h"
#include "parser/Result.h"
#include "parser/ResultField.h"

// The opaque handles of the parser interface are the engine objects themselves.

inline korvane::Parser* toParser(KpOpaqueParser* handle) { return reinterpret_cast<korvane::Parser*>(handle); }
inline const korvane::Parser* toParser(const KpOpaqueParser* handle) {
    return reinterpret_cast<const korvane::Parser*>(handle);
}
inline KpOpaqueParser* toHandle(korvane::Parser* parser) { return reinterpret_cast<KpOpaqueParser*>(parser); }

inline korvane::Result* toResult(KpOpaqueParserResult* handle) { return reinterpret_cast<korvane::Result*>(handle); }
inline const korvane::Result* toResult(const KpOpaqueParserResult* handle) {
    return reinterpret_cast<const korvane::Result*>(handle);
}
inline KpOpaqueParserResult* toHandle(korvane::Result* result) {
    return reinterpret_cast<KpOpaqueParserResult*>(result);
}

// Fields convert only as const, since callers may read them but neither change nor free them.
inline const korvane::ResultField* toField(const KpOpaqueField* handle) {
    return reinterpret_cast<const korvane::ResultField*>(handle);
}
inline const KpOpaqueField* toHandle(const korvane::ResultField* field) {
    return reinterpret_cast<const KpOpaqueField*>(field);
}
