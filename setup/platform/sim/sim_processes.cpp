// The simulated machine's answers to a request to close: a program asked to close
// ends at once unless the machine lists it as one with no window to take the
// request. No time passes; the waits are only added up so tests can see them.
#include <algorithm>

#include "setup/platform/ansi_text.h"
#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::platform::sim {

bool SimPlatform::askProcessToClose(std::uint32_t id) {
  const auto it = std::find_if(processes_.begin(), processes_.end(), [&](const auto& p) { return p.id == id; });
  if (it == processes_.end()) return false;
  closeRequests_.push_back(id);
  const auto& ignoring = machine_.programsIgnoringClose;
  if (std::find(ignoring.begin(), ignoring.end(), upperAnsi(it->path)) != ignoring.end()) return false;
  processes_.erase(it);
  saveProcesses();
  return true;
}

bool SimPlatform::waitForProcessEnd(std::uint32_t id, int milliseconds) {
  const bool running = std::any_of(processes_.begin(), processes_.end(), [&](const auto& p) { return p.id == id; });
  if (running) waited_ += milliseconds;
  return !running;
}

void SimPlatform::pause(int milliseconds) {
  waited_ += milliseconds;
}

}  // namespace shelvix::setup::platform::sim
