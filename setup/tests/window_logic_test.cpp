// The setup's windows on the simulated machine: which controls each screen of the
// wizard, the classic window and the dialogs shows, their texts, and what each
// button does, down to the installed files.
#include <gtest/gtest.h>

#include <deque>

#include "setup/core/classic_window.h"
#include "setup/core/setup_dialogs.h"
#include "setup/core/wizard_art.h"
#include "setup/core/wizard_window.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

using testing::SimInstallMachine;

// Base folder for programs; choosing it bare in the browser still installs into the proposal.
constexpr const char* kProgramFiles = "C:\\Program Files (x86)";
// Proposal for this definition: kProgramFiles joined with INITIALFOLDER Acme.
constexpr const char* kProposed = "C:\\Program Files (x86)\\Acme";

// Answers the windows' questions from a script and keeps a clock of its own.
class ScriptedHost final : public InterfaceHost {
 public:
  // Returned to every create-folder question; createAsked counts the questions.
  bool createAnswer = true;
  // Returned by every folder browse, whatever start folder is passed.
  std::optional<std::string> browseAnswer;
  std::function<void(FormLogic&)> onDialog;  // presses a dialog's buttons
  // Called at each refresh, after the clock moves; tests use it to act in the middle of the
  // install.
  std::function<void()> onRefresh;
  int createAsked = 0;
  // Sum of milliseconds passed to wait; nothing sleeps, so tests read the hold time from here.
  int waited = 0;
  int dialogs = 0;
  // Only refresh moves it; seconds() reads it.
  double clock = 0;
  double installTakes = 0;  // seconds the clock moves on at the first refresh

  bool askCreateFolder() override {
    ++createAsked;
    return createAnswer;
  }
  std::optional<std::string> browseFolder(const std::string&) override { return browseAnswer; }
  void wait(int ms) override { waited += ms; }
  double seconds() override { return clock; }
  // Adds installTakes once and zeroes it, so only the first refresh moves the clock: with 0.5 the
  // clock reads 0.5 from then on.
  void refresh() override {
    clock += installTakes;
    installTakes = 0;
    if (onRefresh) onRefresh();
  }
  // Counts every dialog shown; without onDialog the dialog comes back with no button pressed.
  void showDialog(FormLogic& d) override {
    ++dialogs;
    if (onDialog) onDialog(d);
  }
};

// Definition with no TYPE line; extra sections go between PROGRAMINFO and INSTALL, and the two
// INSTALL sources match the files the fixture puts in C:\\Setup.
std::vector<std::string> definition(const std::vector<std::string>& extra) {
  std::vector<std::string> lines{"<PROGRAMINFO>",      "NAME:Acme Tool",     "VERSION:2.0",
                                 "UNINSTALLSUPPORT:1", "INITIALFOLDER:Acme", "</PROGRAMINFO>"};
  lines.insert(lines.end(), extra.begin(), extra.end());
  lines.insert(lines.end(), {"<INSTALL>", "bin\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe",
                             "readme.txt <TO> <PROGRAMFOLDER>\\readme.txt", "</INSTALL>"});
  return lines;
}

// One machine with the package, read as start-up reads it, and a window's facts.
struct Fixture {
  SimInstallMachine m;
  ScriptedHost host;
  RecordedNotices notices;
  InterfaceFacts facts;

  explicit Fixture(const std::vector<std::string>& extra = {}) {
    m.putDefinition(definition(extra));
    m.put({"C:\\Setup\\bin\\tool.exe", "MZ tool", {}});
    m.put({"C:\\Setup\\readme.txt", "read me", {}});
    facts.proposedFolder = kProposed;
    facts.basePath = kProgramFiles;
    // 800 is below 1024, so with no link boxes the scale mode is 0, as WizardScaleTable's case (1,
    // 800, None) shows; tests change facts before calling with.
    facts.screenWidth = 800;
  }

  // Runs `f` with a run read from the definition file.
  template <class F>
  void with(F f) {
    // Each call reads the definition afresh with this fixture's notices; the ASSERT returns from
    // the lambda only, skipping f when the reading ended start-up.
    m.with([&](platform::sim::SimPlatform& p) {
      DefinitionRunInput in;
      in.platform = &p;
      in.notices = &notices;
      in.setupFolder = "C:\\Setup";
      const DefinitionRun reading = runDefinitionReadings(in);
      ASSERT_FALSE(reading.ended);
      // f gets the simulated platform and this run, so it can change settings before making a
      // window.
      InstallRun run = windowRun(p, reading, notices, "C:\\Setup", {});
      f(p, run);
    });
  }
};

