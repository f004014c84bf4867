// setup.exe: the Windows installer's start. It locks the DLL search to the system
// folder, runs start-up (core/startup.h: the command line, Windows, the definition
// file and its refusals, rights, the proposed folder) with the splash and the
// notices as windows, and then goes where start-up leads: the wizard or the
// classic window (ui/setup_interface.h), the patch window (ui/patch_interface.h),
// or, silent, the installation without windows (core/silent_install.h), or, for
// /DIAG alone, the diagnostic log (core/diagnostic_run.h). Every ending goes
// through the common exit; the exit code tells scripts how it ended
// (core/exit_codes.h, README).
//
// Unattended runs for tests, in the test build (setup-test.exe) only, never in the
// shipped setup.exe: SHELVIX_SETUP_REPORT names a file (Windows path) that
// receives what the program would show, message boxes are not shown, the summary
// window takes the place of the wizard and the classic window (they wait for a
// person) and closes by itself after SHELVIX_SCREENSHOT (a .bmp) was taken, and
// SHELVIX_SPLASH_SCREENSHOT (a .bmp) receives the splash at the end of its fade.
#include <windows.h>
// After <windows.h>:
#include <commctrl.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "setup/app/splash_window.h"
#include "setup/app/summary_window.h"
#include "setup/core/command_line.h"
#include "setup/core/definition_report.h"
#include "setup/core/diagnostic_run.h"
#include "setup/core/exit_codes.h"
#include "setup/core/headless_install.h"
#include "setup/core/installed_version.h"
#include "setup/core/silent_install.h"
#include "setup/core/startup.h"
#include "setup/core/startup_handoff.h"
#include "setup/core/upgrade_start.h"
#include "setup/platform/win32/win32_platform.h"
#include "setup/ui/patch_interface.h"
#include "setup/ui/setup_interface.h"
#include "setup/ui/startup_notice.h"

namespace shelvix::setup::app {

namespace {

#ifdef SHELVIX_SETUP_TEST_HOOKS
std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
#endif

// Notices as the user sees them: the setup's notice dialog in the language chosen
// so far, or a plain message box with its own title.
class ScreenNotices final : public UserNotices {
 public:
  ScreenNotices(HINSTANCE instance, const Unattended& unattended) : instance_(instance), unattended_(unattended) {}
  void show(const Notice& notice) override {
    if (unattended_.active) return;
    ui::showStartupNotice(instance_, notice, language_);
  }
  void speak(const LanguageText& language) { language_ = language; }

 private:
  HINSTANCE instance_;
  const Unattended& unattended_;
  LanguageText language_;
};

// Every notice, shown or not, for the test build's report.
class ReportedNotices final : public UserNotices {
 public:
  explicit ReportedNotices(std::string& report) : report_(report) {}
  void show(const Notice& notice) override {
    report_ += "notice: " + notice.text + "\n";
    shown.push_back(notice);
  }
  std::vector<Notice> shown;

 private:
  std::string& report_;
};

// Notices shown and, for the test build's report, recorded.
class BothNotices final : public UserNotices {
 public:
  BothNotices(UserNotices& screen, UserNotices& trace) : screen_(screen), trace_(trace) {}
  void show(const Notice& notice) override {
    trace_.show(notice);
    screen_.show(notice);
  }

 private:
  UserNotices& screen_;
  UserNotices& trace_;
};

class SplashView final : public StartupView {
 public:
  SplashView(HINSTANCE instance, const std::string& title, const std::string& picturePath, ScreenNotices& notices)
      : instance_(instance), title_(title), picturePath_(picturePath), notices_(notices) {}
  void showSplash(const SplashCaptions& captions) override {
    runSplashWindow(instance_, title_, captions, picturePath_);
  }
  void languageChosen(const LanguageText& text) override { notices_.speak(text); }

 private:
  HINSTANCE instance_;
  const std::string& title_;
  std::string picturePath_;
  ScreenNotices& notices_;
};

class Setup {
 public:
  explicit Setup(HINSTANCE instance) : instance_(instance) {
#ifdef SHELVIX_SETUP_TEST_HOOKS
    unattended_.active = !environment("SHELVIX_SETUP_REPORT").empty();
    unattended_.screenshotPath = environment("SHELVIX_SCREENSHOT");
    reportPath_ = environment("SHELVIX_SETUP_REPORT");
    splashPicture_ = environment("SHELVIX_SPLASH_SCREENSHOT");
#endif
  }

