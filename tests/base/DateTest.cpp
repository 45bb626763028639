/*
 * Tests calendar arithmetic, text forms, comparison and conversion to time_t for KbDate and
 * KbDateTime. Expected values are literals or come from the C library's gmtime_r and timegm, which
 * serve as an independent calendar. Dates built from numbers are UTC, while local ones are
 * obtained from the clock with KbDateTime(false). The time zone tests change TZ for the whole
 * process, so they do it through a scope object that puts the earlier value back.
 */
#include "base/KbDate.h"
#include "base/KbDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Switches the process's time zone for one scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ now; the destructor needs the same call after
        // restoring it.
        tzset();
    }
    ~ScopedTimeZone() {
        previous_ ? setenv("TZ", previous_->c_str(), 1) : unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, so that the destructor unsets it instead of leaving an
    // empty value.
    std::optional<std::string> previous_;
};

void expectDate(const KbDate& date, int day, int month, int year) {
    EXPECT_EQ(date.day(), day);
    EXPECT_EQ(date.month(), month);
    EXPECT_EQ(date.year(), year);
}

TEST(Date, NumericConstructionClampsTheDay) {
    struct Case { int day, month, year, expectedDay; };
    // February has 29 days in 2024 and 2000 but 28 in 1900, since century years are leap years
    // only when divisible by 400.
    for (const Case& c : {Case{31, 2, 2024, 29}, {31, 2, 2023, 28}, {31, 2, 1900, 28},
                          {31, 2, 2000, 29}, {31, 4, 2026, 30}, {15, 4, 2026, 15}})
        expectDate(KbDate(c.day, c.month, c.year), c.expectedDay, c.month, c.year);
    EXPECT_TRUE(KbDate(1, 1, 2026).utc());
}

TEST(Date, DayArithmeticWalksAcrossMonthsAndYears) {
    struct Case { KbDate from; int days; KbDate to; };
    // 146097 days are exactly 400 Gregorian years, so adding them to 1.1.2000 gives 1.1.2400. One
    // day more in the other direction passes 1.1.1600 and ends on 31.12.1599.
    const Case cases[] = {
        {KbDate(31, 12, 2025), 1, KbDate(1, 1, 2026)},
        {KbDate(1, 3, 2024), -1, KbDate(29, 2, 2024)},
        {KbDate(15, 1, 2026), -400, KbDate(11, 12, 2024)},
        {KbDate(28, 2, 2023), 366, KbDate(29, 2, 2024)},
        {KbDate(1, 1, 2000), 146097, KbDate(1, 1, 2400)},
        {KbDate(1, 1, 2000), -146098, KbDate(31, 12, 1599)},
        {KbDate(1, 1, 1970), 20000, KbDate(4, 10, 2024)},
        {KbDate(5, 5, 2025), 0, KbDate(5, 5, 2025)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from.plusDays(c.days), c.to) << c.from.toString() << " + " << c.days;
        KbDate changed = c.from;
        // addDays changes the object and returns the new date, whereas plusDays leaves its object
        // as it was.
        EXPECT_EQ(changed.addDays(c.days), c.to);
        EXPECT_EQ(changed, c.to);
    }
}

// Day walks agree with the C library's calendar over a long span.
TEST(Date, DayArithmeticAgreesWithTimegm) {
    const KbDate start(1, 1, 1970);
    // Covers about 82 years on each side of 1970, including 1900 and 2000; the step of 997 lands
    // on varying days and months.
    for (int days = -30000; days <= 30000; days += 997) {
        const KbDate date = start.plusDays(days);
        tm expected{};
        const time_t seconds = static_cast<time_t>(days) * 86400;
        gmtime_r(&seconds, &expected);
        expectDate(date, expected.tm_mday, expected.tm_mon + 1, expected.tm_year + 1900);
    }
}

TEST(Date, ExtremeDayCountsAndInvalidMonthsDoNotHang) {
    const KbDate far = KbDate(1, 1, 2000).plusDays(INT32_MAX);
    // INT32_MAX + INT32_MIN is -1, so one more day leads back to the start.
    EXPECT_EQ(far.plusDays(INT32_MIN).plusDays(1), KbDate(1, 1, 2000));
    // Text is not checked, so month 13 gets into the object; adding days must then return and
    // leave the date unchanged.
    KbDate invalid("5.13.2026");
    invalid.addDays(40);
    expectDate(invalid, 5, 13, 2026);
}

TEST(Date, MonthOperations) {
    // The wanted day is cut to the length of the following month, so 31 becomes 28 in February
    // 2026. December leads into January of the next year.
    expectDate(KbDate(15, 1, 2026).nextMonthOnDay(31), 28, 2, 2026);
    expectDate(KbDate(3, 12, 2025).nextMonthOnDay(31), 31, 1, 2026);
    // Gives the last date, up to and including this one, that falls on the wanted day. The day is
    // first cut to the month's length, so 30 April already counts as day 31; if the day is still
    // ahead, the previous month is used.
    expectDate(KbDate(25, 3, 2026).latestOnDay(20), 20, 3, 2026);
    expectDate(KbDate(10, 3, 2026).latestOnDay(20), 20, 2, 2026);
    expectDate(KbDate(30, 4, 2026).latestOnDay(31), 30, 4, 2026);
    expectDate(KbDate(10, 1, 2026).latestOnDay(31), 31, 12, 2025);
}

