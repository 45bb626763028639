/*
 * Keeps a calendar date as three plain integers and moves it by walking over months, with
 * kbDaysInMonth giving their lengths. Construction does not reject odd numbers, so a date can hold
 * month 0 or day 0, and addDays checks the month before it walks. Conversion to seconds goes
 * through secondsSinceEpoch, which toTimeT calls with midnight. The methods that pick a day in
 * this or a neighbouring month build a new date and leave this one unchanged.
 */
#include "base/KbDate.h"

#include "base/KbCalendar.h"
#include "base/KbString.h"
#include "base/KbValue.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

// 400 * 365 days plus the 97 leap days of a full Gregorian cycle.
constexpr int64_t daysPer400Years = 146097;

bool isValidMonth(int32_t month) { return month >= 1 && month <= 12; }

// Caps the day from above only: day 31 in April becomes 30, while 0 or a negative day passes
// through.
int32_t clampedDay(int32_t day, int32_t month, int32_t year) {
    return std::min(day, kbDaysInMonth(month, year));
}

void nextMonth(int32_t& month, int32_t& year) {
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

void previousMonth(int32_t& month, int32_t& year) {
    if (--month < 1) {
        month = 12;
        --year;
    }
}

int32_t parseInteger(const std::string& text) {
    KbValue<int32_t> number;
    number.assign(KbValue<std::string>(text));
    return number.value;
}

}  // namespace

KbTimeParts kbNowParts(bool utc) {
    const time_t now = std::time(nullptr);
    tm parts{};
    // A failed conversion yields all zeros; the resulting month 0 makes addDays leave such a date
    // alone.
    if (!(utc ? kbGmTime(now, &parts) : kbLocalTime(now, &parts)))
        return {};
    // tm counts months from 0 and years from 1900.
    return {parts.tm_sec, parts.tm_min, parts.tm_hour, parts.tm_mday, parts.tm_mon + 1,
            parts.tm_year + 1900};
}

KbDate::KbDate() : KbDate(kbNowParts(true), true) {}

KbDate::KbDate(const KbTimeParts& now, bool utc)
    : day_(now.day), month_(now.month), year_(now.year), utc_(utc) {}

KbDate::KbDate(int32_t day, int32_t month, int32_t year)
    : day_(clampedDay(day, month, year)), month_(month), year_(year) {}

KbDate::KbDate(const std::string& text) {
    std::vector<std::string> pieces;
    kbSplit(text, '.', pieces);
    // Pads to three pieces so that the indexing below stays in bounds for text such as "5.6";
    // pieces after the third are ignored.
    pieces.resize(std::max<size_t>(pieces.size(), 3));
    day_ = parseInteger(pieces[0]);
    month_ = parseInteger(pieces[1]);
    year_ = parseInteger(pieces[2]);
}

std::string KbDate::toString() const {
    char text[48];
    // Three int32_t values of at most 11 characters, two dots and the terminator need 36 bytes, so
    // nothing is cut off.
    std::snprintf(text, sizeof text, "%02d.%02d.%d", day_, month_, year_);
    return text;
}

int64_t KbDate::secondsSinceEpoch(int32_t hour, int32_t minute, int32_t second) const {
    tm parts{};
    parts.tm_year = year_ - 1900;
    parts.tm_mon = month_ - 1;
    parts.tm_mday = day_;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    if (utc_) {
        // timegm, unlike mktime plus the local offset, is right on both sides of a
        // daylight-saving change.
        time_t seconds = 0;
        kbTimeGm(parts, &seconds);
        return seconds;
    }
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // date.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

int64_t KbDate::toTimeT() const { return secondsSinceEpoch(0, 0, 0); }

KbDate& KbDate::addDays(int32_t n) {
    // The walk below depends on month lengths, which need a real month.
    if (!isValidMonth(month_))
        return *this;
    // The Gregorian calendar repeats every 400 years, so whole cycles move only the year.
    int64_t day = static_cast<int64_t>(day_) + n;
    // Subtracting 1 keeps days 1..146097 in cycle 0, while day 146098 gives cycle 1 and day 1.
    // Division truncates toward zero, so a small negative remainder may be left for the second
    // loop.
    const int64_t cycles = (day - 1) / daysPer400Years;
    day -= cycles * daysPer400Years;
    year_ += static_cast<int32_t>(400 * cycles);
    // 31 January plus 1 is day 32; taking off January's 31 leaves 1 February. The length must be
    // subtracted before the month moves on.
    while (day > kbDaysInMonth(month_, year_)) {
        day -= kbDaysInMonth(month_, year_);
        nextMonth(month_, year_);
    }
    // Here the month moves first, because day 0 is the last day of the month before: 1 March 2024
    // minus 1 is day 0, plus February's 29 gives 29 February.
    while (day <= 0) {
        previousMonth(month_, year_);
        day += kbDaysInMonth(month_, year_);
    }
    day_ = static_cast<int32_t>(day);
    return *this;
}

KbDate KbDate::plusDays(int32_t n) const {
    KbDate date = *this;
    return date.addDays(n);
}

// The constructor caps the day, so asking for day 31 from a January date gives the last day of
// February.
KbDate KbDate::nextMonthOnDay(int32_t d) const {
    int32_t month = month_;
    int32_t year = year_;
    nextMonth(month, year);
    return KbDate(d, month, year);
}

KbDate KbDate::latestOnDay(int32_t d) const {
    // Compares with the capped day: on 30 April with d = 31 the answer is 30 April itself, where a
    // plain comparison with 31 would fall back to March.
    if (day_ >= clampedDay(d, month_, year_))
        return KbDate(d, month_, year_);
    int32_t month = month_;
    int32_t year = year_;
    previousMonth(month, year);
    return KbDate(d, month, year);
}

bool KbDate::operator==(const KbDate& other) const {
    return std::tie(year_, month_, day_) == std::tie(other.year_, other.month_, other.day_);
}

bool KbDate::operator<(const KbDate& other) const {
    return std::tie(year_, month_, day_) < std::tie(other.year_, other.month_, other.day_);
}