// Ids in the form's control order, so expected lists check order too.
std::vector<int> visibleIds(const Form& f) {
  std::vector<int> ids;
  for (const auto& c : f.controls)
    if (c.visible) ids.push_back(c.id);
  return ids;
}

std::string text(const Form& f, int id) {
  const Control* c = f.find(id);
  return c ? c->text : "<none>";
}

TEST(WizardStyleTable, PicturesAndButtonsByTypeVariantAndWindows) {
  // XP as major 5, minor 1.
  platform::WindowsVersion xp;
  xp.major = 5;
  xp.minor = 1;
  // Major 4 with platformId 1.
  platform::WindowsVersion win95;
  win95.major = 4;
  win95.platformId = 1;
  struct Case {
    const char* type;
    int variant;
    platform::WindowsVersion windows;
    const char* leftFile;
    int shownType;
    Picture left, small;
    ButtonLook buttons;
    bool arrows, rescale;
  };
  // On XP the variant picks arrows (4 and 6) and the second picture set with rescaling (5 and 6);
  // a left image file turns rescaling on only for WIZARD3. On the older Windows, WIZARD3 variant 6
  // falls back to type 1 entirely, and WIZARD2 keeps its look but loses rescaling.
  const Case cases[] = {
      {"WIZARD1", 0, xp, "", 1, Picture::Modern05, Picture::ModernSmall25, ButtonLook::Standard, false, false},
      {"WIZARD1", 0, xp, "left.bmp", 1, Picture::Modern05, Picture::ModernSmall25, ButtonLook::Standard, false, false},
      {"WIZARD2", 0, xp, "", 2, Picture::Wizard2Image, Picture::ModernSmall16, ButtonLook::Flat, false, true},
      {"WIZARD3", 0, xp, "", 3, Picture::Modern05, Picture::ModernSmall25, ButtonLook::Text, false, false},
      {"WIZARD3", 0, xp, "left.bmp", 3, Picture::Modern05, Picture::ModernSmall25, ButtonLook::Text, false, true},
      {"WIZARD3", 4, xp, "", 3, Picture::Modern05, Picture::ModernSmall25, ButtonLook::Text, true, false},
      {"WIZARD3", 5, xp, "", 3, Picture::Wizard2Image, Picture::ModernSmall16, ButtonLook::Text, false, true},
      {"WIZARD3", 6, xp, "", 3, Picture::Wizard2Image, Picture::ModernSmall16, ButtonLook::Text, true, true},
      {"WIZARD3", 6, win95, "", 1, Picture::Modern05, Picture::ModernSmall25, ButtonLook::Standard, false, false},
      {"WIZARD2", 0, win95, "", 2, Picture::Wizard2Image, Picture::ModernSmall16, ButtonLook::Flat, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " variant " + std::to_string(c.variant) + " on " +
                 std::to_string(c.windows.major) + " " + c.leftFile);
    SetupSettings s;
    s.guiType = c.type;
    s.guiVariant = c.variant;
    s.wizardLeftImage = c.leftFile;
    const WizardStyle st = wizardStyle(s, c.windows);
    EXPECT_EQ(st.type, c.shownType);
    EXPECT_EQ(st.left, c.left);
    EXPECT_EQ(st.small, c.small);
    EXPECT_EQ(st.buttons, c.buttons);
    EXPECT_EQ(st.arrows, c.arrows);
    EXPECT_EQ(st.rescaleLeft, c.rescale);
  }
}

TEST(WizardScaleTable, ModeByScreenWidthSettingAndLinkBoxes) {
  struct Case {
    int setting, width;
    LinkKind kind;
    bool allThree;
    int mode;
    bool hidePrograms;
  };
  // With no link boxes, setting 1 gives mode 2 from width 1024 and 3 at 1280, 0 below 1024, and
  // setting 0 gives 0. Link boxes change that: All at 800 gives 2, All at 640 gives 0 and hides
  // the programs box, and User with setting 0 at 1280 still gives 2.
  const Case cases[] = {
      {1, 1024, LinkKind::None, true, 2, false}, {1, 1280, LinkKind::None, true, 3, false},
      {0, 1280, LinkKind::None, true, 0, false}, {1, 1023, LinkKind::None, true, 0, false},
      {1, 800, LinkKind::All, true, 2, false},   {1, 640, LinkKind::All, true, 0, true},
      {1, 640, LinkKind::User, false, 0, false}, {1, 800, LinkKind::None, true, 0, false},
      {0, 1280, LinkKind::User, true, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + " at " + std::to_string(c.width));
    const ScaleMode m = wizardScaleMode(c.setting, c.width, c.kind, c.allThree);
    EXPECT_EQ(m.mode, c.mode);
    EXPECT_EQ(m.hidePrograms, c.hidePrograms);
  }
}

