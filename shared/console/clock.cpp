/*
 * Keeps the program's elapsed time and turns it into a time of day and a date. Elapsed time is
 * either a stored counter (virtual) or the steady clock minus a start point; a pause or a switch
 * to real time moves that start point. The readings add elapsed time to the time of day at the
 * start, and whole days beyond midnight pass through the day-number conversions.
 */
#include "console/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace gamepack {

namespace {
int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

int64_t steady_now_us() {
    return steady_ns() / 1000;
}

// Howard Hinnant's days-from-civil algorithm, proleptic Gregorian calendar.
int64_t days_from_civil(CivilDate d) {
    // Years are counted from March, which puts the leap day last. 1 January 1970 becomes year 1969
    // with mp 10 and doy 306, and the result is 0.
    const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (d.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days, so the last day of a 4- or 400-year span does not spill
    // into the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

Clock::Clock(bool virtual_time, int64_t start_of_day_us, CivilDate start_date)
    : virtual_(virtual_time),
      start_of_day_us_(start_of_day_us),
      start_date_(start_date),
      real_start_ns_(steady_ns()) {}

int64_t Clock::now_us() const {
    if (virtual_) return virtual_now_us_;
    return ((still_ ? still_at_ns_ : steady_ns()) - real_start_ns_) / 1000;
}

void Clock::continue_in_real_time() {
    if (!virtual_) return;
    virtual_ = false;
    // Back-dates the start by the virtual time reached, so now_us() goes on without a jump.
    real_start_ns_ = steady_ns() - virtual_now_us_ * 1000;
    if (still_) still_at_ns_ = steady_ns();
}

void Clock::stand_still(bool still) {
    if (still == still_) return;
    still_ = still;
    // Virtual time needs no stop point: advance_to() does nothing while still_ is set.
    if (virtual_) return;
    // After a 3 s pause the start moves 3 s later, so now_us() resumes where it stopped.
    if (still)
        still_at_ns_ = steady_ns();
    else
        real_start_ns_ += steady_ns() - still_at_ns_;
}

void Clock::advance_to(int64_t t_us) {
    if (virtual_ && !still_ && t_us > virtual_now_us_) virtual_now_us_ = t_us;
}

int64_t Clock::day_us_at(int64_t now) const {
    return (start_of_day_us_ + now) % kDayUs;
}

// Unlike advance_to(), this may go back, and it works while standing still.
void Clock::set_virtual(int64_t t_us) {
    if (virtual_) virtual_now_us_ = t_us;
}

double Clock::timer_at(int64_t now) const {
    const int64_t hundredths = day_us_at(now) / 10'000;
    return static_cast<double>(hundredths) / 100.0;
}

// Starting at 23:00, two hours later makes 25 hours, so one day is added.
CivilDate Clock::date_at(int64_t now) const {
    const int64_t days = (start_of_day_us_ + now) / kDayUs;
    return civil_from_days(days_from_civil(start_date_) + days);
}

std::string Clock::date_text_at(int64_t now) const {
    const CivilDate d = date_at(now);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year % 10000);
    return buf;
}

std::string Clock::time_text_at(int64_t now) const {
    const int64_t s = day_us_at(now) / 1'000'000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return buf;
}

void Clock::local_now(int64_t& time_of_day_us, CivilDate& date) {
    // One reading gives both the seconds and the microseconds, so they belong to the same moment.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const int64_t micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1'000'000;
    time_of_day_us = ((tm.tm_hour * 60LL + tm.tm_min) * 60 + tm.tm_sec) * 1'000'000 + micros;
    date = CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace gamepack
