/*
 * Turns calendar dates and clock times into a single tick count and back, and reads and writes
 * them as text. Numeric parts pass through one validating factory that turns them into ticks, and
 * year, month and day are worked out again from the ticks whenever they are asked for. Both
 * parsers walk the text with a small cursor and end in that same factory, so a well-formed but
 * impossible date gives an empty result rather than an exception. The wall clock at the end shares
 * one mutex-guarded state that either holds a fixed time or defers to the system clock.
 */
#include "platform/base/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

// Row 0 is a common year, row 1 a leap year. Entry m - 1 holds the days before month m, and the
// thirteenth entry, the year's length, bounds the month search and gives December its length.
constexpr int kCumulativeDays[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
// 400 years hold 97 leap days (400 * 365 + 97), a century that ends in a common year 24, and a
// plain four-year group 1.
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;

// Counts the days from 0001-01-01 to January 1 of the year, adding a leap day for each earlier
// leap year. Year 1 gives 0 and year 1970 gives 719162.
int64_t DaysBeforeYear(int year) {
    int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

struct Civil {
    int year, month, day, dayOfYear;  // dayOfYear is 0-based
};

// Inverse of the day count in FromParts: peels off 400-, 100-, 4- and 1-year blocks, largest
// first. Day 146096 gives y100 = 4, cut to 3, then y4 = 24 and y1 = 4, cut to 3, leaving day 365
// of year 400, December 31. Without the two cuts it would land in the following year. Expects a
// non-negative day number.
Civil CivilFromDays(int64_t days) {
    int64_t y400 = days / kDaysPer400Years;
    days %= kDaysPer400Years;
    int64_t y100 = days / kDaysPer100Years;
    if (y100 == 4) y100 = 3;  // last day of a 400-year cycle
    days -= y100 * kDaysPer100Years;
    int64_t y4 = days / kDaysPer4Years;
    days %= kDaysPer4Years;
    int64_t y1 = days / 365;
    if (y1 == 4) y1 = 3;  // last day of a leap year
    days -= y1 * 365;
    Civil c{};
    c.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    c.dayOfYear = static_cast<int>(days);
    const int* cum = kCumulativeDays[DateTime::IsLeapYear(c.year) ? 1 : 0];
    int m = 1;
    while (c.dayOfYear >= cum[m]) ++m;
    c.month = m;
    c.day = c.dayOfYear - cum[m - 1] + 1;
    return c;
}

TimeSpan SpanFrom(double value, int64_t ticksPerUnit) {
    // The range test below is written as a negated "inside" check so that NaN, which fails every
    // comparison, is rejected too.
    double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!(ticks > -9.2233720368547758e18 && ticks < 9.2233720368547758e18))
        throw std::out_of_range("time span out of range");
    return TimeSpan(static_cast<int64_t>(ticks));
}

// A cursor over text for the small parsers below.
struct Cursor {
    std::string_view s;
    size_t i = 0;

    bool AtEnd() const { return i == s.size(); }
    // The '\0' at the end lets callers test for a character without checking the length first.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    void SkipSpaces() {
        while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Between minDigits and maxDigits decimal digits.
    std::optional<int> Number(int minDigits, int maxDigits) {
        // Stops at maxDigits even if more digits follow, leaving them for the caller's next check.
        // The callers ask for at most four digits, so the int cannot overflow. A failed read does
        // not move the cursor back.
        int value = 0, n = 0;
        while (n < maxDigits && !AtEnd() && s[i] >= '0' && s[i] <= '9') {
            value = value * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (n < minDigits) return std::nullopt;
        return value;
    }
    // Digits after a decimal point, as ticks (seven digits); later digits are dropped.
    std::optional<int64_t> FractionTicks() {
        int64_t ticks = 0;
        int n = 0;
        while (!AtEnd() && s[i] >= '0' && s[i] <= '9') {
            if (n < 7) ticks = ticks * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (n == 0) return std::nullopt;
        // Pads short fractions to seven digits: ".5" becomes 5000000 ticks, half a second.
        for (; n < 7; ++n) ticks *= 10;
        return ticks;
    }
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<DateTime> Build(int y, int mo, int d, int h, int mi, int s, int64_t fractionTicks) {
    std::optional<DateTime> dt = DateTime::FromParts(y, mo, d, h, mi, s);
    if (!dt) return std::nullopt;
    // The fraction is below one second, so even 9999-12-31 23:59:59 plus 9999999 ticks lands
    // exactly on MaxTicks and still fits.
    return DateTime::FromTicks(dt->Ticks() + fractionTicks);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Guards the two variables below, which must change together. g_clockAt has meaning only while
// g_clockFixed is true.
std::mutex g_clockMutex;
bool g_clockFixed = false;
DateTime g_clockAt;

DateTime SystemNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // One tick is 100 ns, hence the division.
    return DateTime::FromTimeT(ts.tv_sec, ts.tv_nsec / 100);
}

}  // namespace

TimeSpan TimeSpan::FromDays(double days) {
    return SpanFrom(days, TicksPerDay);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return SpanFrom(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return SpanFrom(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return SpanFrom(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMilliseconds(double ms) {
    return SpanFrom(ms, TicksPerMillisecond);
}

DateTime::DateTime(int64_t ticks) : ticks_(ticks) {
    if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("date and time out of range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    std::optional<DateTime> dt = FromParts(year, month, day, hour, minute, second, millisecond);
    if (!dt) throw std::out_of_range("no such date and time");
    ticks_ = dt->ticks_;
}

std::optional<DateTime> DateTime::FromTicks(int64_t ticks) {
    // Checked here first, so the throwing constructor below never throws for this caller.
    if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The month is tested before DaysInMonth is called, and the day is checked against that
    // month's real length, so February 29 passes only in leap years.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    // For 2024-03-01 this is 738885 + 60 + 0 = 738945 whole days.
    int64_t days = DaysBeforeYear(year) + kCumulativeDays[IsLeapYear(year) ? 1 : 0][month - 1] + (day - 1);
    int64_t ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                    minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                    millisecond * TimeSpan::TicksPerMillisecond;
    return DateTime(ticks);
}

bool DateTime::IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const int* cum = kCumulativeDays[IsLeapYear(year) ? 1 : 0];
    return cum[month] - cum[month - 1];
}

DateTime DateTime::FromTimeT(std::time_t t, int64_t extraTicks) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second reads as the last second of its minute.
    return DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    std::min(tm.tm_sec, 59))
        .AddTicks(extraTicks);
}

std::optional<std::time_t> DateTime::ToTimeT() const {
    std::tm tm{};
    tm.tm_year = Year() - 1900;
    tm.tm_mon = Month() - 1;
    tm.tm_mday = Day();
    tm.tm_hour = Hour();
    tm.tm_min = Minute();
    tm.tm_sec = Second();
    // Fractions of a second are lost here, since time_t as used below counts whole seconds.
    tm.tm_isdst = -1;  // let the zone rules decide
    std::time_t t = std::mktime(&tm);
    // mktime reports failure as -1, but -1 is also the valid second just before the 1970 epoch,
    // which local time can place in either 1969 or 1970. Only in other years does it surely mean
    // failure.
    if (t == static_cast<std::time_t>(-1) && !(Year() == 1969 || Year() == 1970)) return std::nullopt;
    return t;
}

// Year, Month, Day and DayOfYear each redo the full conversion; nothing is cached.
int DateTime::Year() const {
    return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).day;
}
int DateTime::DayOfYear() const {
    return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).dayOfYear + 1;
}
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const {
    return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Add(TimeSpan span) const {
    return AddTicks(span.Ticks());
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Compares against the room left instead of adding first, so the sum cannot overflow int64_t.
    if ((ticks > 0 && ticks > MaxTicks - ticks_) || (ticks < 0 && ticks < -ticks_))
        throw std::out_of_range("date and time out of range");
    return DateTime(ticks_ + ticks);
}

DateTime DateTime::AddMonths(int months) const {
    Civil c = CivilFromDays(ticks_ / TimeSpan::TicksPerDay);
    // Counts months from a notional year 0, so 12 is January of year 1 and 9999 * 12 + 11 is
    // December 9999. January 31, 2024 plus one month gives 24289, which splits into year 2024,
    // month 2, and the day drops to 29.
    int64_t total = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    if (total < 12 || total > 9999LL * 12 + 11) throw std::out_of_range("date and time out of range");
    int year = static_cast<int>(total / 12);
    int month = static_cast<int>(total % 12) + 1;
    int day = std::min(c.day, DaysInMonth(year, month));
    return DateTime(year, month, day).Add(TimeOfDay());
}

std::string DateTime::ToString() const {
    int h = Hour();
    // Hours 0 and 12 both show as 12, told apart by AM and PM.
    int h12 = h % 12 == 0 ? 12 : h % 12;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", Month(), Day(), Year(), h12, Minute(),
                  Second(), h < 12 ? "AM" : "PM");
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Cursor c{Trim(text)};
    std::optional<int> month = c.Number(1, 2);
    // ISO text fails here: "2026-12-27" reads as 20 followed by '2', not a slash. ParseIso then
    // starts over from the whole text. Once a month and slash have matched, there is no fallback.
    if (!month || !c.Eat('/')) return ParseIso(text);
    std::optional<int> day = c.Number(1, 2);
    if (!day || !c.Eat('/')) return std::nullopt;
    std::optional<int> year = c.Number(4, 4);
    if (!year) return std::nullopt;
    c.SkipSpaces();
    if (c.AtEnd()) return Build(*year, *month, *day, 0, 0, 0, 0);

    std::optional<int> hour = c.Number(1, 2);
    if (!hour || !c.Eat(':')) return std::nullopt;
    std::optional<int> minute = c.Number(2, 2);
    if (!minute) return std::nullopt;
    int second = 0;
    int64_t fraction = 0;
    if (c.Eat(':')) {
        std::optional<int> s = c.Number(2, 2);
        if (!s) return std::nullopt;
        second = *s;
        if (c.Eat('.')) {
            std::optional<int64_t> f = c.FractionTicks();
            if (!f) return std::nullopt;
            fraction = *f;
        }
    }
    c.SkipSpaces();
    if (!c.AtEnd()) {
        // Exactly two characters must remain. The length test comes first, so the index after it
        // stays in bounds.
        if (c.s.size() - c.i != 2 || Lower(c.s[c.i + 1]) != 'm') return std::nullopt;
        char ap = Lower(c.s[c.i]);
        // A marker limits the hour to 1-12, then 12 AM becomes 0 and 12 PM stays 12. Without one,
        // Build rejects hours above 23.
        if ((ap != 'a' && ap != 'p') || *hour < 1 || *hour > 12) return std::nullopt;
        *hour = *hour % 12 + (ap == 'p' ? 12 : 0);
    }
    return Build(*year, *month, *day, *hour, *minute, second, fraction);
}

std::string DateTime::ToIsoWithOffset() const {
    long offset = 0;  // seconds east of UTC
    if (const std::optional<std::time_t> t = ToTimeT()) {
        std::tm tm{};
        if (localtime_r(&*t, &tm)) offset = tm.tm_gmtoff;
    }
    // Real zones lie within a day of UTC.
    const int minutes = static_cast<int>(std::min(std::labs(offset), 86399L) / 60);
    char buf[16];
    // The sign is printed apart from the magnitude, so -12600 seconds gives "-03:30" and offsets
    // under an hour keep their minus.
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return ToIso() + buf;
}

std::string DateTime::ToIso() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", Year(), Month(), Day(), Hour(),
                  Minute(), Second(), static_cast<long long>(ticks_ % TimeSpan::TicksPerSecond));
    return buf;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    Cursor c{Trim(text)};
    std::optional<int> year = c.Number(4, 4);
    if (!year || !c.Eat('-')) return std::nullopt;
    std::optional<int> month = c.Number(2, 2);
    if (!month || !c.Eat('-')) return std::nullopt;
    std::optional<int> day = c.Number(2, 2);
    if (!day) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    // A zone suffix is accepted only after a time; following a bare date it fails the end check
    // below.
    if (c.Eat('T') || c.Eat(' ')) {
        std::optional<int> h = c.Number(2, 2);
        if (!h || !c.Eat(':')) return std::nullopt;
        std::optional<int> mi = c.Number(2, 2);
        if (!mi) return std::nullopt;
        hour = *h;
        minute = *mi;
        if (c.Eat(':')) {
            std::optional<int> s = c.Number(2, 2);
            if (!s) return std::nullopt;
            second = *s;
            if (c.Eat('.') || c.Eat(',')) {
                std::optional<int64_t> f = c.FractionTicks();
                if (!f) return std::nullopt;
                fraction = *f;
            }
        }
        if (c.Eat('Z')) {
        } else if (c.Peek() == '+' || c.Peek() == '-') {
            ++c.i;
            std::optional<int> oh = c.Number(2, 2);
            if (!oh || *oh > 23) return std::nullopt;
            // Minutes are optional and so is the colon: "+02", "+0200" and "+02:00" all pass. The
            // values are checked but never applied.
            if (!c.AtEnd()) {
                c.Eat(':');
                std::optional<int> om = c.Number(2, 2);
                if (!om || *om > 59) return std::nullopt;
            }
        }
    }
    if (!c.AtEnd()) return std::nullopt;
    return Build(*year, *month, *day, hour, minute, second, fraction);
}

DateTime WallClock::Now() {
    {
        // The lock covers both the flag and the copy of the time, and is released before the
        // system clock is read.
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_clockFixed) return g_clockAt;
    }
    return SystemNow();
}

void WallClock::SetFixed(DateTime at) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clockFixed = true;
    g_clockAt = at;
}

void WallClock::Advance(double seconds) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    // Infinity and NaN are ignored, as they have no tick count to convert to.
    if (!g_clockFixed || !std::isfinite(seconds)) return;
    // Clamp before converting so that no amount of seconds can overflow the tick count.
    const double limit = static_cast<double>(DateTime::MaxTicks);
    double ticks =
        std::clamp(std::round(seconds * static_cast<double>(TimeSpan::TicksPerSecond)), -limit, limit);
    // Both terms are at most about 3.16e18 in size, so the sum fits in int64_t before it is
    // clamped.
    int64_t target = g_clockAt.Ticks() + static_cast<int64_t>(ticks);
    g_clockAt = DateTime(std::clamp<int64_t>(target, 0, DateTime::MaxTicks));
}

void WallClock::UseSystem() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    // The old fixed time stays stored but unread, since SetFixed overwrites it when it sets the
    // flag again.
    g_clockFixed = false;
}

bool WallClock::IsFixed() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_clockFixed;
}

}  // namespace engine
