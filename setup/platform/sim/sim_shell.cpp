// Programs started with their arguments apart, shell notices and manifests on the
// simulated machine.
#include <algorithm>

#include "setup/platform/ansi_text.h"
#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::platform::sim {

// A missing program file, or a folder that is given but missing, returns a default ProgramStart;
// otherwise the call is recorded as "program|arguments|folder" and the outcome comes from the
// machine description.
ProgramStart SimPlatform::startProgram(const std::string& program, const std::string& arguments,
                                       const std::string& folder, bool wait) {
  ProgramStart r;
  if (!fileExists(program) || (!folder.empty() && !folderExists(folder))) return r;
  programsStarted_.push_back(program + "|" + arguments + "|" + folder);
  // Lookups use the uppercase long path, so a short name or different case finds the same entry in
  // unwatchablePrograms and exitCodes.
  const std::string key = upperAnsi(longPath(program).value_or(program));
  if (!wait) {
    r.outcome = ProgramStart::Outcome::Started;
    return r;
  }
  const auto& unwatchable = machine_.unwatchablePrograms;
  if (std::find(unwatchable.begin(), unwatchable.end(), key) != unwatchable.end()) {
    r.outcome = ProgramStart::Outcome::WaitFailed;
    return r;
  }
  // A program not listed in exitCodes ends with code 0.
  r.outcome = ProgramStart::Outcome::Ended;
  const auto code = machine_.exitCodes.find(key);
  r.exitCode = code == machine_.exitCodes.end() ? 0u : code->second;
  return r;
}

std::optional<std::string> SimPlatform::manifestResource(const std::string& program) {
  if (!fileExists(program)) return std::nullopt;
  // The manifest is found under the same uppercase long-path key that startProgram uses.
  const auto it = machine_.manifests.find(upperAnsi(longPath(program).value_or(program)));
  if (it == machine_.manifests.end()) return std::nullopt;
  return it->second;
}

}  // namespace shelvix::setup::platform::sim
