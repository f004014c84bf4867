// The patch window on the simulated machine: what each of its states shows, in
// English and in the other language blocks, what its buttons decide, and what it
// decides by itself in the silent modes.
#include <gtest/gtest.h>

#include "setup/core/definition_session.h"
#include "setup/core/language_blocks/language_blocks.h"
#include "setup/core/patch_window.h"
#include "setup/core/window_install.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

using testing::SimInstallMachine;
using namespace patchwin;

// The fixture adds a subkey named "Acme Tool 1.0" under this prefix, matching the second PATCHTHIS
// line.
constexpr const char* kUninstallKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\";
// The folder named in the UninstallString; a found target is expected to report it as
// run.found.folder.
constexpr const char* kOldFolder = "C:\\Program Files (x86)\\Acme";

// Found gives an uninstall key and QMXun.dat for Acme Tool 1.0. AlreadyApplied also adds a key
// named after the patch itself (Acme Fix 1.1). NothingFound adds neither.
enum class Machine { Found, AlreadyApplied, NothingFound };

// A block's texts as the string resources would give them.
class BlockText final : public LanguageText {
 public:
  // text(n) reads string resource base+n, so in block 200 text(11) is resource 211; a missing
  // resource gives "".
  explicit BlockText(int base) : base_(base) {}
  std::string text(int n) const override {
    const char* s = languageString(base_ + n);
    return s ? s : "";
  }

 private:
  int base_;
};

struct Fixture {
  SimInstallMachine m;
  RecordedNotices notices;
  InterfaceFacts facts;

