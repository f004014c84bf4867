// The installation's shared state: notices and the error texts of failed calls.
#include "setup/core/install_run.h"

#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

bool InstallRun::patch() const {
  return equalsNoCase(settings.declaredType, "Patch");
}

bool InstallRun::upgrade() const {
  return equalsNoCase(settings.workingType, "Patch") && !patch();
}

void InstallRun::notify(const std::string& message, const std::string& verySilent, bool endsSetup) {
  if (settings.runMode == RunMode::VerySilent) {
    if (endsSetup || !verySilent.empty()) errorReport = verySilent.empty() ? message : verySilent;
    return;
  }
  if (settings.runMode == RunMode::Silent) return;
  notices->show(Notice{NoticeStyle::NoticeDialog, {}, message, verySilent, endsSetup});
}

// The numbers and texts a Basic runtime gives its file errors, which support
// staff know from the logs of older installs.
InstallError installErrorOf(platform::FileStatus status) {
  switch (status) {
    case platform::FileStatus::NotFound: return {53, "File not found"};
    case platform::FileStatus::InUse:
    case platform::FileStatus::Denied: return {70, "Permission denied"};
    case platform::FileStatus::DiskFull: return {61, "Disk full"};
    default: return {75, "Path/File access error"};
  }
}

}  // namespace shelvix::setup