  ExitCode run() {
    ScreenNotices screen(instance_, unattended_);
    ReportedNotices reported(report_);
    SplashView splash(instance_, title_, splashPicture_, screen);
    StartupInput input;
    input.platform = &platform_;
    input.screen = &screen;
    input.trace = &reported;
    input.view = &splash;
    input.arguments = argumentsOfCommandLine(GetCommandLineA());
    input.rawCommandLine = GetCommandLineA();
    // The upgrade types look for the version they replace where its install
    // registered it; the scope and word size are those the run would take.
    input.findPreviousVersion = [this](const DefinitionRun& reading) -> std::optional<std::string> {
      const SetupSettings& s = reading.settings;
      const FoundVersion found = findInstalledVersion(platform_, s, platform_.isAdministrator() || s.bypassAdminCheck,
                                                      s.installAs64Bit && platform_.isWow64());
      if (!found.found) return std::nullopt;
      return found.folder;
    };
    const StartupResult start = runStartup(input);
    title_ = start.title;
    screen.speak(start.language);
    report_ = "title: " + start.title + "\n" + "setup folder: " + start.setupFolder + "\n" +
              "switches: " + start.switches + "\n" + report_;
    report_ += "language: " + std::to_string(start.language.blockBase()) + "\n";
    if (start.splashShown) report_ += "splash: " + start.captions.welcome + " | " + start.captions.title + "\n";
    if (start.next == StartupNext::Exit) return finish(start, start.code);
    report_ += "proposed folder: " + start.proposal.proposed + "\n";
    if (ui::patchRun(start) && !(start.next == StartupNext::PatchWindow && unattended_.active))
      return finish(start, ui::runPatchSetup(instance_, platform_, start, screen));
    if (start.next == StartupNext::SilentInstall) return finish(start, installSilently(start, screen, reported));
    if (start.next == StartupNext::Diagnostic) {
      BothNotices notices(screen, reported);
      const DiagnosticOutcome diagnosed = writeDiagnosticLog(platform_, start, notices);
      report_ += "diagnostic log: " + diagnosed.logPath + (diagnosed.opened ? " (opened)" : "") + "\n";
      return finish(start, diagnosed.code);
    }
    if ((start.next == StartupNext::Wizard || start.next == StartupNext::Classic) && !unattended_.active)
      return finish(start, showInterface(start, screen));
    const std::string summary = definitionReportText(start.reading, reported.shown);
    report_ += summary;
    std::string failure;
    if (!runSummaryWindow(instance_, title_, start.reading.settings.name + start.reading.settings.version + " Setup",
                          summary, unattended_, &failure)) {
      report_ += "window: " + failure + "\n";
      return finish(start, ExitCode::Failed);
    }
    return finish(start, ExitCode::Success);
  }

 private:
  // The classic window's install without showing it (core/silent_install.h).
  ExitCode installSilently(const StartupResult& start, UserNotices& screen, ReportedNotices& reported) {
    const HeadlessResult done = setup::installSilently(platform_, start, screen, &reported);
    report_ += "installed into: " + done.programFolder + "\n";
    return done.code;
  }

  // The wizard or the classic window, once the version a patch or an upgrade
  // applies to is known (its refusals are notices before any window shows).
  ExitCode showInterface(const StartupResult& start, UserNotices& screen) {
    InstallRun run = startupRun(platform_, start, screen);
    switch (chooseTargetVersion(run)) {
      case TargetDecision::AlreadyApplied: return ExitCode::Success;
      case TargetDecision::NothingFound: return ExitCode::Refused;
      case TargetDecision::Install: break;
    }
    const InterfaceFacts facts = startupFacts(start, run, GetSystemMetrics(SM_CXSCREEN));
    return ui::runInterface(instance_, run, facts);
  }

  ExitCode finish(const StartupResult& start, ExitCode code) {
    const std::string temp = start.reading.folders.temp.empty() ? platform_.tempPath() : start.reading.folders.temp;
    code = commonExit(platform_, temp, start.reading.settings.uninstallerName, code);
    if (!reportPath_.empty()) {
      report_ += "exit: " + std::to_string(static_cast<int>(code)) + "\n";
      platform_.writeFile(reportPath_, report_);
    }
    return code;
  }

  HINSTANCE instance_;
  platform::win32::Win32Platform platform_;
  Unattended unattended_;
  std::string reportPath_;
  std::string splashPicture_;
  std::string report_;
  std::string title_ = "Setup";
};

// Libraries load from the system folder only, never from the setup folder (a
// download folder, where a planted DLL could wait) or the current one. Windows 7
// without its loader update lacks SetDefaultDllDirectories: there the current
// folder leaves the search and system libraries are named by full path.
bool lockLibrarySearch(bool& systemOnly) {
  using SetDefault = BOOL(WINAPI*)(DWORD);
  const auto setDefault = reinterpret_cast<SetDefault>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
  systemOnly = setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (systemOnly) return true;
  return SetDllDirectoryA("") != FALSE;
}

void initCommonControls(bool systemOnly) {
  // comctl32 is no known DLL: loaded after the search is locked, in version 6
  // through the manifest's activation context (which a full path would bypass).
  HMODULE controls =
      systemOnly ? LoadLibraryExA("comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) : LoadLibraryA("comctl32.dll");
  if (!controls) return;
  using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init =
      reinterpret_cast<Init>(reinterpret_cast<void (*)()>(GetProcAddress(controls, "InitCommonControlsEx")));
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  if (init) init(&classes);
}

}  // namespace

}  // namespace shelvix::setup::app

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using shelvix::setup::ExitCode;
  bool systemOnly = false;
  if (!shelvix::setup::app::lockLibrarySearch(systemOnly)) {
    // Without a locked search no library may be loaded safely: end before any is.
    MessageBoxA(nullptr, "Setup cannot start safely on this computer: the library search could not be restricted.",
                "Setup", MB_OK | MB_ICONERROR);
    return static_cast<int>(ExitCode::Failed);
  }
  shelvix::setup::app::initCommonControls(systemOnly);
  try {
    shelvix::setup::app::Setup setup(instance);
    return static_cast<int>(setup.run());
  } catch (...) {
    return static_cast<int>(ExitCode::Failed);
  }
}