TEST(WizardFolderScreen, ControlsAndTextsByDefinition) {
  using namespace wizard;
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    LinkKind kind;
    std::string workingType;
    int folderMode;
    std::vector<int> visible;
    std::string instructions;
    std::string path;
  };
  const std::string plain = "The wizard will install Acme Tool 2.0 on your computer in the following folder:";
  // STARTMENUCHECKVISIBLE with LinkKind::All adds the all-users and start-menu boxes; hiding the
  // programs and desktop boxes drops them. The upgrade cases differ by folder mode: mode 1 keeps
  // the Change link, modes 2 and 3 drop it, and mode 3 shows the found folder with its own
  // wording.
  const Case cases[] = {
      {"defaults",
       {},
       LinkKind::None,
       "Application",
       1,
       {LeftPicture, SmallPicture, MainTitle, MainInstructions, InstallPath, ChangeLink, Programs, Desktop,
        MoreInstructions, Next, Cancel},
       plain,
       kProposed},
      {"all link boxes and an all-users box",
       {"<GUI>", "STARTMENUCHECKVISIBLE:1", "</GUI>"},
       LinkKind::All,
       "Application",
       1,
       {LeftPicture, SmallPicture, MainTitle, MainInstructions, InstallPath, ChangeLink, AllUsers, Programs, StartMenu,
        Desktop, MoreInstructions, Next, Cancel},
       plain,
       kProposed},
      {"no link boxes",
       {"<GUI>", "PROGRAMSCHECKVISIBLE:0", "DESKTOPCHECKVISIBLE:0", "</GUI>"},
       LinkKind::None,
       "Application",
       1,
       {LeftPicture, SmallPicture, MainTitle, MainInstructions, InstallPath, ChangeLink, MoreInstructions, Next,
        Cancel},
       plain,
       kProposed},
      {"upgrade, folder mode 1",
       {},
       LinkKind::None,
       "Patch",
       1,
       {LeftPicture, SmallPicture, MainTitle, MainInstructions, InstallPath, ChangeLink, Programs, Desktop,
        MoreInstructions, Next, Cancel},
       "This wizard found 1.0 on your computer. It will be upgraded and located in:",
       kProposed},
      {"upgrade, folder mode 2",
       {},
       LinkKind::None,
       "Patch",
       2,
       {LeftPicture, SmallPicture, MainTitle, MainInstructions, InstallPath, Programs, Desktop, MoreInstructions, Next,
        Cancel},
       "This wizard found 1.0 on your computer. It will be upgraded and located in:",
       kProposed},
      {"upgrade, folder mode 3",
       {},
       LinkKind::None,
       "Patch",
       3,
       {LeftPicture, SmallPicture, MainTitle, MainInstructions, InstallPath, Programs, Desktop, MoreInstructions, Next,
        Cancel},
       "This wizard found 1.0 on your computer in the following folder. It will be upgraded.",
       "C:\\Old\\Acme"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fx(c.extra);
    fx.facts.linkKind = c.kind;
    fx.facts.foundVersion = "1.0";
    fx.facts.foundFolder = "C:\\Old\\Acme";
    fx.with([&](platform::Platform&, InstallRun& run) {
      // Set after the definition was read, overriding it; the mode is narrowed to std::int16_t for
      // its field.
      run.settings.workingType = c.workingType;
      run.settings.upgradeFolderMode = static_cast<std::int16_t>(c.folderMode);
      // A new wizard opens on the folder screen, whose form is checked here.
      Wizard w(run, fx.facts, fx.host);
      const Form f = w.form();
      EXPECT_EQ(visibleIds(f), c.visible);
      // Titles join the name and version read from the definition.
      EXPECT_EQ(f.title, "Acme Tool 2.0 Install");
      EXPECT_EQ(text(f, MainTitle), "Welcome to the install wizard for Acme Tool 2.0");
      EXPECT_EQ(text(f, MainInstructions), c.instructions);
      EXPECT_EQ(text(f, InstallPath), c.path);
      EXPECT_EQ(text(f, ChangeLink), "Change");
      EXPECT_EQ(text(f, Next), "Next >");
    });
  }
}

