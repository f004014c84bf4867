// The two halves of start-up and the launch decision, in the setup's order.
#include "setup/core/startup.h"

#include <stdexcept>

#include "setup/core/command_line.h"
#include "setup/core/definition_text.h"
#include "setup/core/language_choice.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// Returns everything before the last backslash, without it: "C:\Setup\setup.exe" gives "C:\Setup",
// and a path with no backslash gives an empty folder.
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

inline constexpr const char* kNotSupportedReport = "Your version of Windows is not supported.";
inline constexpr const char* kAboveSixMessage =
    "Your operating system is v7.0 or higher which is not supported by this installer version. Please check with "
    "the provider of this program for an update.";
inline constexpr const char* kRedirectionMessage =
    "Error: 64-Bit file redirection not working correctly. You cannot install this program.";
inline constexpr const char* kRedirectionReport = "64-Bit file redirection is not working correctly.";
inline constexpr const char* kNothingToUpgradeReport =
    "No previous installation could be found to upgrade.  This installation is an upgrade for prior versions.  One "
    "of these prior versions could not be found on your computer and so thus there is nothing to upgrade.";
// The custom check program's result file in the temp folder; secondHalf turns its first line into
// the refusal reason and then deletes it.
inline constexpr const char* kCheckResultFile = "qmxsetup-ret1.dat";

// Thrown once an ending notice was shown: start-up unwinds to its end.
struct Refused {};

// Holds references to the caller's input and the result it fills, so it must not outlive either;
// every notice goes through notices_, whose run mode stays Normal until the first reading has
// settled it.
class Run {
 public:
  // in.platform and in.screen are dereferenced here and must be non-null; without a fixed test
  // language, text_ refers to r.language, so each later reassignment of r_.language is what text_
  // then reads.
  Run(const StartupInput& in, StartupResult& r)
      : in_(in), p_(*in.platform), r_(r), notices_(*in.platform, *in.screen), text_(in.text ? *in.text : r.language) {
    notices_.setTrace(in.trace);
  }

  void firstHalf();
  void secondHalf();
  void launch();

  // Shows a notice that ends setup, then unwinds.
  [[noreturn]] void refuse(Notice notice) {
    // Marking the notice as ending makes a very silent run write it to the error-report file; the
    // throw unwinds to runStartup, which turns it into Exit with the Refused code.
    notice.endsSetup = true;
    notices_.show(notice);
    throw Refused{};
  }
  [[noreturn]] void refuse(const std::string& text, const std::string& report) {
    refuse(Notice{NoticeStyle::NoticeDialog, {}, text, report, true});
  }
  // Shown as an ending notice with no report text, so a very silent run writes this wording itself
  // as the report.
  void showUnknownError(bool firstHalf) {
    const std::string text =
        firstHalf ? "ERROR: An unknown serious error occurred which prevents Setup from launching.  This program "
                    "cannot be installed on your computer. Error #: 51."
                  : "An unknown error occurred. The program cannot be installed. Error #51.";
    notices_.show(Notice{NoticeStyle::NoticeDialog, {}, text, {}, true});
  }
  const std::string& reported() const { return notices_.reported(); }

 private:
  // Takes the setup folder and switches from the result, so it is only meaningful once firstHalf
  // has stored them; the step's notices go to `sink`, not straight to the screen.
  DefinitionRunInput readingInput(UserNotices& sink) const {
    DefinitionRunInput d;
    d.platform = &p_;
    d.notices = &sink;
    d.text = &text_;
    d.cipher = in_.cipher;
    d.setupFolder = r_.setupFolder;
    d.switches = r_.switches;
    d.bytes = in_.definitionBytes;
    return d;
  }
  // A reading step's notices wait until the step is over: only then is the run
  // mode known, which decides whether they show or go to the error-report file.
  template <typename Step>
  void readingStep(Step&& step) {
    RecordedNotices recorded;
    // The step reads the run mode itself; it is applied before the recorded notices are replayed,
    // so each goes to the screen or to the report file as that mode decides.
    const ReadOutcome outcome = step(readingInput(recorded));
    notices_.setRunMode(r_.reading.settings.runMode);
    for (const auto& n : recorded.shown) notices_.show(n);
    // No further notice here: the step's own ending notice was among those just replayed.
    if (outcome == ReadOutcome::Ended) throw Refused{};
  }
  void refuseVersion() { refuse(text_.text(53), kNotSupportedReport); }
  // Settles the language (a fixed one given by a test stays as it is).
  void useLanguage(int blockBase) {
    // Reassigning the result's language is seen through text_ when no fixed language was given;
    // the view is told either way.
    if (!in_.text) r_.language = LanguageText(p_, blockBase);
    in_.view->languageChosen(text_);
  }

