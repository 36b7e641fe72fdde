#pragma once
// The computer's date and time of day, a pause and a beep, behind one interface so that
// tests can fix them.

#include <cstdint>

namespace nubis::dos {

struct Date {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t dayOfWeek = 0;  // 0 Sunday
};

struct TimeOfDay {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date GetDate() = 0;
  virtual TimeOfDay GetTime() = 0;
  virtual void Delay(unsigned milliseconds) = 0;
  virtual void Beep(unsigned frequency, unsigned milliseconds) = 0;
};

// The host's local date and time, a real pause, and a terminal bell for a beep.
class SystemClock : public Clock {
 public:
  Date GetDate() override;
  TimeOfDay GetTime() override;
  void Delay(unsigned milliseconds) override;
  void Beep(unsigned frequency, unsigned milliseconds) override;
};

// A clock that stands still unless told otherwise, and never pauses: for tests and for
// reproducible runs. Each GetTime can advance it by a step of hundredths.
class FixedClock : public Clock {
 public:
  FixedClock(Date date, TimeOfDay time, unsigned stepHundredths = 0)
      : date_(date), time_(time), step_(stepHundredths) {}
  Date GetDate() override { return date_; }
  TimeOfDay GetTime() override;
  void Delay(unsigned milliseconds) override { delayed_ += milliseconds; }
  void Beep(unsigned, unsigned) override { ++beeps_; }

  unsigned delayed() const { return delayed_; }
  unsigned beeps() const { return beeps_; }

 private:
  Date date_;
  TimeOfDay time_;
  unsigned step_;
  unsigned delayed_ = 0;
  unsigned beeps_ = 0;
};

}  // namespace nubis::dos
