#pragma once

#include "korvane/kp_parser.h"
#include "parser/Parser.h"

#include <memory>

namespace korvane {

// A new parser of the interface's kind in its initial state, or null for a kind
// that has no parser.
std::unique_ptr<Parser> createParser(KpParserType kind);

}  // namespace korvane