  const StartupInput& in_;
  platform::Platform& p_;
  StartupResult& r_;
  StartupNotices notices_;
  const LanguageText& text_;
};

void Run::firstHalf() {
  const std::string programFolder = folderOf(p_.programPath());
  // The setup folder and switches must be stored before the first reading, which reads them
  // through readingInput.
  const SetupCommandLine cl = parseSetupCommandLine(in_.arguments, programFolder);
  r_.setupFolder = cl.namesDefinitionFile ? resolveSetupFolder(cl.setupFolder, programFolder) : cl.setupFolder;
  r_.switches = cl.switches;
  r_.flags = parseStartupSwitches(cl.switches, in_.rawCommandLine);
  r_.windows = learnWindows(p_, r_.flags);
  // While the setup runs, no Windows Installer package may run beside it.
  if (r_.windows.version.major >= 5)
    r_.holdsInstallerLock = p_.holdMutex(kMsiMutexName) != platform::MutexHold::Failed;
  std::string description;
  // A missing version resource or FileDescription entry leaves the description empty.
  if (const auto version = p_.versionInfo(p_.programPath())) {
    const auto it = version->strings.find("FileDescription");
    if (it != version->strings.end()) description = it->second;
  }
  r_.title = applicationTitle(description, "Setup");

  // The system's language comes first, with no use or disable lists, so the first reading's
  // notices already speak one.
  useLanguage(chooseLanguage(p_, {}, {}));
  readingStep([&](const DefinitionRunInput& d) { return readDefinitionFirst(d, r_.reading); });
  SetupSettings& s = r_.reading.settings;
  // Chosen again with the definition file's lists now that they have been read.
  useLanguage(chooseLanguage(p_, s.useLanguage, s.disableLanguage));
  s.runMode = runModeFor(r_.flags, s.declaredType);
  notices_.setRunMode(s.runMode);
  // 32-bit until secondHalf knows whether the product installs as 64-bit.
  r_.registryView = platform::RegistryView::Bits32;
  findTempWindowsSystem(p_, r_.reading.folders);
  // Until this point a very silent report falls back to the platform's temp path.
  notices_.setTempFolder(r_.reading.folders.temp);
  // A start-up message made only of spaces, or empty, is skipped; it never ends setup.
  if (s.runMode == RunMode::Normal && s.msgOnStartup.find_first_not_of(' ') != std::string::npos)
    notices_.show(Notice{NoticeStyle::NoticeDialog, {}, s.msgOnStartup, {}, false});
  r_.plainCopy = p_.fileExists(r_.setupFolder + "\\cdflag.dat");
  // No animation helper ships with this setup: the animation is never available.
  r_.animationAvailable = false;
  // The sound starts here only when it goes with the splash; otherwise secondHalf may start it
  // with the window.
  if (soundMoment(s) == SoundMoment::WithSplash) r_.soundStarted = startSound(p_, s, r_.setupFolder);
  r_.captions = splashCaptions(s, text_, text_.blockBase());
  // The captions were made in the chosen language; when they call for English, the language
  // switches so the notices that follow match the splash.
  if (r_.captions.english) useLanguage(LanguageText().blockBase());
  if (s.runMode == RunMode::Normal && s.showWelcome) {
    r_.splashShown = true;
    in_.view->showSplash(r_.captions);
  }
}

