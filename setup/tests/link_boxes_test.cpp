// The link check boxes of the wizard and the classic window follow their
// visibility and value settings alone: a package whose definition has no links
// shows them as one with links does (the boxes are the installer's, offered
// whatever the package holds).
#include <gtest/gtest.h>

#include "setup/core/classic_window.h"
#include "setup/core/wizard_window.h"
#include "setup/tests/install_fixture.h"
#include "setup/tests/quiet_host.h"

namespace shelvix::setup {
namespace {

// Compared as a pair through the defaulted ==, so a failure shows both values.
struct Box {
  bool visible;
  bool checked;
  bool operator==(const Box&) const = default;
};

// A control missing from the form reads as hidden and unticked.
Box box(const Form& f, int id) {
  const Control* c = f.find(id);
  return c ? Box{c->visible, c->checked} : Box{false, false};
}

// Each settings case runs without and with a links section, in both window types, for 12 runs in
// all, and must give the same boxes each time.
TEST(LinkBoxes, FollowTheirSettingsWithOrWithoutLinks) {
  struct Case {
    const char* what;
    std::vector<std::string> gui;
    Box programs, startMenu, desktop;
  };
  // By default the Programs and desktop boxes are shown and ticked, and the start menu box is
  // hidden but ticked; hiding a box leaves its value ticked.
  const Case cases[] = {
      {"defaults", {}, {true, true}, {false, true}, {true, true}},
      {"start menu shown, desktop unticked",
       {"STARTMENUCHECKVISIBLE:1", "DESKTOPCHECKVALUE:0"},
       {true, true},
       {true, true},
       {true, false}},
      {"all hidden", {"PROGRAMSCHECKVISIBLE:0", "DESKTOPCHECKVISIBLE:0"}, {false, true}, {false, true}, {false, true}},
  };
  const std::vector<std::string> links{"<LINKS>", "<PROGRAMFOLDER>\\tool.exe <LOCATION> DESKTOPALL <NAME> Acme Tool",
                                       "</LINKS>"};
  for (const auto& c : cases) {
    for (const bool withLinks : {false, true}) {
      for (const char* type : {"WIZARD1", "CLASSIC"}) {
        SCOPED_TRACE(std::string(c.what) + (withLinks ? ", with links, " : ", without links, ") + type);
        testing::SimInstallMachine m;
        std::vector<std::string> lines{"<PROGRAMINFO>",
                                       "NAME:Acme Tool",
                                       "VERSION:2.0",
                                       "INITIALFOLDER:Acme",
                                       "</PROGRAMINFO>",
                                       "<GUI>",
                                       std::string("GUITYPE:") + type};
        // The case's GUI settings follow GUITYPE inside the GUI section.
        lines.insert(lines.end(), c.gui.begin(), c.gui.end());
        lines.insert(lines.end(),
                     {"</GUI>", "<INSTALL>", "bin\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe", "</INSTALL>"});
        if (withLinks) lines.insert(lines.end(), links.begin(), links.end());
        m.putDefinition(lines);
        m.put({"C:\\Setup\\bin\\tool.exe", "MZ tool", {}});
        m.with([&](platform::sim::SimPlatform& p) {
          RecordedNotices notices;
          testing::QuietHost host;
          DefinitionRunInput in;
          in.platform = &p;
          in.notices = &notices;
          in.setupFolder = "C:\\Setup";
          const DefinitionRun reading = runDefinitionReadings(in);
          ASSERT_FALSE(reading.ended);
          // Confirms that the links section is the only difference between the two runs.
          ASSERT_EQ(reading.lists.links.size(), withLinks ? 1u : 0u);
          InstallRun run = windowRun(p, reading, notices, "C:\\Setup", {});
          InterfaceFacts facts;
          facts.proposedFolder = "C:\\Program Files (x86)\\Acme";
          facts.basePath = "C:\\Program Files (x86)";
          facts.screenWidth = 1280;
          Form f;
          // The two windows number their controls separately, so each is read through its own ids.
          if (std::string(type) == "CLASSIC") {
            ClassicWindow w(run, facts, host);
            f = w.form();
            EXPECT_EQ(box(f, classic::Programs), c.programs);
            EXPECT_EQ(box(f, classic::StartMenu), c.startMenu);
            EXPECT_EQ(box(f, classic::Desktop), c.desktop);
          } else {
            Wizard w(run, facts, host);
            f = w.form();
            EXPECT_EQ(box(f, wizard::Programs), c.programs);
            EXPECT_EQ(box(f, wizard::StartMenu), c.startMenu);
            EXPECT_EQ(box(f, wizard::Desktop), c.desktop);
          }
        });
      }
    }
  }
}

}  // namespace
}  // namespace shelvix::setup
