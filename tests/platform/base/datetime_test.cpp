/*
 * Checks the calendar type DateTime, its TimeSpan differences, its text forms and the WallClock
 * that supplies the current time. A DateTime is a count of ticks of 100 nanoseconds from the start
 * of year 1 and holds no time zone; a zone matters only when converting to or from time_t or when
 * writing an offset. Most tests compare against fixed tables, and one walks the whole calendar.
 * The time zone and the clock are state of the whole process, so the tests that change them put
 * them back at the end.
 */
#include "platform/base/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>

namespace engine {

// Readable failures.
void PrintTo(const DateTime& dt, std::ostream* os) {
    *os << dt.ToIso();
}

namespace {

struct PartsCase {
    int y, mo, d, h, mi, s, ms;
    int64_t ticks;
};

TEST(DateTime, PartsAndTicksAgree) {
    // The ticks are fixed numbers, so the parts are checked against an independent value. In the
    // last row .999 seconds is 9999 ticks short of the maximum, because a millisecond has 10000
    // ticks and the maximum is the last one of its second.
    const PartsCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, 0, TimeSpan::TicksPerDay},
        {1970, 1, 1, 0, 0, 0, 0, 621355968000000000},
        {2000, 1, 1, 0, 0, 0, 0, 630822816000000000},
        {2024, 2, 29, 0, 0, 0, 0, 638447616000000000},
        {2026, 12, 27, 14, 27, 16, 0, 639339784360000000},
        {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9999},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.ticks);
        DateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(dt.Ticks(), c.ticks);
        EXPECT_EQ(dt.Year(), c.y);
        EXPECT_EQ(dt.Month(), c.mo);
        EXPECT_EQ(dt.Day(), c.d);
        EXPECT_EQ(dt.Hour(), c.h);
        EXPECT_EQ(dt.Minute(), c.mi);
        EXPECT_EQ(dt.Second(), c.s);
        EXPECT_EQ(dt.Millisecond(), c.ms);
    }
}

TEST(DateTime, EveryFewDaysOfTheCalendarRoundTrips) {
    const int64_t lastDay = DateTime::MaxTicks / TimeSpan::TicksPerDay;
    int64_t previousYearStart = -1;
    // A step of 37 days reaches each year at least nine times and drifts through months and
    // weekdays, yet keeps the loop to about 98,700 dates. The assertions stop at the first bad day
    // instead of reporting thousands.
    for (int64_t day = 0; day <= lastDay; day += 37) {
        DateTime dt(day * TimeSpan::TicksPerDay);
        std::optional<DateTime> back = DateTime::FromParts(dt.Year(), dt.Month(), dt.Day());
        ASSERT_TRUE(back) << day;
        ASSERT_EQ(back->Ticks(), dt.Ticks()) << day;
        // DayOfYear counts from 1, so 1 January plus DayOfYear - 1 days must give the date back.
        ASSERT_EQ(DateTime(dt.Year(), 1, 1).AddDays(dt.DayOfYear() - 1), dt) << day;
        int64_t yearStart = DateTime(dt.Year(), 1, 1).Ticks();
        // Neighbouring samples mostly share a year, so the start of the year may stay equal but
        // must not go back.
        ASSERT_GE(yearStart, previousYearStart);
        previousYearStart = yearStart;
    }
    EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
    EXPECT_EQ(DateTime::MaxValue().DayOfYear(), 365);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
}

TEST(DateTime, InvalidPartsAreRefused) {
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000, checked below, has
    // one. The other rows lie just outside the range of month, day or year.
    const int bad[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2026, 13, 1}, {2026, 0, 1},
                          {2026, 4, 31}, {0, 1, 1},     {10000, 1, 1}, {2026, 1, 0}};
    for (const auto& b : bad) {
        EXPECT_FALSE(DateTime::FromParts(b[0], b[1], b[2])) << b[0] << "-" << b[1] << "-" << b[2];
        // The two ways in differ on bad parts: FromParts returns an empty optional and the
        // constructor throws.
        EXPECT_THROW(DateTime(b[0], b[1], b[2]), std::out_of_range);
    }
    EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 24));
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 60));
    EXPECT_FALSE(DateTime::FromTicks(-1));
    EXPECT_FALSE(DateTime::FromTicks(DateTime::MaxTicks + 1));
    // The explicit int64_t selects the constructor that takes ticks.
    EXPECT_THROW(DateTime(int64_t{-1}), std::out_of_range);
}

