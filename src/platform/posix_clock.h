#pragma once
#include "base/ports.h"

namespace korvane {

// The system's local date and time of day.
class PosixClock : public ClockPort {
 public:
  CalendarDate today() override;
  double seconds_since_midnight() override;
  void sleep(double seconds) override;
};

}  // namespace korvane
