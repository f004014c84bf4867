// How the setup ends and what it leaves for whoever started it: the error-report
// file of the very silent mode, the silent result file of a patch or upgrade, and
// the common exit every ending goes through.
#pragma once

#include <string>

#include "setup/core/exit_codes.h"
#include "setup/core/notices.h"
#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

inline constexpr const char* kErrorReportFileName = "qmxreturnerror.dat";
inline constexpr const char* kSilentResultFileName = "qmxrebtemp.dat";
inline constexpr const char* kMsiMutexName = "_MSIExecute";

// <temp>\qmxreturnerror.dat (the temp folder with or without its trailing "\").
std::string errorReportPath(const std::string& tempFolder);

// One line: the reason, replacing what an earlier run left.
bool writeErrorReport(platform::Platform& p, const std::string& tempFolder, const std::string& reason);

// <program folder>\qmxrebtemp.dat at the end of a silent patch or upgrade: PATCH
// for a declared patch, UPGRADE for an upgrade that became one; then 1 when the
// file asks for a restart, else 0. Nothing for other runs.
bool writeSilentResult(platform::Platform& p, const std::string& programFolder, const SetupSettings& settings);

// Shows start-up's notices: each one through `screen` unless the run is very
// silent; there an ending notice (and one with a report text of its own) goes to
// the error-report file instead, and nothing shows. The run mode is known only
// after the first reading and is set then.
class StartupNotices final : public UserNotices {
 public:
  StartupNotices(platform::Platform& p, UserNotices& screen) : p_(p), screen_(screen) {}
  void setRunMode(RunMode mode) { mode_ = mode; }
  void setTempFolder(const std::string& temp) { temp_ = temp; }
  // Sees every notice, shown or not (a test build's report); null: none.
  void setTrace(UserNotices* trace) { trace_ = trace; }
  RunMode runMode() const { return mode_; }
  void show(const Notice& notice) override;
  // What the error-report file was last given; empty when nothing.
  const std::string& reported() const { return reported_; }

 private:
  platform::Platform& p_;
  UserNotices& screen_;
  RunMode mode_ = RunMode::Normal;
  std::string temp_;
  std::string reported_;
  UserNotices* trace_ = nullptr;
};

// The common exit's clean-up: the helper files start-up may have left in the temp
// folder (each ignoring errors), the sound, the Windows Installer lock. Returns
// `code`, which the program then ends with.
ExitCode commonExit(platform::Platform& p, const std::string& tempFolder, const std::string& uninstallerName,
                    ExitCode code);

}  // namespace shelvix::setup
