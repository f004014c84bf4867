// setup.exe: the Windows installer's start. It locks the DLL search to the system
// folder, finds and reads the definition file QMXset.dat on the real machine,
// shows the messages the reading produced and then a summary of what the file
// says. The exit code tells scripts how it ended (core/exit_codes.h, README).
//
// Unattended runs for tests, in the test build (setup-test.exe) only, never in the
// shipped setup.exe: SHELVIX_SETUP_REPORT names a file (Windows path) that
// receives what the program would show, message boxes are not shown, and the
// summary window closes by itself after SHELVIX_SCREENSHOT (a .bmp) was taken.
#include <windows.h>
// After <windows.h>:
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "setup/app/summary_window.h"
#include "setup/core/command_line.h"
#include "setup/core/definition_report.h"
#include "setup/core/definition_session.h"
#include "setup/core/exit_codes.h"
#include "setup/platform/win32/win32_platform.h"

namespace shelvix::setup::app {

namespace {

constexpr const char* kErrorReportFile = "qmxreturnerror.dat";

#ifdef SHELVIX_SETUP_TEST_HOOKS
std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
#endif

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string withTrailingBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

class Setup {
 public:
  explicit Setup(HINSTANCE instance) : instance_(instance) {
#ifdef SHELVIX_SETUP_TEST_HOOKS
    unattended_.active = !environment("SHELVIX_SETUP_REPORT").empty();
    unattended_.screenshotPath = environment("SHELVIX_SCREENSHOT");
    reportPath_ = environment("SHELVIX_SETUP_REPORT");
#endif
  }

  ExitCode run() {
    // Windows Installer packages must not run beside the setup (Windows 2000 on).
    if (platform_.windowsVersion().major >= 5) platform_.holdMutex(kMsiMutex);
    std::string description;
    if (const auto version = platform_.versionInfo(platform_.programPath())) {
      const auto it = version->strings.find("FileDescription");
      if (it != version->strings.end()) description = it->second;
    }
    title_ = applicationTitle(description, "Setup");

    const SetupCommandLine commandLine =
        parseSetupCommandLine(argumentsOfCommandLine(GetCommandLineA()), folderOf(platform_.programPath()));
    std::string setupFolder = commandLine.setupFolder;
    if (commandLine.namesDefinitionFile) {
      // The named file's folder becomes the current folder ("C:" alone would mean
      // the drive's current folder, so a root keeps its "\"); a relative one is
      // taken from the program's own folder, not from wherever it was started.
      setupFolder = resolveSetupFolder(setupFolder, folderOf(platform_.programPath()));
      SetCurrentDirectoryA(setupFolder.size() == 2 ? (setupFolder + "\\").c_str() : setupFolder.c_str());
    }
    report_ += "title: " + title_ + "\n";
    report_ += "setup folder: " + setupFolder + "\n";
    report_ += "switches: " + commandLine.switches + "\n";

    DefinitionRunInput input;
    input.platform = &platform_;
    input.notices = &notices_;
    input.setupFolder = setupFolder;
    input.switches = commandLine.switches;
    DefinitionRun reading = runDefinitionReadings(input);
    if (!reading.ended && reading.settings.runMode == RunMode::Normal &&
        reading.settings.msgOnStartup.find_first_not_of(' ') != std::string::npos)
      notices_.show(Notice{NoticeStyle::NoticeDialog, {}, reading.settings.msgOnStartup, {}, false});

    presentNotices(reading.settings.runMode);
    if (reading.ended) return finish(ExitCode::Refused);
    if (reading.settings.runMode != RunMode::Normal) {
      // A silent run would install at once, and the install steps are not part of
      // this build: say so rather than end as if it had worked.
      const Notice notBuilt{
          NoticeStyle::NoticeDialog, {}, "Setup Error: This setup cannot install without its windows yet.", {}, true};
      notices_.show(notBuilt);
      presentNotice(notBuilt, reading.settings.runMode);
      return finish(ExitCode::Failed);
    }
    const std::string summary = definitionReportText(reading, notices_.shown);
    report_ += summary;
    std::string failure;
    if (!runSummaryWindow(instance_, title_, reading.settings.name + reading.settings.version + " Setup", summary,
                          unattended_, &failure)) {
      report_ += "window: " + failure + "\n";
      return finish(ExitCode::Failed);
    }
    return finish(ExitCode::Success);
  }

  ~Setup() {
    platform_.releaseMutex(kMsiMutex);
  }

 private:
  static constexpr const char* kMsiMutex = "_MSIExecute";

  void presentNotices(RunMode mode) {
    for (const auto& notice : notices_.shown) presentNotice(notice, mode);
  }

  void presentNotice(const Notice& notice, RunMode mode) {
    report_ += "notice: " + notice.text + "\n";
    if (mode == RunMode::VerySilent) {
      // Nobody watches a very silent run: the reason goes to the error-report file.
      if (notice.endsSetup)
        platform_.writeFile(withTrailingBackslash(platform_.tempPath()) + kErrorReportFile,
                            (notice.reportText.empty() ? notice.text : notice.reportText) + "\r\n");
      return;
    }
    if (unattended_.active) return;
    const std::string& caption = notice.style == NoticeStyle::MessageBox ? notice.title : title_;
    MessageBoxA(nullptr, notice.text.c_str(), caption.c_str(),
                MB_OK | MB_SETFOREGROUND | (notice.endsSetup ? MB_ICONERROR : MB_ICONINFORMATION));
  }

  ExitCode finish(ExitCode code) {
    if (!reportPath_.empty()) {
      report_ += "exit: " + std::to_string(static_cast<int>(code)) + "\n";
      platform_.writeFile(reportPath_, report_);
    }
    return code;
  }

  HINSTANCE instance_;
  platform::win32::Win32Platform platform_;
  RecordedNotices notices_;
  Unattended unattended_;
  std::string reportPath_;
  std::string report_;
  std::string title_;
};

}  // namespace

}  // namespace shelvix::setup::app

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // First of all: libraries load from the system folder only, never from the setup
  // folder (a download folder, where a planted DLL could wait) or the current one.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // comctl32 is no known DLL either: loaded here, after the search is locked, and
  // in version 6 through the manifest's activation context.
  if (HMODULE controls = LoadLibraryExA("comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init =
        reinterpret_cast<Init>(reinterpret_cast<void (*)()>(GetProcAddress(controls, "InitCommonControlsEx")));
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    if (init) init(&classes);
  }
  using shelvix::setup::ExitCode;
  try {
    shelvix::setup::app::Setup setup(instance);
    return static_cast<int>(setup.run());
  } catch (...) {
    return static_cast<int>(ExitCode::Failed);
  }
}