TEST(DateTime, ArithmeticAndSpans) {
    DateTime leapEve(2024, 2, 28, 23, 30);
    EXPECT_EQ(leapEve.AddDays(1), DateTime(2024, 2, 29, 23, 30));
    EXPECT_EQ(leapEve.AddHours(1), DateTime(2024, 2, 29, 0, 30));
    EXPECT_EQ(DateTime(2023, 2, 28).AddDays(1), DateTime(2023, 3, 1));
    // When the target month is shorter, the day is cut to its last day and the time of day is
    // kept: 31 January 08:00 becomes 29 February 08:00 in 2024, and 28 February in 2023.
    EXPECT_EQ(DateTime(2024, 1, 31, 8).AddMonths(1), DateTime(2024, 2, 29, 8));
    EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2026, 3, 15).AddMonths(-3), DateTime(2025, 12, 15));
    EXPECT_EQ(DateTime(2026, 1, 1).AddSeconds(1.5).Millisecond(), 500);
    EXPECT_EQ(DateTime(2026, 12, 27).DayOfWeek(), 0);  // a Sunday
    EXPECT_EQ(DateTime().DayOfWeek(), 1);              // 0001-01-01 was a Monday

    // Days, Hours and the like give one part each, while the Total functions express the whole
    // span in one unit: 1 day, 3 hours, 4 minutes and 5.006 seconds are 97,445,006 milliseconds.
    TimeSpan span = DateTime(2026, 1, 2, 3, 4, 5, 6) - DateTime(2026, 1, 1);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 3);
    EXPECT_EQ(span.Minutes(), 4);
    EXPECT_EQ(span.Seconds(), 5);
    EXPECT_EQ(span.Milliseconds(), 6);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 27 + 4 / 60.0 + 5.006 / 3600.0);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 97445006.0);
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(90).TotalSeconds(), 90.0);

    // A span of -90 seconds splits into -1 minute and -30 seconds: the parts are cut towards zero
    // and both carry the sign.
    TimeSpan back = DateTime(2026, 1, 1) - DateTime(2026, 1, 1, 0, 1, 30);
    EXPECT_EQ(back.Minutes(), -1);
    EXPECT_EQ(back.Seconds(), -30);
    EXPECT_LT(back, TimeSpan());

    EXPECT_THROW(DateTime::MinValue().AddTicks(-1), std::out_of_range);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), std::out_of_range);
    // This many days does not fit into 64-bit ticks, so the range has to be checked on the double,
    // before any conversion to an integer.
    EXPECT_THROW(TimeSpan::FromDays(1e300), std::out_of_range);
}

TEST(DateTime, DefaultTextRoundTrips) {
    // Month, day and hour are written without a leading zero. Hour 0 becomes 12 AM and hour 12
    // becomes 12 PM, so 00:05 reads 12:05:00 AM. The cases hold whole seconds, because this form
    // carries no fraction and could not bring one back.
    const std::pair<DateTime, const char*> cases[] = {
        {DateTime(2026, 12, 27, 14, 27, 16), "12/27/2026 2:27:16 PM"},
        {DateTime(), "1/1/0001 12:00:00 AM"},
        {DateTime(2026, 6, 5, 12, 0, 9), "6/5/2026 12:00:09 PM"},
        {DateTime(2024, 2, 29, 23, 59, 59), "2/29/2024 11:59:59 PM"},
        {DateTime(9999, 12, 31, 0, 5), "12/31/9999 12:05:00 AM"},
    };
    for (const auto& [dt, text] : cases) {
        EXPECT_EQ(dt.ToString(), text);
        EXPECT_EQ(DateTime::Parse(text), dt) << text;
    }
}

