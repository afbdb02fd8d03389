// Time and date texts in the user's regional formats, weekday numbers and the random generator.
#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/core/Random.h"
#include "tests/support/CoreFixtures.h"

namespace {

struct TimeCase {
  const char* name;  // locale
  QTime time;
  // Read as UTF-8, unlike the Latin-1 locale name, so an expected text may hold characters beyond
  // ASCII.
  const char* expected;
};

class TimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, FollowsTheLocale) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(RegionalFormats(QLocale(QString::fromLatin1(c.name))).TimeText(c.time),
            QString::fromUtf8(c.expected));
}

// The American rows take both ends of the 12-hour clock: hour 0 must read 12 AM, and noon 12 PM.
// The others tell padding apart: nine o'clock is 09 in German but a bare 9, with dots, in Finnish.
INSTANTIATE_TEST_SUITE_P(Cases, TimeTextTest,
                         ::testing::Values(TimeCase{"en_US", QTime(13, 5, 9), "1:05:09 PM"},
                                           TimeCase{"en_US", QTime(0, 5, 9), "12:05:09 AM"},
                                           TimeCase{"en_US", QTime(12, 0, 0), "12:00:00 PM"},
                                           TimeCase{"de_DE", QTime(13, 5, 9), "13:05:09"},
                                           TimeCase{"de_DE", QTime(9, 5, 9), "09:05:09"},
                                           TimeCase{"fi_FI", QTime(9, 5, 9), "9.05.09"},
                                           TimeCase{"C", QTime(9, 5, 9), "09:05:09"}),
                         CaseName<TimeTextTest::ParamType>);

TEST(DateTextTest, ShortDateOfTheLocale) {
  const QDate date(2026, 12, 22);
  EXPECT_EQ(RegionalFormats(QLocale(QStringLiteral("en_US"))).DateText(date),
            QStringLiteral("12/22/26"));
  EXPECT_EQ(RegionalFormats(QLocale(QStringLiteral("de_DE"))).DateText(date),
            QStringLiteral("22.12.26"));
}

TEST(RegionalFormatsTest, LcAllThenLcTimeThenLang) {
  // An afternoon hour, so that a 12-hour and a 24-hour locale give different texts and show which
  // variable won.
  const QTime time(13, 5, 9);
  struct Environment {
    const char* all;
    const char* time;
    const char* lang;
    const char* expected;
  };
  // In the first row all three variables are set and only LC_ALL is German, so 13:05:09 proves
  // that it outranks the others. The last row checks that a codeset and a modifier after the
  // locale's name do no harm.
  for (const Environment& e : {Environment{"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "13:05:09"},
                               Environment{"", "de_DE.UTF-8", "en_US.UTF-8", "13:05:09"},
                               Environment{"", "en_GB.UTF-8", "en_US.UTF-8", "13:05:09"},
                               Environment{"", "", "en_US.UTF-8", "1:05:09 PM"},
                               Environment{"", "", "de_DE.UTF-8@euro", "13:05:09"}}) {
    qputenv("LC_ALL", e.all);
    qputenv("LC_TIME", e.time);
    qputenv("LANG", e.lang);
    EXPECT_EQ(RegionalFormats::FromEnvironment().TimeText(time), QString::fromLatin1(e.expected))
        << e.all << "|" << e.time << "|" << e.lang;
  }
  // The environment belongs to the whole process, so the last row's values must not stay for later
  // tests.
  qunsetenv("LC_ALL");
  qunsetenv("LC_TIME");
  qunsetenv("LANG");
}

// These dates are a Sunday, a Tuesday and a Saturday. QDate::dayOfWeek() counts from Monday as 1
// to Sunday as 7, so its number cannot be passed on unchanged.
TEST(DayOfWeekTest, SundayIsOne) {
  EXPECT_EQ(DayOfWeek(QDate(2026, 12, 20)), 1);
  EXPECT_EQ(DayOfWeek(QDate(2026, 12, 22)), 3);
  EXPECT_EQ(DayOfWeek(QDate(2026, 12, 26)), 7);
}

class RandomTest : public VirtualClockTest {};

TEST_F(RandomTest, SameTimeOfDaySameDrawsWithinRange) {
  // The seed must depend on the time of day in hundredths of a second and not on the date: 450 and
  // 459 ms both fall in hundredth 45, while 460 ms begins the next.
  Clock.SetNow(QDateTime(QDate(2026, 1, 1), QTime(10, 20, 30, 450)));
  Randomize();
  // A braced list is evaluated from left to right, so the array keeps the order of the draws,
  // which the loops below rely on.
  const int first[3] = {Random(255), Random(255), Random(255)};
  Clock.SetNow(QDateTime(QDate(2027, 6, 6), QTime(10, 20, 30, 459)));  // the same hundredth
  Randomize();
  for (const int value : first) EXPECT_EQ(Random(255), value);
  Clock.SetNow(QDateTime(QDate(2027, 6, 6), QTime(10, 20, 30, 460)));
  Randomize();
  bool different = false;
  for (const int value : first) different = different || Random(255) != value;
  EXPECT_TRUE(different);
  // The argument is an exclusive bound: 255 gives 0 to 254.
  for (int i = 0; i < 2000; ++i) {
    const int value = Random(255);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 254);
  }
  EXPECT_EQ(Random(0), 0);
}

}  // namespace
