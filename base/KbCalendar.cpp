/*
 * Converts between time_t and calendar fields and answers Gregorian leap-year and month-length
 * questions.
 */
#include "base/KbCalendar.h"

bool kbGmTime(time_t t, tm* out) { return gmtime_r(&t, out) != nullptr; }

bool kbLocalTime(time_t t, tm* out) { return localtime_r(&t, out) != nullptr; }

// timegm normalises the fields it is given; taking the struct by value keeps the caller's copy
// unchanged.
bool kbTimeGm(tm in, time_t* out) {
    *out = timegm(&in);
    return *out != -1;
}

bool kbIsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int kbDaysInMonth(int month, int year) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && kbIsLeapYear(year) ? 29 : days[month - 1];
}