TEST(WizardButtons, CaptionsByStyleAndScale) {
  struct Case {
    const char* type;
    int width;
    std::string back, next;
    ButtonLook look;
  };
  // WIZARD1 and WIZARD2 differ only in button look; WIZARD3 has bare captions, WIZARD4 arrows made
  // of "<-" and "->", and WIZARD6 at 1280 the same captions as WIZARD1.
  const Case cases[] = {
      {"WIZARD1", 800, "< Back", "Next >", ButtonLook::Standard},
      {"WIZARD2", 800, "< Back", "Next >", ButtonLook::Flat},
      {"WIZARD3", 800, "Back", "Next", ButtonLook::Text},
      {"WIZARD4", 800, "<- Back", "Next ->", ButtonLook::Text},
      {"WIZARD6", 1280, "< Back", "Next >", ButtonLook::Text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.width));
    // A disclaimer is added so Next leads to the information screen, where Back and Next both
    // show.
    Fixture fx({"<GUI>", std::string("GUITYPE:") + c.type, "</GUI>", "<DISCLAIMER>", "Read this.", "</DISCLAIMER>"});
    fx.facts.screenWidth = c.width;
    fx.with([&](platform::Platform&, InstallRun& run) {
      Wizard w(run, fx.facts, fx.host);
      w.click(wizard::Next);
      const Form f = w.form();
      EXPECT_EQ(text(f, wizard::Back), c.back);
      EXPECT_EQ(text(f, wizard::Next), c.next);
      EXPECT_EQ(f.find(wizard::Next)->look, c.look);
      EXPECT_EQ(text(f, wizard::Cancel), "Cancel");
    });
  }
}

TEST(WizardInformationScreen, AgreementLocksNextAndBackReturns) {
  using namespace wizard;
  Fixture fx({"<DISCLAIMER>", "You may use this tool.", "</DISCLAIMER>"});
  fx.with([&](platform::sim::SimPlatform& p, InstallRun& run) {
    Wizard w(run, fx.facts, fx.host);
    // With a disclaimer, Next from the folder screen opens the information screen instead of
    // installing.
    w.click(Next);
    ASSERT_EQ(w.screen(), Wizard::Screen::Information);
    Form f = w.form();
    EXPECT_EQ(f.find(MainTitle)->text, "Acme Tool 2.0 Information");
    // A disclaimer given in the definition is shown with CRLF after its line.
    EXPECT_EQ(text(f, InfoText), "You may use this tool.\r\n");
    EXPECT_TRUE(f.shows(Back));
    EXPECT_FALSE(f.find(Next)->enabled);
    EXPECT_TRUE(f.find(Disagree)->checked);
    EXPECT_EQ(f.focus, Next);  // the first style leaves the focus where it was
    w.click(Next);             // locked: nothing
    EXPECT_EQ(w.screen(), Wizard::Screen::Information);
    // Agree and Disagree enable and disable Next in turn.
    w.click(Agree);
    EXPECT_TRUE(w.form().find(Next)->enabled);
    w.click(Disagree);
    EXPECT_FALSE(w.form().find(Next)->enabled);
    w.click(Back);
    EXPECT_EQ(w.screen(), Wizard::Screen::Folder);
    // Back on the folder screen, Agree is clicked again before Next installs straight to the
    // finish screen.
    w.click(Next);
    w.click(Agree);
    w.click(Next);
    EXPECT_EQ(w.screen(), Wizard::Screen::Finish);
    EXPECT_TRUE(p.fileExists(std::string(kProposed) + "\\tool.exe"));
  });
}

