#pragma once
// The clock of the virtual PC: microseconds since the program started, on top of a
// time of day and a date at the start. In virtual time the machine moves it; in real
// time it follows the machine's steady clock.
#include <cstdint>
#include <string>

namespace gamepack {

struct CivilDate {
    int year = 1990, month = 1, day = 1;
    bool operator==(const CivilDate&) const = default;
};

class Clock {
  public:
    static constexpr int64_t kDayUs = 86'400'000'000;

    Clock(bool virtual_time, int64_t start_of_day_us, CivilDate start_date);
    bool virtual_time() const { return virtual_; }

    int64_t now_us() const;          // since the program started
    void advance_to(int64_t t_us);   // virtual time only; never goes back
    void set_virtual(int64_t t_us);  // virtual time only: the time a replay reads
    // A virtual clock (a save's replay) goes on in real time from where it stands.
    void continue_in_real_time();
    // While standing still the clock reads the time it stopped at (the pack's menu
    // pauses the program); it then goes on from there.
    void stand_still(bool still);
    bool standing_still() const { return still_; }

    // Seconds since midnight with hundredths (truncated), as the timer reads.
    double timer() const { return timer_at(now_us()); }
    std::string date_text() const { return date_text_at(now_us()); }  // MM-DD-YYYY
    std::string time_text() const { return time_text_at(now_us()); }  // HH:MM:SS
    CivilDate date() const { return date_at(now_us()); }
    // The same at `now` microseconds since the program started.
    double timer_at(int64_t now) const;
    std::string date_text_at(int64_t now) const;
    std::string time_text_at(int64_t now) const;
    CivilDate date_at(int64_t now) const;

    int64_t start_of_day_us() const { return start_of_day_us_; }
    CivilDate start_date() const { return start_date_; }

    // The local time of day and date now, from the operating system.
    static void local_now(int64_t& time_of_day_us, CivilDate& date);

  private:
    int64_t day_us_at(int64_t now) const;
    bool virtual_;
    int64_t start_of_day_us_;
    CivilDate start_date_;
    int64_t virtual_now_us_ = 0;
    int64_t real_start_ns_ = 0;
    bool still_ = false;
    int64_t still_at_ns_ = 0;  // real time: when it stopped
};

// Microseconds of the operating system's steady clock, from an arbitrary origin.
int64_t steady_now_us();

// Days since 1 January 1970 and back.
int64_t days_from_civil(CivilDate d);
CivilDate civil_from_days(int64_t days);

}  // namespace gamepack