void Run::secondHalf() {
  SetupSettings& s = r_.reading.settings;
  const WindowsFacts& w = r_.windows;
  // Versions below 4 are refused even when the definition file lifts the upper limit.
  if (w.version.major < 4) refuseVersion();
  if (!s.noLimitOs && w.version.major > 6) {
    // A very silent run writes this report first, then the ending box below writes the same report
    // again.
    notices_.show(Notice{NoticeStyle::NoticeDialog, {}, text_.text(53), kNotSupportedReport, false});
    refuse(Notice{NoticeStyle::MessageBox, "Error", kAboveSixMessage, kNotSupportedReport, true});
  }
  if (s.installAs64Bit) {
    s.noInstallOs += ",ALL32BIT";
    if (w.windows64) {
      const bool off = p_.disableFsRedirection();
      // Reverting is tried only after disabling succeeded; either failure refuses, and a 32-bit
      // Windows skips the test.
      const bool on = off && p_.revertFsRedirection();
      if (!off || !on) refuse(kRedirectionMessage, kRedirectionReport);
    }
  }
  // /bypass-style switches skip the exclusion list entirely.
  if (!r_.flags.bypassChecks && exclusionListMatches(s.noInstallOs, w)) refuseVersion();

  r_.registryView = s.installAs64Bit && w.windows64 ? platform::RegistryView::Bits64 : platform::RegistryView::Bits32;
  AdministratorDecision admin = decideAdministrator(p_.isAdministrator(), w, r_.flags, s, text_.text(64));
  if (admin.refusal) refuse(*admin.refusal);
  r_.administrator = admin.administrator;
  findTempWindowsSystem(p_, r_.reading.folders);

  // A blank RUNCHECKEXE or bypassed checks skip the custom check. If the program runs and leaves
  // no result file, setup goes on; a program that cannot run gives a non-ending box.
  if (!r_.flags.bypassChecks && !trimBlanks(s.runCheckExe).empty()) {
    const std::string resultFile = r_.reading.folders.temp + "\\" + kCheckResultFile;
    if (p_.runProgram(s.runCheckExe, true)) {
      if (const auto reason = p_.readFile(resultFile)) {
        // Only the first line counts: "Low disk\r\nmore" gives "Low disk", and content without a
        // line break is taken whole.
        std::string first = reason->substr(0, reason->find_first_of("\r\n"));
        p_.deleteFile(resultFile);
        refuse(text_.text(68) + "\r\n" + first,
               trimBlanks(first).empty() ? std::string("Failed custom check - specifics unknown.") : first);
      }
    } else {
      notices_.show(
          Notice{NoticeStyle::MessageBox, "Error", "The .EXE specified by RUNCHECKEXE: couldn't be run.", {}, false});
    }
  }
  if (soundMoment(s) == SoundMoment::WithWindow) r_.soundStarted = startSound(p_, s, r_.setupFolder);

  // The standard user's scope follows from the base folder below; until then the
  // line pass treats a bypassed check as an administrator's run.
  const bool allUsers = admin.scope == InstallScope::AllUsers;
  readingStep([&](const DefinitionRunInput& d) { return replaceDefinitionFolders(d, r_.reading, allUsers); });
  readingStep([&](const DefinitionRunInput& d) { return readDefinitionSecond(d, r_.reading); });
  // Same object as `s`; because the second reading reset it, the run mode and the ALL32BIT entry
  // must be applied again.
  SetupSettings& read = r_.reading.settings;  // the second reading reset the settings
  read.runMode = runModeFor(r_.flags, read.declaredType);
  if (read.installAs64Bit) read.noInstallOs += ",ALL32BIT";
  // A standard user's run turns every download setting other than "0" into "2".
  if (!allUsers && read.dotNetDownload != "0") read.dotNetDownload = "2";

  // Without a search function, or for a declared Application type (case-insensitive), no previous
  // folder is ever found.
  if (in_.findPreviousVersion && !equalsNoCase(read.declaredType, "Application"))
    r_.previousFolder = in_.findPreviousVersion(r_.reading).value_or(std::string());
  std::optional<NonAdminResult> nonAdmin;
  if (!allUsers) {
    NonAdminInput ni;
    ni.windows = &w;
    ni.settings = &read;
    ni.lists = &r_.reading.lists;
    ni.folders = &r_.reading.folders;
    ni.needsRights = r_.reading.needsRights;
    ni.previousFolder = r_.previousFolder;
    nonAdmin = nonAdministratorFeasible(p_, ni);
    r_.nonAdminReason = nonAdmin->reason;
  }
  const BaseFolderChoice base =
      chooseBaseFolder(p_, read, r_.reading.folders, allUsers, nonAdmin ? &*nonAdmin : nullptr);
  // A standard user refused by the feasibility result or by an INITIALBASEPATH: in the Windows or
  // System folder ends here with string 64.
  if (base.refused) refuse(text_.text(64), kNotAdministratorReport);
  r_.scope = base.scope;
  r_.baseFolder = base.base;
  if (r_.scope == InstallScope::AllUsers) {
    if (r_.flags.currentUser) r_.linkFolders = "USER";
    // Given both switches, ALL wins because it is assigned last.
    if (r_.flags.allUsers) r_.linkFolders = "ALL";
    if (read.showLinkChangeOption) {
      const LinkLocations kinds = linkLocationKinds(r_.reading.lists);
      // With the link change option, links in both locations or in neither end setup; otherwise a
      // switch's choice stands, else the links' own kind decides.
      if (kinds == LinkLocations::Both) refuse(kLinksBothMessage, {});
      if (kinds == LinkLocations::Neither) refuse(kLinksNeitherMessage, {});
      if (r_.linkFolders.empty()) r_.linkFolders = kinds == LinkLocations::AllUsers ? "ALL" : "USER";
    }
  }
  r_.scopeRoot = r_.scope == InstallScope::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
  if (forcesElevatedAdmin(r_.flags)) read.requiresElevatedAdmin = true;

  r_.proposal = proposeInstallFolder(p_, read, r_.baseFolder, r_.setupFolder);
  // Refused when neither the listed drive nor the fallback drive takes new folders.
  if (r_.proposal.refusal) refuse(*r_.proposal.refusal);
}