TEST(WizardInformationScreen, DisclaimerFileByLanguageAndItsFailures) {
  struct Case {
    const char* what;
    std::string language;
    bool putFiles;
    std::string shown;
    std::string notice;
  };
  // GERMAN has no line of its own, so the DEFAULT file is used; a missing file ends setup as
  // refused with a notice.
  const Case cases[] = {
      {"German falls back to the default file", "GERMAN", true, "default terms", ""},
      {"French has its own", "FRENCH", true, "french terms", ""},
      {"missing file ends setup", "GERMAN", false, "",
       "The license/disclaimer file specified for this language cannot be found. You cannot install this program."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The French path starts with a backslash and the default one doesn't; both are found in
    // C:\\Setup.
    Fixture fx({"<DISCLAIMER>", "FRENCH<USE>\\fr.txt", "DEFAULT<USE>def.txt", "</DISCLAIMER>"});
    if (c.putFiles) {
      // Both files start with two bytes the shown texts don't contain, so the reader drops the
      // first two bytes of a disclaimer file.
      fx.m.put({"C:\\Setup\\fr.txt",
                "\xFF\xFE"
                "french terms",
                {}});
      fx.m.put({"C:\\Setup\\def.txt", "xxdefault terms", {}});
    }
    fx.facts.language = c.language;
    fx.with([&](platform::Platform&, InstallRun& run) {
      Wizard w(run, fx.facts, fx.host);
      w.click(wizard::Next);
      if (c.notice.empty()) {
        EXPECT_EQ(text(w.form(), wizard::InfoText), c.shown);
      } else {
        EXPECT_TRUE(w.finished());
        EXPECT_EQ(w.exitCode(), ExitCode::Refused);
        ASSERT_FALSE(fx.notices.shown.empty());
        EXPECT_EQ(fx.notices.shown.back().text, c.notice);
      }
    });
  }
}

TEST(WizardInstall, FolderChoicesEndInTheRightFolder) {
  struct Case {
    const char* what;
    std::optional<std::string> browsed;  // nothing: the Change link is not used
    bool createAnswer;
    std::string installedIn;  // empty: back on the folder screen
    int asked;
  };
  // Browsing to the bare base folder gives the proposal; a new folder asks once and installs there
  // after Yes, or stays on the folder screen after No with nothing created; a blank choice
  // restores the proposal. The proposal is never asked about, though it doesn't exist yet.
  const Case cases[] = {
      {"proposed folder", std::nullopt, true, kProposed, 0},
      {"bare Program Files gets the default folder", std::string(kProgramFiles), true, kProposed, 0},
      {"a new folder after Yes", std::string("C:\\Tools\\Acme"), true, "C:\\Tools\\Acme", 1},
      {"a new folder refused", std::string("C:\\Tools\\Acme"), false, "", 1},
      {"a blank choice restores the proposal", std::string("  "), true, kProposed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fx;
    fx.host.browseAnswer = c.browsed;
    fx.host.createAnswer = c.createAnswer;
    fx.with([&](platform::sim::SimPlatform& p, InstallRun& run) {
      Wizard w(run, fx.facts, fx.host);
      // Change calls browseFolder, which returns the scripted answer.
      if (c.browsed) w.click(wizard::ChangeLink);
      w.click(wizard::Next);
      EXPECT_EQ(fx.host.createAsked, c.asked);
      if (c.installedIn.empty()) {
        EXPECT_EQ(w.screen(), Wizard::Screen::Folder);
        EXPECT_FALSE(p.folderExists("C:\\Tools\\Acme"));
        return;
      }
      EXPECT_EQ(w.screen(), Wizard::Screen::Finish);
      EXPECT_TRUE(p.fileExists(c.installedIn + "\\tool.exe"));
    });
  }
}

TEST(WizardInstall, ProgressBarHoldTimeAndFinishScreen) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    double takes;
    bool animation;
    int waited;
    std::vector<int> finish;
  };
  using namespace wizard;
  // The hold time depends on how long the install took and on the animation: 0.5 seconds gives
  // 3000 ms, 5000 with the animation; 2 seconds gives 2000; 4 seconds gives 1000; with no bar
  // nothing is held. OPENPROGRAM and OPENREADME add their boxes; with REBOOT, Restart and Reboot
  // show and the open-program box doesn't.
  const Case cases[] = {
      {"quick with the bar", {}, 0.5, false, 3000, {Ok}},
      {"quick with the bar and the animation", {}, 0.5, true, 5000, {Ok}},
      {"two seconds", {}, 2, false, 2000, {Ok}},
      {"slow without the bar", {"<GUI>", "SHOWPROGRESSBAR:0", "</GUI>"}, 4, false, 0, {Ok}},
      {"open program and readme",
       {"<MISCELLANEOUS>", "OPENPROGRAM:<PROGRAMFOLDER>\\tool.exe", "OPENREADME:<PROGRAMFOLDER>\\readme.txt",
        "</MISCELLANEOUS>"},
       4,
       false,
       1000,
       {Finish, Readme, Ok}},
      {"restart",
       {"<MISCELLANEOUS>", "OPENPROGRAM:<PROGRAMFOLDER>\\tool.exe", "REBOOT:1", "</MISCELLANEOUS>"},
       4,
       false,
       1000,
       {Restart, Reboot, Ok}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fx(c.extra);
    fx.facts.animation = c.animation;
    fx.host.installTakes = c.takes;
    fx.with([&](platform::Platform&, InstallRun& run) {
      Wizard w(run, fx.facts, fx.host);
      w.click(Next);
      EXPECT_EQ(fx.host.waited, c.waited);
      const Form f = w.form();
      std::vector<int> shown;
      // The pictures and title show on every finish screen, so only the remaining controls are
      // compared.
      for (int id : visibleIds(f))
        if (id != LeftPicture && id != SmallPicture && id != MainTitle) shown.push_back(id);
      EXPECT_EQ(shown, c.finish);
      EXPECT_EQ(text(f, MainTitle), "Acme Tool 2.0 has been successfully installed on your computer!");
      if (f.shows(Finish)) {
        EXPECT_EQ(text(f, Finish), "Open the Acme Tool program when you click OK");
      }
      if (f.shows(Reboot)) {
        EXPECT_EQ(text(f, Reboot), "Do not restart now - I will restart later");
      }
      // OK ends the wizard with success.
      w.click(Ok);
      EXPECT_TRUE(w.finished());
      EXPECT_EQ(w.exitCode(), ExitCode::Success);
    });
  }
}

TEST(WizardCancel, CancelEndsBeforeTheInstallAndRollsBackDuringTheCopy) {
  struct Case {
    const char* what;
    bool duringCopy;
    ExitCode code;
  };
  // Cancel on the folder screen ends setup; closing the window during the copy rolls back what was
  // copied and shows a notice; both exit as Cancelled.
  const Case cases[] = {{"on the folder screen", false, ExitCode::Cancelled},
                        {"while files are copied", true, ExitCode::Cancelled}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fx;
    // Full snapshot, setup folder included, since the package doesn't change during the test.
    const std::string before = fx.m.snapshot();
    fx.with([&](platform::Platform&, InstallRun& run) {
      Wizard w(run, fx.facts, fx.host);
      if (c.duringCopy) {
        // Closes the window only at a refresh that falls while run.copying is set, so the cancel
        // hits the copy.
        fx.host.onRefresh = [&] {
          if (run.copying) w.closeBox();
        };
        w.click(wizard::Next);
      } else {
        w.click(wizard::Cancel);
      }
      EXPECT_TRUE(w.finished());
      EXPECT_EQ(w.exitCode(), c.code);
      if (c.duringCopy) {
        ASSERT_FALSE(fx.notices.shown.empty());
        EXPECT_EQ(fx.notices.shown.back().text, "You have cancelled the installation.  The program is not installed.");
      }
    });
    // The rolled-back copy and the early cancel both leave the machine as it was.
    EXPECT_EQ(testing::snapshotDifference(before, fx.m.snapshot()), "");
  }
}

TEST(DialogRules, DisclaimerShownInTextBoxOrLabel) {
  struct Case {
    bool file;
    int type;
    std::size_t length;
    bool box;
  };
  // Type 1 always uses the text box. For a file, type -1 uses it even for 10 characters and type 0
  // from 526 characters; for text, type -1 uses it at 600 but not at 100, and type 0 keeps the
  // label at 525 and 600.
  const Case cases[] = {{true, -1, 10, true},   {true, 0, 525, false}, {true, 0, 526, true},    {false, -1, 600, true},
                        {false, 0, 600, false}, {false, 1, 100, true}, {false, -1, 100, false}, {false, 0, 525, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.file) + " " + std::to_string(c.type) + " " + std::to_string(c.length));
    EXPECT_EQ(disclaimerInTextBox(c.file, c.type, c.length), c.box);
  }
}

