// Timing and output helpers of the benchmark: a steady-clock stopwatch and the
// "name<TAB>value<TAB>unit" figure lines (notes start with "#").
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace shelvix::bench {

class Stopwatch {
 public:
  void start() { begin_ = std::chrono::steady_clock::now(); }
  // Seconds since start().
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count(); }

 private:
  std::chrono::steady_clock::time_point begin_ = std::chrono::steady_clock::now();
};

inline void emit(const std::string& name, double value, const char* unit, int decimals = 1) {
  std::printf("%s\t%.*f\t%s\n", name.c_str(), decimals, value, unit);
  std::fflush(stdout);
}

inline void note(const std::string& text) {
  std::printf("# %s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace shelvix::bench
