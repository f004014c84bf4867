// The error-report file, the silent result file and the common exit.
#include "setup/core/startup_exit.h"

#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// Adds one backslash only when needed: "C:\Temp" and "C:\Temp\" both give "C:\Temp\name", and an
// empty folder gives "name" alone.
std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

}  // namespace

std::string errorReportPath(const std::string& tempFolder) {
  return inFolder(tempFolder, kErrorReportFileName);
}

bool writeErrorReport(platform::Platform& p, const std::string& tempFolder, const std::string& reason) {
  // The platform's write result is returned; the reason gets a CRLF line ending.
  return p.writeFile(errorReportPath(tempFolder), reason + "\r\n");
}

bool writeSilentResult(platform::Platform& p, const std::string& programFolder, const SetupSettings& s) {
  // Normal runs and non-patch silent runs write nothing and report success; a declared patch gives
  // PATCH even though its working type is also Patch.
  if (s.runMode == RunMode::Normal) return true;
  std::string kind;
  if (equalsNoCase(s.declaredType, "Patch"))
    kind = "PATCH";
  else if (equalsNoCase(s.workingType, "Patch"))
    kind = "UPGRADE";
  else
    return true;
  // A reboot value of 1 gives "1", any other value "0", e.g. "UPGRADE\r\n0\r\n".
  return p.writeFile(inFolder(programFolder, kSilentResultFileName),
                     kind + "\r\n" + (s.reboot == 1 ? "1" : "0") + "\r\n");
}

void StartupNotices::show(const Notice& notice) {
  // The trace sees each notice first, whatever the mode.
  if (trace_) trace_->show(notice);
  if (mode_ != RunMode::VerySilent) {
    screen_.show(notice);
    return;
  }
  // Nobody watches a very silent run: whoever started it reads the reason here.
  if (notice.endsSetup || !notice.reportText.empty()) {
    reported_ = notice.reportText.empty() ? notice.text : notice.reportText;
    writeErrorReport(p_, temp_.empty() ? p_.tempPath() : temp_, reported_);
  }
}

ExitCode commonExit(platform::Platform& p, const std::string& tempFolder, const std::string& uninstallerName,
                    ExitCode code) {
  // Each file is deleted only when present, and delete failures are ignored.
  for (const char* name : {"QMXTICA5.GIF", "QMXAnimSupport.exe", "QMXIU.EXE", "QMXTEMP.GIF"}) {
    const std::string path = inFolder(tempFolder, name);
    if (p.fileExists(path)) p.deleteFile(path);
  }
  if (!uninstallerName.empty()) {
    const std::string path = inFolder(tempFolder, uninstallerName);
    if (p.fileExists(path)) p.deleteFile(path);
  }
  p.stopSound();
  // Released whether or not start-up managed to hold it.
  p.releaseMutex(kMsiMutexName);
  return code;
}

}  // namespace shelvix::setup
