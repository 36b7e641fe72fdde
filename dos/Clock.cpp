#include "dos/Clock.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace nubis::dos {

namespace {

constexpr std::uint64_t kHundredthsPerDay = 24ull * 60 * 60 * 100;

// The local date and time of the current second. Working out the local time from the
// seconds since 1970 takes the time zone's rules and costs some hundred times what
// reading the clock does, and the run asks for the time of day for every cloud group; so
// it is worked out once for each second and kept (a zone's offset changes only on a
// second's boundary). One cache for each thread.
// The clock read: the kernel's coarse clock, which is read without asking the hardware
// and is some ten times cheaper, when it steps at least every hundredth of a second (the
// finest a DOS time tells); the run reads the time of day several times for each report
// it writes. Else the exact clock.
clockid_t TimeOfDayClock() {
  timespec step{};
  if (clock_getres(CLOCK_REALTIME_COARSE, &step) == 0 && step.tv_sec == 0 &&
      step.tv_nsec <= 10'000'000) {
    return CLOCK_REALTIME_COARSE;
  }
  return CLOCK_REALTIME;
}

std::tm LocalNow(timespec& now) {
  static const clockid_t clock = TimeOfDayClock();
  clock_gettime(clock, &now);
  thread_local time_t cachedSecond = -1;
  thread_local std::tm cachedLocal{};
  if (now.tv_sec != cachedSecond) {
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    cachedLocal = local;
    cachedSecond = now.tv_sec;
  }
  return cachedLocal;
}

}  // namespace

Date SystemClock::GetDate() {
  timespec now;
  const std::tm local = LocalNow(now);
  Date date;
  date.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  date.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  date.day = static_cast<std::uint16_t>(local.tm_mday);
  date.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
  return date;
}

TimeOfDay SystemClock::GetTime() {
  timespec now;
  const std::tm local = LocalNow(now);
  TimeOfDay time;
  time.hour = static_cast<std::uint16_t>(local.tm_hour);
  time.minute = static_cast<std::uint16_t>(local.tm_min);
  // A leap second would read 60, which no DOS clock ever showed.
  time.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time.hundredths = static_cast<std::uint16_t>(now.tv_nsec / 10'000'000);
  return time;
}

void SystemClock::Delay(unsigned milliseconds) {
  timespec wanted{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1'000'000L};
  timespec remaining{};
  while (nanosleep(&wanted, &remaining) != 0 && errno == EINTR) wanted = remaining;
}

void SystemClock::Beep(unsigned, unsigned) {
  // A terminal cannot play a given tone; its bell is the nearest thing. Into a file or
  // a pipe the bell would only be a stray byte in someone's output.
  if (isatty(STDERR_FILENO)) {
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, "\a", 1);
  }
}

TimeOfDay FixedClock::GetTime() {
  const TimeOfDay now = time_;
  std::uint64_t total =
      ((std::uint64_t{time_.hour} * 60 + time_.minute) * 60 + time_.second) * 100 +
      time_.hundredths + step_;
  total %= kHundredthsPerDay;
  time_.hundredths = static_cast<std::uint16_t>(total % 100);
  total /= 100;
  time_.second = static_cast<std::uint16_t>(total % 60);
  total /= 60;
  time_.minute = static_cast<std::uint16_t>(total % 60);
  time_.hour = static_cast<std::uint16_t>(total / 60);
  return now;
}

}  // namespace nubis::dos
