// The simulated machine's environment and sounds: sounds only leave a record of
// what was played, so tests can see which file start-up chose and how.
#include "setup/platform/ansi_text.h"
#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::platform::sim {

std::string SimPlatform::environmentVariable(const std::string& name) {
  const auto it = machine_.environment.find(upperAnsi(name));
  return it == machine_.environment.end() ? std::string() : it->second;
}

bool SimPlatform::playWave(const std::string& path, bool loop) {
  if (!fileExists(path)) return false;
  sounds_.push_back("wave|" + path + (loop ? "|loop" : ""));
  return true;
}

bool SimPlatform::mediaCommand(const std::string& command) {
  sounds_.push_back("mci|" + command);
  return true;
}

void SimPlatform::stopSound() {
  sounds_.push_back("stop");
}

}  // namespace shelvix::setup::platform::sim
