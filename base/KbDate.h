#pragma once

#include <cstdint>
#include <string>

// One reading of the clock, broken down; month 1..12, full year.
struct KbTimeParts {
    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
};

KbTimeParts kbNowParts(bool utc);

// A calendar date meant in UTC or in local time. Out-of-range numbers are kept as given;
// only the day is clamped to the month's length where noted.
class KbDate {
public:
    // Today in UTC.
    KbDate();
    // A day beyond the month's length becomes its last day; UTC.
    KbDate(int32_t day, int32_t month, int32_t year);
    // "day.month.year"; missing or unreadable pieces give 0; the day is not clamped. UTC.
    explicit KbDate(const std::string& text);
    virtual ~KbDate() = default;
    KbDate(const KbDate&) = default;
    KbDate& operator=(const KbDate&) = default;

    int32_t day() const { return day_; }
    int32_t month() const { return month_; }
    int32_t year() const { return year_; }
    bool utc() const { return utc_; }

    // "DD.MM.YYYY" with the year unpadded.
    std::string toString() const;
    // Seconds since the epoch of the date's midnight, in UTC or local time as the date is meant.
    int64_t toTimeT() const;

    // Walks across month and year ends; n may be negative. A date whose month is outside
    // 1..12 stays as it is.
    KbDate& addDays(int32_t n);
    KbDate plusDays(int32_t n) const;
    // Day d (at most the month's length) of the following month; UTC.
    KbDate nextMonthOnDay(int32_t d) const;
    // The latest date not after this one on day d (at most its month's length); UTC.
    KbDate latestOnDay(int32_t d) const;

    // Compare the calendar dates only, not whether they are meant in UTC.
    bool operator==(const KbDate& other) const;
    bool operator<(const KbDate& other) const;
    bool operator>=(const KbDate& other) const { return !(*this < other); }

protected:
    KbDate(const KbTimeParts& now, bool utc);
    int64_t secondsSinceEpoch(int32_t hour, int32_t minute, int32_t second) const;

private:
    int32_t day_ = 0;
    int32_t month_ = 0;
    int32_t year_ = 0;
    bool utc_ = true;
};
