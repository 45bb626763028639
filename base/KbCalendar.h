#pragma once

#include <ctime>

// Thin wrappers over the C library's reentrant time conversions.
bool kbGmTime(time_t t, tm* out);
bool kbLocalTime(time_t t, tm* out);
// Stores the result in every case; false when the C library answers -1.
bool kbTimeGm(tm in, time_t* out);

bool kbIsLeapYear(int year);
// 0 for a month outside 1..12.
int kbDaysInMonth(int month, int year);