TEST(DialogRules, TextsAndButtonsOfEachDialog) {
  // Run built by hand without a definition; only name, version and notices are set.
  InstallRun run;
  RecordedNotices notices;
  run.notices = &notices;
  run.settings.name = "Acme Tool";
  // With the leading space, titles read "Acme Tool 2.0", so name and version are joined with
  // nothing between.
  run.settings.version = " 2.0";
  InterfaceFacts facts;
  const CreateFolderDialog create(run);
  const CloseProgramsDialog close(run, facts);
  const ProgressMessage progress(run);
  const DisclaimerWindow disclaimer(run, facts, "terms", false);
  struct Case {
    const char* what;
    Form form;
    std::string title;
    int textId;
    std::string text;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {"create folder",
       create.form(),
       "Create Folder?",
       dialog::Text,
       "The folder you selected does not exist.  Would you like to create this folder and install to it?",
       {"Yes", "No"}},
      {"close programs",
       close.form(),
       "Setup",
       dialog::Text,
       "In order to upgrade this program, it is important that one or more of your open programs be closed.\n\nIt is "
       "recommended that you allow this setup program to close them for you, but if you need to save anything in "
       "any open program, please do so now before clicking \"Yes.\"\n\nDo you want this setup program to close them "
       "for you automatically before proceeding?",
       {"Yes", "No"}},
      {"progress", progress.form(), "Installing Acme Tool", dialog::Text, "Installing Acme Tool.  Please wait...", {}},
      {"disclaimer",
       disclaimer.form(),
       "Acme Tool 2.0 Information",
       dialog::Content,
       "terms",
       {"Cancel Setup", "Install Acme Tool"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.form.title, c.title);
    EXPECT_EQ(text(c.form, c.textId), c.text);
    std::vector<std::string> buttons;
    for (const auto& ctl : c.form.controls)
      if (ctl.kind == ControlKind::Button && ctl.visible) buttons.push_back(ctl.text);
    EXPECT_EQ(buttons, c.buttons);
  }
  // The progress message has no buttons and no close box either.
  EXPECT_FALSE(progress.form().closeBox);
}

TEST(DialogRules, NoticeWidthAndBoxes) {
  InstallRun run;
  struct Case {
    std::size_t length;
    bool keepLog, noRestart;
    int width;
  };
  // A 30-character text gets a 300-wide label, 41 characters 440; the keep-log and no-restart
  // boxes show only when asked for.
  const Case cases[] = {{30, false, false, 300}, {41, false, false, 440}, {41, true, true, 440}};
  for (const auto& c : cases) {
    NoticeDialog d(std::string(c.length, 'x'), run, c.keepLog, c.noRestart);
    const Form f = d.form();
    EXPECT_EQ(f.title, "Notice");
    EXPECT_EQ(f.find(dialog::Text)->rect.width, c.width);
    EXPECT_EQ(f.shows(dialog::KeepLog), c.keepLog);
    EXPECT_EQ(f.shows(dialog::NoRestart), c.noRestart);
    // OK with both boxes unticked: no log kept.
    d.click(dialog::Ok);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.keepLog(), false);
    EXPECT_EQ(d.restartNow(), c.noRestart);  // unticked: restart now
  }
}

