#pragma once

#include "base/KbJsonField.h"

// A value read from JSON settings, or the text of the first problem met.
template <typename T>
using BcParseResult = KbJsonFieldResult<T>;
