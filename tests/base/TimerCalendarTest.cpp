/*
 * Checks a timer that adds up start/stop intervals, and calendar helpers for month lengths, leap
 * years and UTC conversion. The timer reads a manual clock that the test advances itself, so the
 * expected times do not depend on real time.
 */
#include "base/KbCalendar.h"
#include "base/KbTimer.h"

#include <gtest/gtest.h>

TEST(Timer, AccumulatesCompletedIntervalsOnly) {
    KbManualClock clock;
    KbTimer timer(false, clock);
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
    EXPECT_EQ(timer.stop(), 0.0);

    timer.start();
    clock.advanceSeconds(2);
    EXPECT_DOUBLE_EQ(timer.elapsedSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(timer.stop(), 2.0);
    clock.advanceSeconds(5);
    // The clock moved on by 5 while the timer was stopped, so a second stop() adds nothing.
    EXPECT_DOUBLE_EQ(timer.stop(), 2.0);

    timer.start();
    clock.advanceSeconds(1);
    timer.start();  // drops the running interval
    clock.advanceSeconds(0.5);
    // 2.0 from the first interval plus 0.5; the dropped second is not counted.
    EXPECT_DOUBLE_EQ(timer.stop(), 2.5);

    timer.init();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.elapsedSeconds(), 0.0);
}

TEST(Calendar, LeapYearsAndMonthLengths) {
    struct Case { int month, year, days; };
    for (const Case& c : {Case{2, 2000, 29}, {2, 1900, 28}, {2, 2024, 29}, {2, 2023, 28},
                          {13, 2024, 0}, {0, 2024, 0}, {1, 2023, 31}, {4, 2023, 30}})
        EXPECT_EQ(kbDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
    EXPECT_FALSE(kbIsLeapYear(2100));
    EXPECT_TRUE(kbIsLeapYear(2400));
}

TEST(Calendar, UtcRoundTrip) {
    tm broken{};
    ASSERT_TRUE(kbGmTime(951782400, &broken));  // 2000-02-29 00:00:00 UTC
    // tm_year counts from 1900 and tm_mon from 0.
    EXPECT_EQ(broken.tm_year, 100);
    EXPECT_EQ(broken.tm_mon, 1);
    EXPECT_EQ(broken.tm_mday, 29);
    time_t back = 0;
    ASSERT_TRUE(kbTimeGm(broken, &back));
    EXPECT_EQ(back, 951782400);
}
