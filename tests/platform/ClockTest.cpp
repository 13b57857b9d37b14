/*
 * Pins the clock to one moment, reads it back, then releases it so that later tests see real time.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(ClockTest, TestsFixTheClockAndReleaseIt)
{
    const QDateTime fixed(QDate(2024, 3, 31), QTime(23, 59, 30));
    platform::setNowForTests(fixed);
    EXPECT_EQ(platform::now(), fixed);
    EXPECT_EQ(platform::today(), QDate(2024, 3, 31));
    platform::setNowForTests(std::nullopt);
    EXPECT_LE(qAbs(platform::now().secsTo(QDateTime::currentDateTime())), 5);
}
