/*
 * Adds a time of day to KbDate, reusing its date text, its date comparison and its conversion to
 * seconds. The clock constructors read the time once and pass that one reading to both parts, so
 * date and time cannot straddle midnight. toString and toTimeT hide the base versions and are not
 * virtual: through a KbDate reference they give the date alone and its midnight.
 */
#include "base/KbDateTime.h"

#include <cstdio>
#include <tuple>

KbDateTime::KbDateTime() : KbDateTime(true) {}

KbDateTime::KbDateTime(bool utc) : KbDateTime(kbNowParts(utc), utc) {}

KbDateTime::KbDateTime(const KbTimeParts& now, bool utc)
    : KbDate(now, utc), second_(now.second), minute_(now.minute), hour_(now.hour) {}

KbDateTime::KbDateTime(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
                       int32_t year)
    : KbDate(day, month, year), second_(second), minute_(minute), hour_(hour) {}

std::string KbDateTime::toString() const {
    char time[48];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", hour_, minute_, second_);
    return KbDate::toString() + time;
}

int64_t KbDateTime::toTimeT() const { return secondsSinceEpoch(hour_, minute_, second_); }

bool KbDateTime::operator<(const KbDateTime& other) const {
    const KbDate& date = *this;
    const KbDate& otherDate = other;
    if (!(date == otherDate))
        return date < otherDate;
    // Reached for equal dates only; the hour decides first, so 09:59:59 comes before 10:00:00.
    return std::tie(hour_, minute_, second_) < std::tie(other.hour_, other.minute_, other.second_);
}
