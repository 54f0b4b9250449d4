#pragma once
// A clock that stands still except when the program sleeps or waits for a key
// (the scripted keyboard moves it on): delays return at once and advance it.
// Time counts from midnight of the start date, so the date rolls over at
// midnight.
#include "base/ports.h"

namespace korvane::testing {

class VirtualClock : public ClockPort {
 public:
  explicit VirtualClock(CalendarDate date = {1990, 3, 5}, double start_seconds = 10 * 3600);

  CalendarDate today() override;
  double seconds_since_midnight() override;
  void sleep(double seconds) override;

  // Seconds since midnight of the start date.
  double now() const { return now_; }
  // Moves the clock on to `t`; never back.
  void advance_to(double t);

 private:
  long start_day_;
  double now_;
};

}  // namespace korvane::testing
