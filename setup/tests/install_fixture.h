// Test support for whole installations on the simulated machine: a package in the
// setup folder, a machine kept in a private folder across the install, the
// uninstall and any restart (each phase a new SimPlatform on the same root, as
// separate programs would see it), and snapshots to compare.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "setup/core/exit_codes.h"
#include "setup/core/notices.h"
#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::testing {

struct PackageFile {
  std::string path;  // Windows path on the machine
  std::string bytes;
  std::vector<std::uint16_t> version;  // empty: no version resource
};

struct InstallOutcomeForTest {
  ExitCode code = ExitCode::Failed;
  bool restartNeeded = false;
  int writes = 0;
  std::vector<Notice> notices;
  std::string log;  // the kept log, when one was kept
  std::vector<Notice> questions;
  std::vector<std::string> started;  // command lines run
  int waitedMilliseconds = 0;
};

// The lines only one of two snapshots has ("- " before, "+ " after); empty when equal.
std::string snapshotDifference(const std::string& before, const std::string& after);

class SimInstallMachine {
 public:
  SimInstallMachine();
  ~SimInstallMachine();

  // The machine description every phase starts from; faults go in here.
  platform::sim::SimMachine machine;
  // Files with version resources (the simulation keeps them per object).
  std::vector<PackageFile> files;
  // The answers the next installs give their questions (Yes once they run out).
  std::vector<bool> answers;
  // Uninstallers that installs run carry out their removal; else they only
  // return the machine's exit code for them.
  bool uninstallersRun = true;

  void put(const PackageFile& file);
  void putDefinition(const std::vector<std::string>& lines);
  std::string snapshot();
  // The snapshot without the files the Parts keep after a failed install: the log
  // and the very silent mode's error report.
  std::string snapshotWithoutKeptFiles();
  InstallOutcomeForTest install(const std::string& folder = {}, const std::string& switches = {});
  int uninstall(const std::string& uninstallFile, const std::string& switches = " /AUTO");
  void restart();
  // Runs `f` on a platform object of the machine as it is now.
  void with(const std::function<void(platform::sim::SimPlatform&)>& f);

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace shelvix::setup::testing