TEST(DateTime, ParseAcceptsNearbyFormsAndRefusesGarbage) {
    // Spaces around the text, a lower-case marker, a 24-hour time without marker, missing seconds
    // or a missing time, leading zeros and the ISO form are all accepted.
    const std::pair<const char*, DateTime> ok[] = {
        {"  12/27/2026 2:27:16 pm ", DateTime(2026, 12, 27, 14, 27, 16)},
        {"12/27/2026 14:27:16", DateTime(2026, 12, 27, 14, 27, 16)},
        {"12/27/2026 2:27 PM", DateTime(2026, 12, 27, 14, 27)},
        {"12/27/2026", DateTime(2026, 12, 27)},
        {"01/02/2026 12:00:00 AM", DateTime(2026, 1, 2)},
        {"2026-12-27T14:27:16.0000000", DateTime(2026, 12, 27, 14, 27, 16)},
    };
    for (const auto& [text, dt] : ok) EXPECT_EQ(DateTime::Parse(text), dt) << text;

    // With a marker the hour must be 1 to 12, so both 13 PM and 0 AM fail. Years need four digits,
    // minutes two, and nothing may follow the marker.
    const char* bad[] = {"",
                         "garbage",
                         "13/1/2026 1:00:00 PM",
                         "2/30/2024 1:00:00 PM",
                         "1/1/2026 13:00:00 PM",
                         "1/1/2026 0:00:00 AM",
                         "1/1/2026 1:00:00 XM",
                         "1/1/2026 1:00:00 PM later",
                         "1/1/26 1:00:00 PM",
                         "1/1/2026 1:0:00 PM"};
    for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text)) << text;
}