TEST(Date, TextFormsAndComparisons) {
    const KbDate parsed("5.3.2026");
    expectDate(parsed, 5, 3, 2026);
    EXPECT_EQ(parsed.toString(), "05.03.2026");
    expectDate(KbDate("5.3"), 5, 3, 0);
    // Blanks before a number are skipped and reading stops at the first other character, so "7x"
    // is 7. A part without digits gives 0, and a minus sign is accepted.
    expectDate(KbDate(" 7x.abc.-12"), 7, 0, -12);
    expectDate(KbDate("31.2.2023"), 31, 2, 2023);  // text is not clamped
    EXPECT_EQ(KbDate(1, 2, 26).toString(), "01.02.26");
    // The arguments run from second, minute, hour to day, month, year, so 9, 8, 7 prints as
    // 07:08:09.
    EXPECT_EQ(KbDateTime(9, 8, 7, 5, 3, 2026).toString(), "05.03.2026 07:08:09");

    const KbDate local = KbDateTime(false);  // a date meant in local time
    const KbDate sameDayUtc(local.day(), local.month(), local.year());
    EXPECT_FALSE(local.utc());
    // Equality looks at day, month and year and ignores whether a date is UTC or local.
    EXPECT_EQ(local, sameDayUtc);
    EXPECT_TRUE(KbDate(31, 12, 2025) < KbDate(1, 1, 2026));
    EXPECT_TRUE(KbDate(1, 2, 2026) >= KbDate(31, 1, 2026));
    EXPECT_TRUE(KbDate(1, 2, 2026) != KbDate(2, 2, 2026));
    // The date is compared before the time, then hour, minute and second in that order; the larger
    // seconds and minutes here must not win.
    EXPECT_TRUE(KbDateTime(0, 0, 1, 5, 3, 2026) < KbDateTime(59, 59, 0, 6, 3, 2026));
    EXPECT_TRUE(KbDateTime(1, 0, 7, 5, 3, 2026) < KbDateTime(2, 0, 7, 5, 3, 2026));
    EXPECT_FALSE(KbDateTime(0, 0, 8, 5, 3, 2026) < KbDateTime(0, 59, 7, 5, 3, 2026));
}

TEST(Date, NowIsTodayInUtc) {
    // The clock is read on both sides of the construction, so the test holds even when a second
    // passes in between.
    const time_t before = std::time(nullptr);
    const KbDateTime now;
    const time_t after = std::time(nullptr);
    EXPECT_TRUE(now.utc());
    EXPECT_GE(now.toTimeT(), before);
    EXPECT_LE(now.toTimeT(), after);
    const KbDate today;
    // A plain date converts to its midnight, which lies less than 86400 seconds back.
    EXPECT_TRUE(today.toTimeT() <= after && today.toTimeT() > after - 86400);
}

// A UTC date's midnight must not depend on the zone the process runs in, in summer or winter.
TEST(Date, UtcToTimeTEqualsTimegmInEveryZone) {
    struct Case { KbDateTime date; int64_t expected; };
    const Case cases[] = {
        {KbDateTime(0, 0, 0, 15, 7, 2024), 1721001600},
        {KbDateTime(0, 0, 0, 15, 1, 2024), 1705276800},
        {KbDateTime(0, 0, 0, 29, 3, 2026), 1774742400},  // the European change to summer time
        {KbDateTime(9, 8, 7, 5, 3, 2026), 1772694489},
    };
    for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
        ScopedTimeZone timeZone(zone);
        for (const Case& c : cases) {
            // timegm reads these fields as UTC whatever TZ says. Its months count from 0 and its
            // years from 1900.
            tm broken{};
            broken.tm_year = c.date.year() - 1900;
            broken.tm_mon = c.date.month() - 1;
            broken.tm_mday = c.date.day();
            broken.tm_hour = c.date.hour();
            broken.tm_min = c.date.minute();
            broken.tm_sec = c.date.second();
            EXPECT_EQ(c.date.toTimeT(), timegm(&broken)) << zone << " " << c.date.toString();
            EXPECT_EQ(c.date.toTimeT(), c.expected) << zone << " " << c.date.toString();
        }
        EXPECT_EQ(KbDate(15, 7, 2024).toTimeT(), 1721001600) << zone;
        EXPECT_EQ(KbDate(15, 1, 2024).toTimeT(), 1705276800) << zone;
    }
}

// A local date's midnight is the zone's midnight, daylight saving included.
TEST(Date, LocalToTimeTFollowsTheZone) {
    struct Case { const char* zone; int64_t julyOffset; int64_t januaryOffset; };
    // Seconds from UTC midnight to local midnight. Berlin is two hours ahead in July, so its
    // midnight comes 7200 seconds earlier; New York is four hours behind, so its midnight comes
    // 14400 later.
    for (const Case& c : {Case{"Europe/Berlin", -7200, -3600}, {"America/New_York", 14400, 18000}}) {
        ScopedTimeZone timeZone(c.zone);
        // Local dates come only from the clock; walk one to fixed days.
        const KbDateTime now(false);
        ASSERT_FALSE(now.utc());
        // Today's date rebuilt as UTC, so that the difference to 15 July is a whole number of
        // 86400-second days. Local midnights could be an hour off across a clock change.
        const KbDate today(now.day(), now.month(), now.year());
        const auto daysToJuly =
            static_cast<int32_t>((KbDate(15, 7, 2024).toTimeT() - today.toTimeT()) / 86400);
        const KbDate julyLocal = now.plusDays(daysToJuly);
        expectDate(julyLocal, 15, 7, 2024);
        ASSERT_FALSE(julyLocal.utc());
        EXPECT_EQ(julyLocal.toTimeT(), 1721001600 + c.julyOffset) << c.zone;
        // 15 January to 15 July 2024 is 182 days, 29 February included.
        const KbDate januaryLocal = julyLocal.plusDays(-182);
        expectDate(januaryLocal, 15, 1, 2024);
        EXPECT_EQ(januaryLocal.toTimeT(), 1705276800 + c.januaryOffset) << c.zone;
    }
}

}  // namespace
