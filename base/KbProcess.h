#pragma once

#include <string>

// The name the program was invoked by; when that is empty, the file name of the executable.
std::string kbProgramName();
// The running executable's path; "" when it cannot be read or is 1024 bytes or longer.
std::string kbExecutablePath();
// Sleeps whole milliseconds; a request below one millisecond returns at once.
void kbSleep(float seconds);
