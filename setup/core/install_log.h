// The installation log: one plain-text file per install, ANSI text with CR LF
// lines, kept open while the install runs. Every install step writes through
// LogWriter; a write error is not reported here (the step that wrote goes on, as
// a log is for support and must not stop an install). The file's place is chosen
// once, from a list of folders tried in order, and remembered for keep or remove.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

// What every install step writes its lines to.
class LogWriter {
 public:
  virtual ~LogWriter() = default;
  // One line as given, CR LF added.
  virtual void line(const std::string& text) = 0;
  // A step line: the current date and time, then the text (which begins " - ").
  virtual void dated(const std::string& text) = 0;
  void empty() { line(""); }
  // The failure banner: error number and description of the error being handled.
  void failureBanner(int number, const std::string& description);
};

// What the header reports, gathered by the caller from the settings and the machine.
struct LogHeaderFacts {
  std::string programName;
  std::string versionText;  // with its leading blank
  bool diagnostic = false;  // the switches are /DIAG alone
  std::string switches;
  RunMode runMode = RunMode::Normal;
  std::string now;
  std::string runtimeName;
  std::string runtimeVersion;  // empty: "Unknown"
  std::string declaredType;
  std::string workingType;
  std::string foundVersion;  // of a patched or upgraded installation
  std::string foundFolder;
  std::string guiType;
  int guiVariant = 0;
  std::string leftImage;
  std::string smallImage;
  std::string setupFolder;
  std::string programFolder;
  platform::WindowsVersion windows;
  bool bypassAdminCheck = false;
  bool administrator = false;
  bool wow64 = false;
  bool only64Bit = false;  // the exclusion list holds ALL32BIT
  bool requiresElevatedAdmin = false;
  std::string windowsFolder;
  std::string systemFolder;
  std::string systemFolderWow64;
  std::string programFilesFolder;  // empty: none detected
  bool uninstallSupport = false;
  // Diagnostic block; empty texts read "Unknown".
  int screenWidth = 0;
  int screenHeight = 0;
  std::string proposedDrive;  // drive letter of the proposed folder
  std::string diskTotal;
  std::string diskFree;
  std::string memoryTotal;
  std::string memoryFree;
  int videoBitDepth = -1;         // -1: Unknown
  std::string cpuSpeed;           // "2000 Mhz"; empty: Unknown
  bool softwareMeasured = false;  // without it the four versions read "Unknown"
  std::string dotNetVersion;      // the measures' texts: empty = not installed
  std::string ieVersion;
  std::string flashVersion;             // "-1" registered without a file, "-2" unreadable
  std::string windowsInstallerVersion;  // "-1" unreadable
  // "True/<bytes>" or "False/0": GIF89.DLL and psapi.dll in the system folder,
  // psapi.dll in the setup folder; empty texts read "Unknown".
  std::string gif89InSystem;
  std::string psapiInSystem;
  std::string psapiInSource;
};

// Takes the diagnostic block's measures (screen, colour depth, processor, the
// proposed folder's drive, memory and the software versions) into `facts`.
void measureDiagnostics(platform::Platform& p, const SetupSettings& s, const std::string& systemFolder,
                        LogHeaderFacts& facts);

// The header, line by line, in the order the log has them (the dated "BEGIN
// Program Installation" line already carries its date and time).
std::vector<std::string> logHeaderLines(const LogHeaderFacts& facts);

// "Install Log-" + the cleaned program name + ".txt".
std::string logFileName(const std::string& programName);

class InstallLog final : public LogWriter {
 public:
  explicit InstallLog(platform::Platform& platform) : platform_(platform) {}

  // Removes old logs of this name (temp, setup, program and Windows folders), then
  // opens the file at the first folder of: the temp folder when the setup folder
  // lies inside it else the setup folder, the program folder, the temp folder, the
  // Windows folder. False when none works. Folders are given without trailing "\".
  bool create(const std::string& programName, const std::string& setupFolder, const std::string& programFolder,
              const std::string& tempFolder, const std::string& windowsFolder);
  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  void line(const std::string& text) override;
  void dated(const std::string& text) override;

  // Closes the file; a log in the program folder is made read-only.
  void closeAndKeep(const std::string& programFolder);
  // Closes the file, clears its attributes and deletes it (errors ignored).
  void remove();

 private:
  platform::Platform& platform_;
  std::unique_ptr<platform::OutputFile> file_;
  std::string path_;
};

}  // namespace shelvix::setup
