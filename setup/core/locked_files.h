// Files the copy step cannot simply copy: files in use are copied beside their
// target as qmxprocrenN.dat and moved over it at the next restart; files for the
// system folder are replaced only by newer versions, backed up first and
// self-registered. Also the version compare that Parts of the setup share.
#pragma once

#include <optional>
#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

// "major.minor.revision.build" of a file's fixed version; nothing for a file
// without version information (it has no version, which is not 0.0.0.0).
std::optional<std::string> fileVersionText(platform::Platform& p, const std::string& path);

// -1 equal, 1 the source is newer, 0 the source is older. With a log the two
// compared numbers are written to it.
int versionCompare(const std::string& source, const std::string& target, LogWriter* log);

// Copies `source` into the program folder as qmxprocren<k>.dat and schedules it to
// replace `target` at the next restart; a system file is also listed in
// QMXregisf.dat and registered after the restart through the uninstaller.
bool replaceAtRestart(InstallRun& run, int k, const std::string& source, const std::string& target, bool systemFile,
                      bool file64);

enum class SystemFileOutcome { Done, Locked, Failed };
// The install line whose target is the system folder (after the redirection
// rules); Locked when the existing file is in use (the caller schedules it).
SystemFileOutcome installSystemFile(InstallRun& run, const std::string& source, const std::string& target, bool file64,
                                    InstallError* error);

}  // namespace shelvix::setup
