#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Calendar time as the game keeps it: a count of 100 ns ticks since 0001-01-01 00:00 in local time, on the
// proleptic Gregorian calendar. Values outside 0001-01-01 .. 9999-12-31 are programming errors and throw
// std::out_of_range, as the original engine did; text from outside goes through the optional-returning
// parsers and factories instead.
namespace engine {

class TimeSpan {
  public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    // Rounded to the nearest tick; throws std::out_of_range when it does not fit.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr int64_t Ticks() const { return ticks_; }
    // Components, truncated towards zero: a span of -90 s has Minutes() == -1 and Seconds() == -30.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
    double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

  private:
    int64_t ticks_ = 0;
};

class DateTime {
  public:
    static constexpr int64_t MaxTicks = 3'652'059 * TimeSpan::TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

    // 0001-01-01 00:00.
    constexpr DateTime() = default;
    // Throws std::out_of_range outside 0 .. MaxTicks.
    explicit DateTime(int64_t ticks);
    // Throws std::out_of_range for a date or time that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    static std::optional<DateTime> FromTicks(int64_t ticks);
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Local calendar time of a moment of the system clock, and back (mktime; nullopt when the system cannot
    // represent it).
    static DateTime FromTimeT(std::time_t t, int64_t extraTicks = 0);
    std::optional<std::time_t> ToTimeT() const;

    int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    // All throw std::out_of_range when the result leaves the calendar's range.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
    DateTime AddMinutes(double m) const { return Add(TimeSpan::FromMinutes(m)); }
    DateTime AddHours(double h) const { return Add(TimeSpan::FromHours(h)); }
    DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }
    // The day is clamped to the length of the new month (Jan 31 + 1 month -> Feb 28 or 29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    DateTime operator+(TimeSpan s) const { return Add(s); }
    DateTime operator-(TimeSpan s) const { return Add(-s); }
    TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
    auto operator<=>(const DateTime&) const = default;

    // Default text form "M/d/yyyy h:mm:ss tt", for example "12/27/2026 2:27:16 PM".
    std::string ToString() const;
    // Accepts the default form (hour 0-23 when AM/PM is left out, seconds and a fraction optional, or a date
    // alone) and also the ISO form. Surrounding spaces are ignored; anything else gives nullopt.
    static std::optional<DateTime> Parse(std::string_view text);

    // Round-trip form "2026-12-27T14:27:16.0000000".
    std::string ToIso() const;
    // The same followed by the system time zone's offset at that local time,
    // "2026-12-27T14:27:16.0000000+01:00"
    // ("+00:00" when the system cannot place the time).
    std::string ToIsoWithOffset() const;
    // Accepts "yyyy-MM-dd", optionally followed by 'T' (or a space) and "HH:mm", ":ss" and a fraction of any
    // length (ticks beyond the seventh digit are dropped). A trailing "Z" or "+hh:mm" / "-hhmm" offset is
    // accepted and ignored: times are local.
    static std::optional<DateTime> ParseIso(std::string_view text);

  private:
    int64_t ticks_ = 0;
};

// The wall clock the game reads. By default the machine's local time. Once fixed, it stands still and moves
// only through Advance, so headless runs and scripts see the same dates every time.
class WallClock {
  public:
    static DateTime Now();
    static void SetFixed(DateTime at);
    // Moves a fixed clock forward (or back, for negative seconds), clamped to the calendar's range. Ignored
    // while the clock follows the system.
    static void Advance(double seconds);
    static void UseSystem();
    static bool IsFixed();
};

}  // namespace engine
