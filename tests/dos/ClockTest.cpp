#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "dos/Clock.h"
#include "tests/support/TempDir.h"

namespace nubis::dos {
namespace {

TEST(FixedClockTest, StepsAndCarriesThroughTheDay) {
  struct Case {
    TimeOfDay start;
    unsigned step;
    TimeOfDay next;
  };
  const Case cases[] = {
      {{12, 0, 0, 0}, 0, {12, 0, 0, 0}},       {{12, 0, 0, 0}, 1, {12, 0, 0, 1}},
      {{10, 59, 59, 50}, 150, {11, 0, 1, 0}},  {{23, 59, 59, 99}, 1, {0, 0, 0, 0}},
      {{23, 30, 0, 0}, 360000, {0, 30, 0, 0}}, {{0, 0, 0, 0}, 8640005, {0, 0, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.start.hour << ":" << c.start.minute << ":" << c.start.second << "."
                 << c.start.hundredths << " + " << c.step);
    FixedClock clock({1998, 6, 12, 5}, c.start, c.step);
    const TimeOfDay first = clock.GetTime();
    const TimeOfDay second = clock.GetTime();
    EXPECT_EQ(c.start.hour, first.hour);
    EXPECT_EQ(c.start.minute, first.minute);
    EXPECT_EQ(c.start.second, first.second);
    EXPECT_EQ(c.start.hundredths, first.hundredths);
    EXPECT_EQ(c.next.hour, second.hour);
    EXPECT_EQ(c.next.minute, second.minute);
    EXPECT_EQ(c.next.second, second.second);
    EXPECT_EQ(c.next.hundredths, second.hundredths);
  }
}

TEST(FixedClockTest, RecordsPausesAndBeepsWithoutTakingTime) {
  FixedClock clock({1998, 6, 12, 5}, {8, 15, 0, 0});
  clock.Delay(500);
  clock.Delay(250);
  clock.Beep(1000, 100);
  EXPECT_EQ(750u, clock.delayed());
  EXPECT_EQ(1u, clock.beeps());
  EXPECT_EQ(1998, clock.GetDate().year);
  EXPECT_EQ(8, clock.GetTime().hour);
}

TEST(SystemClockTest, GivesADosDateAndTime) {
  SystemClock clock;
  const Date date = clock.GetDate();
  EXPECT_GE(date.year, 1980);
  EXPECT_GE(date.month, 1);
  EXPECT_LE(date.month, 12);
  EXPECT_GE(date.day, 1);
  EXPECT_LE(date.day, 31);
  EXPECT_LE(date.dayOfWeek, 6);
  const TimeOfDay time = clock.GetTime();
  EXPECT_LE(time.hour, 23);
  EXPECT_LE(time.minute, 59);
  EXPECT_LE(time.second, 59);
  EXPECT_LE(time.hundredths, 99);
}

// The local time is worked out once a second and kept: each reading must still be the
// host's local time of that moment, also after the second has turned. The program reads
// the kernel's coarse clock, which lags the exact one by less than a hundredth of a
// second; the host's time is read from the same clock here.
TEST(SystemClockTest, FollowsTheHostClockAcrossSeconds) {
  SystemClock clock;
  timespec step{};
  ASSERT_EQ(0, clock_getres(CLOCK_REALTIME_COARSE, &step));
  const clockid_t host = step.tv_sec == 0 && step.tv_nsec <= 10'000'000 ? CLOCK_REALTIME_COARSE
                                                                          : CLOCK_REALTIME;
  const auto hostSecondsOfDay = [host] {
    timespec now{};
    clock_gettime(host, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return (local.tm_hour * 60 + local.tm_min) * 60 + (local.tm_sec > 59 ? 59 : local.tm_sec);
  };
  const auto secondsOfDay = [](const TimeOfDay& t) {
    return (t.hour * 60 + t.minute) * 60 + t.second;
  };
  const TimeOfDay first = clock.GetTime();
  // Readings until the second turns twice (at most about three seconds): every one of
  // them lies between the host's time just before it and just after it.
  int turns = 0;
  int last = secondsOfDay(first);
  for (int k = 0; turns < 2 && k < 3'000'000; ++k) {
    const int before = hostSecondsOfDay();
    const int now = secondsOfDay(clock.GetTime());
    const int after = hostSecondsOfDay();
    if (after >= before) {  // not across midnight
      ASSERT_GE(now, before);
      ASSERT_LE(now, after);
    }
    if (now != last) ++turns;
    last = now;
    if (k % 1000 == 999) usleep(1000);
  }
  EXPECT_EQ(2, turns);
}

TEST(SystemClockTest, BeepLeavesRedirectedOutputAlone) {
  testing::TempDir dir;
  const std::string capture = dir.Host("stderr.txt");
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_GE(dup2(fd, STDERR_FILENO), 0);
  close(fd);
  SystemClock().Beep(1000, 100);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ("", testing::TempDir::ReadHostFile(capture));
}

}  // namespace
}  // namespace nubis::dos