TEST(DateTime, IsoRoundTripsAndIgnoresOffsets) {
    // The fraction has seven digits, one for each power of ten down to a single tick, so 1234567
    // ticks read .1234567 and even the maximum survives the round trip.
    const DateTime cases[] = {DateTime(2026, 12, 27, 14, 27, 16), DateTime(), DateTime::MaxValue(),
                              DateTime(2024, 2, 29, 6, 7, 8).AddTicks(1234567)};
    EXPECT_EQ(cases[0].ToIso(), "2026-12-27T14:27:16.0000000");
    EXPECT_EQ(cases[1].ToIso(), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(cases[2].ToIso(), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(cases[3].ToIso(), "2024-02-29T06:07:08.1234567");
    for (const DateTime& dt : cases) EXPECT_EQ(DateTime::ParseIso(dt.ToIso()), dt) << dt.ToIso();

    const DateTime at(2026, 12, 27, 14, 27, 16);
    // An offset is read and dropped without shifting the time: 14:27:16+02:00 stays 14:27:16.
    // Digits after the seventh are less than a tick and are dropped as well.
    const char* same[] = {"2026-12-27T14:27:16Z",     "2026-12-27T14:27:16+02:00",
                          "2026-12-27T14:27:16-0530", "2026-12-27 14:27:16",
                          "2026-12-27T14:27:16.000",  "2026-12-27T14:27:16.00000000009"};
    for (const char* text : same) EXPECT_EQ(DateTime::ParseIso(text), at) << text;
    EXPECT_EQ(DateTime::ParseIso("2026-12-27"), DateTime(2026, 12, 27));
    EXPECT_EQ(DateTime::ParseIso("2026-12-27T14:27"), DateTime(2026, 12, 27, 14, 27));

    // A dot needs digits after it, an offset needs more than one digit, and the slash form that
    // Parse accepts is refused here.
    const char* bad[] = {"",
                         "2026-13-01",
                         "2023-02-29",
                         "2026-12-27T25:00",
                         "2026-12-27T14:27:16.",
                         "2026-12-27X",
                         "26-12-27",
                         "2026-12-27T14:27:16+2",
                         "2026-12-27T14:27:16 trailing",
                         "12/27/2026 2:27:16 PM"};
    for (const char* text : bad) EXPECT_FALSE(DateTime::ParseIso(text)) << text;
}

// Switches the process's time zone for one test.
class ZoneGuard {
  public:
    explicit ZoneGuard(const char* tz) {
        // The value is copied into a string, because the setenv call below may invalidate the
        // pointer from getenv.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again, so the conversions that follow use the new zone.
        tzset();
    }
    ~ZoneGuard() {
        // An empty optional means that TZ was not set at all, which is restored by removing it and
        // not by setting it to an empty text.
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(DateTime, LocalTimeConversion) {
    {
        // The inner block ends this guard before the next zone is set.
        ZoneGuard zone("UTC0");
        EXPECT_EQ(DateTime::FromTimeT(0), DateTime(1970, 1, 1));
        // The second argument adds ticks to the whole seconds: 86401 seconds are one day and one
        // second, and 5 ticks go on top.
        EXPECT_EQ(DateTime::FromTimeT(86400 + 1, 5), DateTime(1970, 1, 2, 0, 0, 1).AddTicks(5));
    }
    // In this POSIX notation the number is what must be added to reach UTC, so EST5 is five hours
    // behind it. Daylight saving time runs from the second Sunday of March to the first Sunday of
    // November.
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(DateTime::FromTimeT(0), DateTime(1969, 12, 31, 19));
    const DateTime summer(2026, 7, 1, 12, 30, 15);
    std::optional<std::time_t> t = summer.ToTimeT();
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, 1782923415);  // 16:30:15 UTC, daylight saving time
    EXPECT_EQ(DateTime::FromTimeT(*t), summer);
    // The round-trip form carries the zone's offset at that time, and reads back as the same local time.
    EXPECT_EQ(summer.ToIsoWithOffset(), "2026-07-01T12:30:15.0000000-04:00");
    EXPECT_EQ(DateTime(2026, 1, 1, 8).ToIsoWithOffset(), "2026-01-01T08:00:00.0000000-05:00");
    EXPECT_EQ(DateTime::ParseIso(summer.ToIsoWithOffset()), summer);
    // The sign is reversed in the same way, so -5:30 means ahead of UTC. The guards nest, and each
    // puts back the zone it found. The same DateTime now gets +05:30, because the offset comes
    // from the current zone and not from the value.
    ZoneGuard india("IST-5:30");
    EXPECT_EQ(summer.ToIsoWithOffset(), "2026-07-01T12:30:15.0000000+05:30");
}

class WallClockTest : public ::testing::Test {
  protected:
    // The clock is shared by the process, so a fixed time left behind would reach the tests that
    // run later.
    void TearDown() override { WallClock::UseSystem(); }
};

TEST_F(WallClockTest, FixedClockMovesOnlyWhenAdvanced) {
    const DateTime start(2026, 12, 27, 14, 27, 16);
    WallClock::SetFixed(start);
    EXPECT_TRUE(WallClock::IsFixed());
    EXPECT_EQ(WallClock::Now(), start);
    EXPECT_EQ(WallClock::Now(), start);
    WallClock::Advance(1.0 / 60.0);
    WallClock::Advance(3600);
    // A sixtieth of a second is 166,666.67 ticks, which is rounded to 166,667.
    EXPECT_EQ(WallClock::Now(), start.AddTicks(166667).AddHours(1));
    // Advancing past either end stops at the limit, whereas AddTicks throws there.
    WallClock::Advance(1e30);
    EXPECT_EQ(WallClock::Now(), DateTime::MaxValue());
    WallClock::Advance(-1e30);
    EXPECT_EQ(WallClock::Now(), DateTime::MinValue());
}

TEST_F(WallClockTest, SystemClockFollowsTheMachine) {
    WallClock::SetFixed(DateTime(2001, 1, 1));
    WallClock::UseSystem();
    EXPECT_FALSE(WallClock::IsFixed());
    WallClock::Advance(86400.0 * 365);  // ignored while following the system
    DateTime expected = DateTime::FromTimeT(std::time(nullptr));
    // The two readings are taken one after the other, so a few seconds of difference are allowed;
    // the year advanced above would show as more than 31 million.
    EXPECT_LT(std::abs((WallClock::Now() - expected).TotalSeconds()), 5.0);
}

}  // namespace
}  // namespace engine
