/*
 * Answers date and time-of-day queries from the system's wall clock in local time, and pauses the
 * calling thread.
 */
#include "platform/posix_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace korvane {

CalendarDate PosixClock::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm holds years since 1900 and months from 0: 124, 2, 5 becomes 2024, 3, 5.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double PosixClock::seconds_since_midnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  // Wall-clock reading, so 01:02:03.5 gives 3723.5, and it drops back at midnight.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

void PosixClock::sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace korvane
