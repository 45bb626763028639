#pragma once

// The argument checks of the exported C interfaces. A failed check is a caller's
// programming error: it writes one line to the standard error stream and aborts.

// Writes "<function>: <problem>" and aborts.
[[noreturn]] void kbFailArgument(const char* function, const char* problem);

// Writes "<function>: <argument> must not be null" and aborts when pointer is null.
void kbRequireArgument(const void* pointer, const char* function, const char* argument);
