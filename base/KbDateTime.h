#pragma once

#include "base/KbDate.h"

// A date with a time of day.
class KbDateTime : public KbDate {
public:
    // Now, in UTC.
    KbDateTime();
    // Now, in UTC or in local time.
    explicit KbDateTime(bool utc);
    // The date part as KbDate(day, month, year); UTC.
    KbDateTime(int32_t second, int32_t minute, int32_t hour, int32_t day, int32_t month,
               int32_t year);

    int32_t second() const { return second_; }
    int32_t minute() const { return minute_; }
    int32_t hour() const { return hour_; }

    // "DD.MM.YYYY hh:mm:ss".
    std::string toString() const;
    int64_t toTimeT() const;

    // Date first, then hour, minute and second.
    bool operator<(const KbDateTime& other) const;

private:
    KbDateTime(const KbTimeParts& now, bool utc);

    int32_t second_ = 0;
    int32_t minute_ = 0;
    int32_t hour_ = 0;
};