  // Two PATCHTHIS lines are given but only 1.0 gets a key, so the window names Acme Tool 1.0. The
  // `extra` lines land inside PROGRAMINFO, before its closing tag.
  Fixture(Machine machine, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> lines{"<PROGRAMINFO>", "NAME:Acme Fix",           "VERSION:1.1",
                                   "TYPE:PATCH",    "PATCHTHIS:Acme Tool 0.9", "PATCHTHIS:Acme Tool 1.0"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    lines.insert(lines.end(), {"</PROGRAMINFO>", "<INSTALL>", "fix.dll <TO> <PROGRAMFOLDER>\\fix.dll", "</INSTALL>"});
    m.putDefinition(lines);
    m.put({"C:\\Setup\\fix.dll", "MZ fix", {}});
    if (machine == Machine::NothingFound) return;
    m.put({std::string(kOldFolder) + "\\QMXun.dat", "*****END", {}});
    m.with([&](platform::sim::SimPlatform& p) {
      const std::string key = std::string(kUninstallKey) + "Acme Tool 1.0";
      ASSERT_TRUE(p.registryCreateKey(key, platform::RegistryView::Default));
      // The value is the uninstaller path, a space, then the QMXun.dat path, both inside
      // kOldFolder.
      ASSERT_TRUE(
          p.registrySetValue(key, "UninstallString",
                             platform::RegistryValue::string(std::string(kOldFolder) + "\\Uninstall-AcmeTool.exe " +
                                                             kOldFolder + "\\QMXun.dat"),
                             platform::RegistryView::Default));
      if (machine == Machine::AlreadyApplied) {
        ASSERT_TRUE(p.registryCreateKey(std::string(kUninstallKey) + "Acme Fix 1.1", platform::RegistryView::Default));
      }
    });
  }

  // Runs `f` with a run read from the definition file, in the given block and mode.
  template <class F>
  void with(int block, RunMode mode, F f) {
    const BlockText text(block);
    // Set before f runs, because each PatchWindow is built inside f and reads its facts.
    facts.languageBlock = block;
    m.with([&](platform::sim::SimPlatform& p) {
      DefinitionRunInput in;
      in.platform = &p;
      in.notices = &notices;
      in.setupFolder = "C:\\Setup";
      const DefinitionRun reading = runDefinitionReadings(in);
      // An ASSERT in the lambda only returns from it, so f is skipped when start-up refused the
      // file.
      ASSERT_FALSE(reading.ended);
      InstallRun run = windowRun(p, reading, notices, "C:\\Setup", {});
      // Block 100 keeps the run's own English text; other blocks read their resources through
      // `text`.
      if (block != 100) run.text = &text;
      run.settings.runMode = mode;
      f(p, run);
    });
  }
};

// Keeps the form's control order, so expected id lists must follow that order.
std::vector<int> visibleIds(const Form& f) {
  std::vector<int> ids;
  for (const auto& c : f.controls)
    if (c.visible) ids.push_back(c.id);
  return ids;
}

// A missing id records a failure and returns a static default Control, so chained reads such as
// .text never dereference null.
const Control& control(const Form& f, int id) {
  const Control* c = f.find(id);
  EXPECT_NE(c, nullptr) << id;
  static const Control none;
  return c ? *c : none;
}

TEST(PatchWindow, EachStateShowsItsControlsAndTexts) {
  const std::string applies = "Click 'Next' to apply this patch to Acme Tool 1.0.  ";
  struct Case {
    const char* what;
    Machine machine;
    std::vector<std::string> extra;
    TargetDecision state;
    std::vector<int> visible;
    std::string description, info, instructions;
  };
  // Without PATCHINFO, the apply sentence fills Info and Instructions stays empty; with PATCHINFO,
  // the info text takes Info and the apply sentence moves to Instructions. UNINSTALLSUPPORT:0
  // swaps the closing sentence. States with nothing to do show only Title, DescriptionTitle and
  // Cancel, with the state's sentence in DescriptionTitle.
  const Case cases[] = {
      {"found, no patch information",
       Machine::Found,
       {},
       TargetDecision::Install,
       {Title, Info, Instructions, Cancel, Next},
       "Description",
       applies + "This patch can be removed later if you so choose.",
       ""},
      {"found, with patch information",
       Machine::Found,
       {"PATCHINFO:Fixes the printing of labels."},
       TargetDecision::Install,
       {Title, DescriptionTitle, Info, Instructions, Cancel, Next},
       "Description",
       "Fixes the printing of labels.",
       applies + "This patch can be removed later if you so choose."},
      {"found, without uninstall support",
       Machine::Found,
       {"UNINSTALLSUPPORT:0"},
       TargetDecision::Install,
       {Title, Info, Instructions, Cancel, Next},
       "Description",
       applies + "Once applied, this patch cannot be removed.",
       ""},
      {"already applied",
       Machine::AlreadyApplied,
       {"PATCHINFO:Fixes the printing of labels."},
       TargetDecision::AlreadyApplied,
       {Title, DescriptionTitle, Cancel},
       "This update patch appears to already be installed.",
       "",
       ""},
      {"nothing found",
       Machine::NothingFound,
       {},
       TargetDecision::NothingFound,
       {Title, DescriptionTitle, Cancel},
       "Nothing found to update/patch.",
       "",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fx(c.machine, c.extra);
    fx.with(100, RunMode::Normal, [&](platform::Platform&, InstallRun& run) {
      PatchWindow w(run, fx.facts);
      EXPECT_EQ(w.state(), c.state);
      EXPECT_FALSE(w.finished());
      const Form f = w.form();
      EXPECT_EQ(visibleIds(f), c.visible);
      EXPECT_EQ(f.title, "Acme Fix 1.1");
      EXPECT_EQ(control(f, Title).text, "Acme Fix 1.1");
      EXPECT_EQ(control(f, Title).fontPoints, 18);
      EXPECT_EQ(control(f, DescriptionTitle).text, c.description);
      EXPECT_TRUE(control(f, DescriptionTitle).bold);
      // Underlined as a heading; the plain sentence of a state with nothing to do is not.
      EXPECT_EQ(control(f, DescriptionTitle).underline, c.state == TargetDecision::Install);
      if (f.shows(Info)) {
        EXPECT_EQ(control(f, Info).text, c.info);
      }
      if (f.shows(Instructions)) {
        EXPECT_EQ(control(f, Instructions).text, c.instructions);
      }
      EXPECT_EQ(control(f, Cancel).text, "Cancel");
      EXPECT_EQ(control(f, Next).text, "Next ->");
      const bool found = c.state == TargetDecision::Install;
      EXPECT_EQ(control(f, Next).enabled, found);
      // Side by side at the bottom right; alone, Cancel stands where Next stood.
      const Rect cancel = control(f, Cancel).rect, next = control(f, Next).rect;
      EXPECT_EQ(cancel.y, next.y);
      EXPECT_LE(next.x + next.width, f.width);
      // Next's bottom edge lies below three quarters of the form height, placing the buttons in
      // the bottom band.
      EXPECT_GT(next.y + next.height, f.height * 3 / 4);
      if (found) {
        EXPECT_LT(cancel.x + cancel.width, next.x);
        EXPECT_EQ(f.focus, Next);
        EXPECT_EQ(run.found.folder, kOldFolder);
      } else {
        // Alone, Cancel takes exactly Next's rectangle and becomes default and focused.
        EXPECT_EQ(cancel, next);
        EXPECT_TRUE(control(f, Cancel).isDefault);
        EXPECT_EQ(f.focus, Cancel);
      }
      EXPECT_TRUE(fx.notices.shown.empty()) << fx.notices.shown.front().text;
    });
  }
}

TEST(PatchWindow, LanguageBlocksTextsFontsAndButtonWidths) {
  struct Case {
    int block;
    int charset;
    std::string face;
    int textPoints;  // the five controls besides the title
    bool wideButtons;
  };
  const Case cases[] = {
      {100, 0, "", 0, false},
      {200, 0, "", 0, true},
      {700, 0, "", 0, true},
      {800, 128, "ＭＳ Ｐゴシック", 12, false},
      {1000, 136, "新細明體", 14, false},
      {1200, 204, "", 12, false},
  };
  // Block 100 is the first case, so its button rectangles are recorded before any other block is
  // compared against them; reordering the cases breaks this.
  Rect englishCancel, englishNext;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    for (Machine machine : {Machine::Found, Machine::AlreadyApplied}) {
      Fixture fx(machine);
      fx.with(c.block, RunMode::Normal, [&](platform::Platform&, InstallRun& run) {
        PatchWindow w(run, fx.facts);
        const Form f = w.form();
        const BlockText text(c.block);
        EXPECT_EQ(f.fontCharset, c.charset);
        EXPECT_EQ(f.fontFace, c.face);
        EXPECT_EQ(control(f, Title).fontPoints, 18);
        for (int id : {DescriptionTitle, Info, Instructions, Cancel, Next})
          EXPECT_EQ(control(f, id).fontPoints, c.textPoints) << id;
        EXPECT_EQ(control(f, Cancel).text, text.text(11));
        EXPECT_EQ(control(f, Next).text, text.text(61) + " ->");
        if (machine == Machine::AlreadyApplied) {
          EXPECT_EQ(control(f, DescriptionTitle).text, text.text(54));
          // AlreadyApplied shows no Info and stands alone at Cancel, so the geometry checks below
          // apply only to Found.
          return;
        }
        EXPECT_EQ(control(f, DescriptionTitle).text, text.text(60));
        // Info joins block string 58, the target's name and version, and string 56.
        EXPECT_EQ(control(f, Info).text, text.text(58) + " Acme Tool 1.0.  " + text.text(56));
        const Rect cancel = control(f, Cancel).rect, next = control(f, Next).rect;
        if (c.block == 100) {
          englishCancel = cancel;
          englishNext = next;
        }
        // 1,000 twips wider; Next 1,000 and Cancel 2,000 twips further left (to the
        // pixel: the designed twips round on their own).
        const int wider = c.wideButtons ? 1000 : 0;
        // With wideButtons, Next grows by px(1000) and moves left by px(1000), while Cancel moves
        // left by px(2000). The tolerance of 1 allows for each designed twips value rounding to
        // pixels on its own.
        EXPECT_NEAR(next.width, englishNext.width + px(wider), 1);
        EXPECT_NEAR(cancel.width, englishCancel.width + px(wider), 1);
        EXPECT_NEAR(next.x, englishNext.x - px(wider), 1);
        EXPECT_NEAR(cancel.x, englishCancel.x - px(2 * wider), 1);
        EXPECT_LT(cancel.x + cancel.width, next.x);
      });
    }
  }
  // The French texts are the block's own, not the English ones.
  Fixture fx(Machine::AlreadyApplied);
  fx.with(200, RunMode::Normal, [&](platform::Platform&, InstallRun& run) {
    PatchWindow w(run, fx.facts);
    EXPECT_EQ(control(w.form(), DescriptionTitle).text, "Ce correctif semble déjà installé.");
  });
}

TEST(PatchWindow, ButtonsDecideAndAreIgnoredOnceDecided) {
  struct Case {
    const char* what;
    Machine machine;
    std::vector<int> presses;  // -1: the close box
    PatchDecision decision;
    ExitCode code;
  };
  // The exit code depends on the state, not only the button: Cancel when undecided gives
  // Cancelled, on AlreadyApplied gives Success, and on NothingFound gives Refused.
  const Case cases[] = {
      {"Next installs", Machine::Found, {Next}, PatchDecision::Install, ExitCode::Success},
      {"Cancel ends", Machine::Found, {Cancel}, PatchDecision::End, ExitCode::Cancelled},
      {"the close box is Cancel", Machine::Found, {-1}, PatchDecision::End, ExitCode::Cancelled},
      {"Cancel after Next is ignored", Machine::Found, {Next, Cancel, -1}, PatchDecision::Install, ExitCode::Success},
      {"Next after Cancel is ignored", Machine::Found, {Cancel, Next}, PatchDecision::End, ExitCode::Cancelled},
      {"the labels do nothing",
       Machine::Found,
       {Title, Info, DescriptionTitle},
       PatchDecision::Pending,
       ExitCode::Success},
      {"already applied: the hidden Next does nothing",
       Machine::AlreadyApplied,
       {Next},
       PatchDecision::Pending,
       ExitCode::Success},
      {"already applied: Cancel ends, nothing to do",
       Machine::AlreadyApplied,
       {Cancel},
       PatchDecision::End,
       ExitCode::Success},
      {"nothing found: Cancel ends, refused",
       Machine::NothingFound,
       {Next, Cancel},
       PatchDecision::End,
       ExitCode::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture fx(c.machine);
    fx.with(100, RunMode::Normal, [&](platform::Platform&, InstallRun& run) {
      PatchWindow w(run, fx.facts);
      // -1 stands for the close box, any other value for a control id.
      for (int id : c.presses) id < 0 ? w.closeBox() : w.click(id);
      EXPECT_EQ(w.decision(), c.decision);
      // exitCode is only read once a decision exists.
      EXPECT_EQ(w.finished(), c.decision != PatchDecision::Pending);
      if (c.decision != PatchDecision::Pending) {
        EXPECT_EQ(w.exitCode(), c.code);
      }
      // The form turns busy only once Install is decided, not on End.
      EXPECT_EQ(w.form().busy, c.decision == PatchDecision::Install);
    });
  }
}

// In both silent modes the constructor decides at once, with no clicks.
TEST(PatchWindow, SilentModesDecideOnLoading) {
  struct Case {
    Machine machine;
    RunMode mode;
    PatchDecision decision;
    ExitCode code;
  };
  const Case cases[] = {
      {Machine::Found, RunMode::Silent, PatchDecision::Install, ExitCode::Success},
      {Machine::Found, RunMode::VerySilent, PatchDecision::Install, ExitCode::Success},
      {Machine::AlreadyApplied, RunMode::Silent, PatchDecision::End, ExitCode::Success},
      {Machine::AlreadyApplied, RunMode::VerySilent, PatchDecision::End, ExitCode::Success},
      {Machine::NothingFound, RunMode::Silent, PatchDecision::End, ExitCode::Refused},
      {Machine::NothingFound, RunMode::VerySilent, PatchDecision::End, ExitCode::Refused},
  };
  for (const auto& c : cases) {
    // Folds machine and mode into one number so a failure names its case.
    SCOPED_TRACE(static_cast<int>(c.machine) * 10 + static_cast<int>(c.mode));
    Fixture fx(c.machine);
    fx.with(100, c.mode, [&](platform::Platform&, InstallRun& run) {
      PatchWindow w(run, fx.facts);
      EXPECT_TRUE(w.finished());
      EXPECT_EQ(w.decision(), c.decision);
      EXPECT_EQ(w.exitCode(), c.code);
      // The silent endings go through the common exit without a word.
      EXPECT_TRUE(fx.notices.shown.empty());
      EXPECT_TRUE(run.errorReport.empty());
      if (c.decision == PatchDecision::Install) {
        EXPECT_EQ(run.found.folder, kOldFolder);
      }
    });
  }
}

// Hidden keys 12 and 11 together set keepLogFile and forceRestorePoint, each showing one notice,
// while the window stays undecided.
TEST(PatchWindow, HiddenKeysKeepTheLogAndAskForARestorePoint) {
  Fixture fx(Machine::Found);
  fx.with(100, RunMode::Normal, [&](platform::Platform&, InstallRun& run) {
    PatchWindow w(run, fx.facts);
    w.hiddenKey(12);
    w.hiddenKey(11);
    EXPECT_TRUE(run.settings.keepLogFile);
    EXPECT_TRUE(run.forceRestorePoint);
    ASSERT_EQ(fx.notices.shown.size(), 2u);
    EXPECT_FALSE(w.finished());
  });
}

}  // namespace
}  // namespace shelvix::setup