TEST(FolderBrowserLogic, OkCancelRestoreAndBlankText) {
  Fixture fx;
  // One fixture serves all cases, so the recorded notices are cleared before each.
  fx.with([&](platform::sim::SimPlatform& p, InstallRun& run) {
    struct Case {
      const char* what;
      std::string typed;
      int press;
      bool finished, cancelled;
      std::string result;
      std::size_t notices;
    };
    // Cancel finishes as cancelled but still reports the typed folder; OK with a blank folder
    // doesn't finish, counts as cancelled and shows one notice.
    const Case cases[] = {
        {"cancel", "C:\\Other", dialog::Cancel, true, true, "C:\\Other", 0},
        {"ok", "C:\\Other", dialog::Ok, true, false, "C:\\Other", 0},
        {"blank", "", dialog::Ok, false, true, "", 1},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      fx.notices.shown.clear();
      // Each case opens a new browser starting at the proposal.
      FolderBrowser b(p, run, fx.facts, kProposed, 0);
      EXPECT_EQ(b.form().title, "Select Folder");
      EXPECT_FALSE(b.form().shows(dialog::Restore));
      b.edited(dialog::FolderText, c.typed);
      // Editing the folder text shows Restore.
      EXPECT_TRUE(b.form().shows(dialog::Restore));
      b.click(c.press);
      EXPECT_EQ(b.finished(), c.finished);
      EXPECT_EQ(b.cancelled(), c.cancelled);
      EXPECT_EQ(b.result(), c.result);
      ASSERT_EQ(fx.notices.shown.size(), c.notices);
      if (c.notices) {
        EXPECT_EQ(fx.notices.shown[0].text, "You must select a folder.");
      }
      // Restore puts the proposal back even after the browser finished.
      b.click(dialog::Restore);
      EXPECT_EQ(b.result(), kProposed);
    }
  });
}

