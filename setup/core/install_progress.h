// How an installation tells its window how far it got. The install sequence and
// the copy step advance it at fixed points; the window draws the bar and lets
// messages run, so Cancel and the close box are heard while files are copied.
#pragma once

namespace shelvix::setup {

class InstallProgress {
 public:
  virtual ~InstallProgress() = default;
  virtual void advance() = 0;
  virtual void reset() = 0;
};

// The drawn bar's value: 0 to 100 in steps of 5, sweeping back and forth when it
// is advanced more often than twenty times, so a long copy still shows movement.
struct ProgressSweep {
  int value = 0;
  int step = 5;
  void advance() {
    value += step;
    if (value >= 100) {
      value = 100;
      step = -5;
    } else if (value <= 0) {
      value = 0;
      step = 5;
    }
  }
  void reset() {
    value = 0;
    step = 5;
  }
};

}  // namespace shelvix::setup