void Run::launch() {
  SetupSettings& s = r_.reading.settings;
  // Copied before the working type changes, so the launch can tell a declared patch from an
  // upgrade that became one.
  const std::string declared = s.declaredType;
  if (equalsNoCase(s.workingType, "ApplicationWithUpgradeSupport")) {
    s.workingType = r_.previousFolder.empty() ? "Application" : "Patch";
  } else if (equalsNoCase(s.workingType, "UpgradeOnly")) {
    // An upgrade-only setup with no previous version ends with string 52.
    if (r_.previousFolder.empty()) refuse(text_.text(52), kNothingToUpgradeReport);
    s.workingType = "Patch";
  }
  // Checked after the type is settled, so an upgrade-only run with nothing to upgrade is refused
  // even with /DIAG.
  if (r_.flags.diagnostic) {
    r_.next = StartupNext::Diagnostic;
    r_.code = ExitCode::Success;
    return;
  }
  const bool becamePatch = equalsNoCase(s.workingType, "Patch") && !equalsNoCase(declared, "Patch");
  // In a normal run only a declared patch opens the patch window; an upgrade that became a patch
  // opens the wizard or classic window by its GUI type, whose names are compared case-sensitively.
  if (s.runMode == RunMode::Normal) {
    if (equalsNoCase(declared, "Patch")) {
      r_.next = StartupNext::PatchWindow;
    } else if (s.guiType == "WIZARD1" || s.guiType == "WIZARD2" || s.guiType == "WIZARD3") {
      r_.next = StartupNext::Wizard;
    } else if (s.guiType == "CLASSIC") {
      r_.next = StartupNext::Classic;
    } else {
      // No interface of this name: the end, without a message, but no success.
      r_.next = StartupNext::Exit;
      r_.code = ExitCode::Refused;
      return;
    }
    r_.code = ExitCode::Success;
    return;
  }
  if (equalsNoCase(declared, "Patch") || becamePatch) {
    r_.next = StartupNext::SilentInstall;
    r_.code = ExitCode::Success;
    return;
  }
  // A silent run with nothing to patch or upgrade ends, and says so by its code.
  r_.next = StartupNext::Exit;
  r_.code = ExitCode::Refused;
}

}  // namespace

// Refused ends with no further notice, while any other std::exception shows the generic error
// worded by the half that failed; other exception types propagate. `reported` is copied in all
// three outcomes.
StartupResult runStartup(const StartupInput& input) {
  StartupResult result;
  Run run(input, result);
  bool firstHalf = true;
  try {
    run.firstHalf();
    firstHalf = false;
    run.secondHalf();
    run.launch();
  } catch (const Refused&) {
    result.next = StartupNext::Exit;
    result.code = ExitCode::Refused;
  } catch (const std::exception&) {
    run.showUnknownError(firstHalf);
    result.next = StartupNext::Exit;
    result.code = ExitCode::Failed;
  }
  result.reported = run.reported();
  return result;
}

}  // namespace shelvix::setup