TEST(ClassicWindowLogic, FolderBoxLinkBoxesAndInstall) {
  using namespace classic;
  // Classic window with a message on folder change and a disclaimer shown as a dialog before the
  // install.
  Fixture fx({"<GUI>", "GUITYPE:CLASSIC", "MSGONFOLDERCHANGE:Think twice.", "</GUI>", "<DISCLAIMER>", "Terms.",
              "</DISCLAIMER>"});
  fx.facts.linkKind = LinkKind::All;
  // Presses Install on each dialog shown, the disclaimer and the success window alike.
  fx.host.onDialog = [](FormLogic& d) { d.click(dialog::Install); };
  fx.with([&](platform::sim::SimPlatform& p, InstallRun& run) {
    ClassicWindow w(run, fx.facts, fx.host);
    Form f = w.form();
    EXPECT_EQ(f.title, "Acme Tool 2.0 Setup Program");
    EXPECT_EQ(text(f, ProgramTitle), "Acme Tool Setup");
    EXPECT_EQ(text(f, Instructions),
              "Select the folder in which you wish to install Acme Tool.  When you are ready, click the 'Install Now' "
              "button and Acme Tool will be installed.");
    EXPECT_EQ(text(f, FolderBox), kProposed);
    EXPECT_EQ(text(f, Install), "Install Now!");
    EXPECT_TRUE(f.shows(AllUsers));
    EXPECT_FALSE(f.shows(Restore));
    EXPECT_EQ(f.height, 381 - 30 + 26);
    // Every keystroke that leaves the text different shows the message again.
    w.edited(FolderBox, "C:\\Program Files (x86)\\Acm");
    w.edited(FolderBox, "C:\\Program Files (x86)\\Ac");
    w.edited(FolderBox, kProposed);
    // Three edits give two notices: the edit that puts the proposal back shows none.
    EXPECT_EQ(fx.notices.shown.size(), 2u);
    // Restore shows once the folder has been edited, and hides again when clicked.
    EXPECT_TRUE(w.form().shows(Restore));
    w.click(Restore);
    EXPECT_FALSE(w.form().shows(Restore));
    // Clicking Desktop also counts as a change and shows Restore; desktopCheckValue ends up false,
    // checked at the end.
    w.click(Desktop);
    EXPECT_TRUE(w.form().shows(Restore));
    w.click(Install);
    EXPECT_EQ(fx.host.dialogs, 2);  // the disclaimer, the success window
    EXPECT_TRUE(w.finished());
    EXPECT_EQ(w.exitCode(), ExitCode::Success);
    EXPECT_TRUE(p.fileExists(std::string(kProposed) + "\\tool.exe"));
    EXPECT_FALSE(run.settings.desktopCheckValue);
  });
}

TEST(WizardArt, PicturesHaveTheirDesignedSizes) {
  struct Case {
    Picture picture;
    int width, height;
  };
  const Case cases[] = {{Picture::Modern05, 160, 313},
                        {Picture::Wizard2Image, 160, 313},
                        {Picture::ModernSmall25, 55, 55},
                        {Picture::ModernSmall16, 55, 55}};
  for (const auto& c : cases) {
    // rgb holds three bytes per pixel, e.g. 160 × 313 × 3 = 150240 for the large pictures.
    const PixelImage i = drawPicture(c.picture);
    EXPECT_EQ(i.width, c.width);
    EXPECT_EQ(i.height, c.height);
    EXPECT_EQ(i.rgb.size(), static_cast<std::size_t>(c.width * c.height * 3));
  }
  // The two large pictures share a size but not their pixels.
  EXPECT_NE(drawPicture(Picture::Modern05).rgb, drawPicture(Picture::Wizard2Image).rgb);
}

}  // namespace
}  // namespace shelvix::setup
