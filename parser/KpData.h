#pragma once

#include "korvane/kp_parser.h"

#include <string>
#include <string_view>

// Null data, length 0, not owned.
KpData kpEmptyData();
// The bytes of `text`, which must outlive the record; length counts the NUL.
KpData kpBorrowedText(const std::string& text);
// The same, or the empty record when `text` is empty.
KpData kpBorrowedTextOrEmpty(const std::string& text);
// A malloc'ed copy for the caller, length counting the NUL; empty when memory runs out.
KpData kpOwnedText(std::string_view text);
