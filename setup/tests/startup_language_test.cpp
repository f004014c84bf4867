// The language from start-up to the windows on simulated machines: the system's
// language, USELANGUAGE: and DISABLELANGUAGE:, and a language the machine cannot
// show decide the block; the notices of start-up, the wizard, the classic window
// and the dialogs then speak it, in its code page and its font.
#include <gtest/gtest.h>

#include "setup/core/classic_window.h"
#include "setup/core/language_blocks/language_blocks.h"
#include "setup/core/setup_dialogs.h"
#include "setup/core/startup.h"
#include "setup/core/startup_handoff.h"
#include "setup/core/wizard_window.h"
#include "setup/platform/code_page_text.h"
#include "setup/tests/definition_fixture.h"
#include "setup/tests/quiet_host.h"

namespace shelvix::setup {
namespace {

// LanguageSplash records every set of captions start-up shows, and the block base each time
// start-up settles the language. The order of choices can then be checked: for example {100, 800,
// 100} when a named language is tried and then dropped.
class LanguageSplash final : public StartupView {
 public:
  void showSplash(const SplashCaptions& c) override { shown.push_back(c); }
  void languageChosen(const LanguageText& text) override { chosen.push_back(text.blockBase()); }
  std::vector<SplashCaptions> shown;
  std::vector<int> chosen;
};

// String n of a block as a machine with this ANSI code page shows it.
std::string shown(int base, int n, int codePage) {
  return platform::utf8ToCodePage(languageString(base + n), codePage).value_or("<none>");
}

// StartupLanguageTest runs each case on the windows7x64 simulated machine, with only its language
// id and code page changed. The notice and splash recorders are fixture members, so they keep
// their contents between calls.
class StartupLanguageTest : public testing::SimMachineTest {
 protected:
  // start() puts SHOWWELCOME:1 and then the case's keys inside a single <GUI> section. The splash
  // therefore always appears, and its welcome caption can be compared in every case.
  StartupResult start(int languageId, int codePage, const std::vector<std::string>& keys) {
    auto m = platform::sim::SimMachine::windows7x64();
    m.languageId = languageId;
    m.codePage = codePage;
    useMachine(m);
    StartupInput in;
    in.platform = sim_.get();
    in.screen = &notices_;
    in.view = &splash_;
    in.rawCommandLine = "C:\\Setup\\setup.exe";
    std::vector<std::string> gui{"<GUI>", "SHOWWELCOME:1"};
    gui.insert(gui.end(), keys.begin(), keys.end());
    gui.push_back("</GUI>");
    in.definitionBytes = testing::minimalDefinition({}, gui);
    return runStartup(in);
  }
  RecordedNotices notices_;
  LanguageSplash splash_;
};

TEST_F(StartupLanguageTest, ChoiceReachesTheSplashTheWindowsAndTheDialogs) {
  // chosen lists the block bases in the order languageChosen was called. block and word are what
  // the windows end with. The four sizes are point sizes, where 0 keeps the designed size.
  struct Case {
    const char* name;
    int languageId;
    int codePage;
    std::vector<std::string> keys;
    std::vector<int> chosen;  // each time start-up settled the language
    int block;                // the windows' language
    const char* word;
    int charset;  // the windows' font
    // Sizes asked for: the wizard's instructions and buttons, the classic
    // window's instructions and labels (0 = as designed).
    int wizardText, wizardButtons, classicText, classicLabels;
  };
  // Worked trace from the rows: on a German system, DISABLELANGUAGE:german first settles 400 and
  // then falls back to 100, giving {400, 100}. An English system with USELANGUAGE:SPANISH settles
  // 100 and then 300. USELANGUAGE:CHOOSE on a French system settles 200 twice.
  const Case cases[] = {
      {"English system", 0x409, 1252, {}, {100, 100}, 100, "ENGLISH", 0, 0, 0, 0, 0},
      {"French system", 0x40C, 1252, {}, {200, 200}, 200, "FRENCH", 0, 0, 0, 0, 0},
      {"German system, German disabled",
       0x407,
       1252,
       {"DISABLELANGUAGE:german"},
       {400, 100},
       100,
       "ENGLISH",
       0,
       0,
       0,
       0,
       0},
      {"English system, Spanish named",
       0x409,
       1252,
       {"USELANGUAGE:SPANISH"},
       {100, 300},
       300,
       "SPANISH",
       0,
       0,
       0,
       0,
       0},
      {"French system, CHOOSE", 0x40C, 1252, {"USELANGUAGE:CHOOSE"}, {200, 200}, 200, "FRENCH", 0, 0, 0, 0, 0},
      {"Japanese system", 0x411, 932, {}, {800, 800}, 800, "JAPANESE", 128, 12, 12, 14, 12},
      {"Korean system", 0x412, 949, {}, {900, 900}, 900, "KOREAN", 129, 12, 12, 14, 12},
      {"Hong Kong system", 0xC04, 950, {}, {1000, 1000}, 1000, "CHINESE-TRAD", 136, 14, 12, 16, 14},
      {"Singapore system", 0x1004, 936, {}, {1100, 1100}, 1100, "CHINESE-SIMP", 134, 12, 12, 14, 12},
      {"Russian system", 0x419, 1251, {}, {1200, 1200}, 1200, "RUSSIAN", 204, 12, 12, 14, 12},
      // The splash cannot show Japanese in Windows-1252: English from there on.
      {"Japanese named, Western system",
       0x409,
       1252,
       {"USELANGUAGE:JAPANESE"},
       {100, 800, 100},
       100,
       "ENGLISH",
       0,
       0,
       0,
       0,
       0},
      {"Russian named, Western system",
       0x40C,
       1252,
       {"USELANGUAGE:RUSSIAN"},
       {200, 1200, 100},
       100,
       "ENGLISH",
       0,
       0,
       0,
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // splash_ is reset because its recordings would otherwise carry over from the previous case.
    // notices_ is not reset, since nothing here reads it.
    splash_ = LanguageSplash();
    const StartupResult r = start(c.languageId, c.codePage, c.keys);
    // This stops the case unless start-up leads to the wizard, because every window check below
    // builds on that result.
    ASSERT_EQ(r.next, StartupNext::Wizard);
    EXPECT_EQ(splash_.chosen, c.chosen);
    EXPECT_EQ(r.language.blockBase(), c.block);
    ASSERT_EQ(splash_.shown.size(), 1u);
    // The welcome caption must be string 1 of the final block, in the machine's code page. This
    // ties the splash to the last choice, not the first.
    EXPECT_EQ(splash_.shown[0].welcome, shown(c.block, 1, c.codePage));
    EXPECT_EQ(splash_.shown[0].welcome.find('?'), std::string::npos);

    RecordedNotices runNotices;
    // The run gets its own notice recorder. startupFacts receives 1024 as the screen width, which
    // is the value HandOffToTheWindows reads back as facts.screenWidth.
    InstallRun run = startupRun(*sim_, r, runNotices);
    const InterfaceFacts facts = startupFacts(r, run, 1024);
    EXPECT_EQ(facts.languageBlock, c.block);
    EXPECT_EQ(facts.language, c.word);
    ASSERT_NE(run.text, nullptr);
    // String 11 read through the run must match the same block and code page as the splash, so the
    // run carries the chosen language.
    EXPECT_EQ(run.string(11), shown(c.block, 11, c.codePage));

    testing::QuietHost host;
    const Wizard wizard(run, facts, host);
    const Form wf = wizard.form();
    // For block 100 the wizard's title is not checked; for every other block it must be the
    // product name plus string 2.
    if (c.block != 100) {
      EXPECT_EQ(wf.title, "Shelvix " + shown(c.block, 2, c.codePage));
    }
    EXPECT_EQ(wf.fontCharset, c.charset);
    // A font face is named exactly when the charset is non-zero and the block is not 1200. The
    // Russian row keeps charset 204 yet has an empty face.
    EXPECT_EQ(wf.fontFace.empty(), c.charset == 0 || c.block == 1200);
    EXPECT_EQ(wf.find(wizard::MainInstructions)->fontPoints, c.wizardText);
    EXPECT_EQ(wf.find(wizard::MoreInstructions)->fontPoints, c.wizardText);
    EXPECT_EQ(wf.find(wizard::Next)->fontPoints, c.wizardButtons);
    EXPECT_EQ(wf.find(wizard::Desktop)->fontPoints, c.wizardButtons);
    const ClassicWindow classic(run, facts, host);
    const Form cf = classic.form();
    EXPECT_EQ(cf.title, "Shelvix " + shown(c.block, 2, c.codePage));
    EXPECT_EQ(cf.fontCharset, c.charset);
    EXPECT_EQ(cf.find(classic::Instructions)->fontPoints, c.classicText);
    for (int id : {classic::DriveLabel, classic::FolderLabel, classic::FolderBoxLabel}) {
      EXPECT_EQ(cf.find(id)->fontPoints, c.classicLabels) << id;
    }
    // The larger texts get their room without covering their neighbours.
    const auto bottom = [&](int id) { return cf.find(id)->rect.y + cf.find(id)->rect.height; };
    EXPECT_LE(bottom(classic::ProgramTitle), cf.find(classic::Instructions)->rect.y);
    EXPECT_LE(bottom(classic::Instructions), cf.find(classic::DriveLabel)->rect.y);
    EXPECT_LE(bottom(classic::Instructions), cf.find(classic::FolderBoxLabel)->rect.y);
    EXPECT_LE(bottom(classic::DriveLabel), cf.find(classic::Drive)->rect.y);
    EXPECT_LE(bottom(classic::FolderLabel), cf.find(classic::Folders)->rect.y);
    EXPECT_LE(bottom(classic::FolderBoxLabel), cf.find(classic::FolderBox)->rect.y);
    // Every dialog: its title or buttons in the language, its font the window's.
    const NoticeDialog notice("x", run, false, false);
    EXPECT_EQ(notice.form().title, shown(c.block, 22, c.codePage));
    EXPECT_EQ(notice.form().fontCharset, c.charset);
    const CreateFolderDialog create(run);
    EXPECT_EQ(create.form().title, shown(c.block, 16, c.codePage));
    EXPECT_EQ(create.form().fontCharset, c.charset);
    // The dialogs' forms are gathered into one braced list. The title is streamed only to name the
    // form that fails.
    for (const Form& f : {DisclaimerWindow(run, facts, "terms", false).form(), CloseProgramsDialog(run, facts).form(),
                          ProgressMessage(run).form(), SuccessWindow(run, facts).form(),
                          FolderBrowser(*sim_, run, facts, "C:\\", 0).form()}) {
      EXPECT_EQ(f.fontCharset, c.charset) << f.title;
    }
  }
}

// Notices after the choice speak the chosen language: a refusal on a 64-bit
// system that the exclusion list rules out, with USELANGUAGE: on a French system.
TEST_F(StartupLanguageTest, RefusalsSpeakTheChosenLanguage) {
  // Each case is refused by NOINSTALLOS:ALL64BIT on the 64-bit machine, and the single notice must
  // be string 53 of the expected block. In the second row, USELANGUAGE:GERMAN outweighs the French
  // system language even for a refusal.
  struct Case {
    int languageId;
    std::vector<std::string> keys;
    int block;
  };
  const Case cases[] = {
      {0x40C, {}, 200},
      {0x40C, {"USELANGUAGE:GERMAN"}, 400},
      {0x409, {}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    // notices_ is reset because the check below requires exactly one notice from this case.
    notices_ = RecordedNotices();
    // The prerequisites go ahead of the <GUI> section in `after`, and the case's keys are placed
    // inside <GUI>.
    std::vector<std::string> after{"<PREREQUISITES>", "NOINSTALLOS:ALL64BIT", "</PREREQUISITES>", "<GUI>"};
    after.insert(after.end(), c.keys.begin(), c.keys.end());
    after.push_back("</GUI>");
    auto m = platform::sim::SimMachine::windows7x64();
    m.languageId = c.languageId;
    useMachine(m);
    StartupInput in;
    in.platform = sim_.get();
    in.screen = &notices_;
    in.view = &splash_;
    in.rawCommandLine = "C:\\Setup\\setup.exe";
    in.definitionBytes = testing::minimalDefinition({}, after);
    const StartupResult r = runStartup(in);
    EXPECT_EQ(r.next, StartupNext::Exit);
    EXPECT_EQ(r.language.blockBase(), c.block);
    ASSERT_EQ(notices_.shown.size(), 1u);
    // The text is compared in code page 1252 for every row, because the machine's code page is
    // left unchanged here.
    EXPECT_EQ(notices_.shown[0].text, shown(c.block, 53, 1252));
  }
}

}  // namespace
}  // namespace shelvix::setup
