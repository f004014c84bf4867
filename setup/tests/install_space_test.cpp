// An installation without windows whose definition asks more disk space (HD:) than
// the program drive has: the notice, a refusal, and nothing installed.
#include <gtest/gtest.h>

#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

using testing::SimInstallMachine;

// The drive always has 900 MiB free; "500M" fits and installs, while "2G" does not, which brings
// the notice and the refusal.
TEST(InstallSpace, TooLittleFreeSpaceRefusesAndInstallsNothing) {
  struct Case {
    const char* what;
    const char* hd;
    const char* switches;
    ExitCode code;
    std::size_t notices;
  };
  const Case cases[] = {
      {"enough space installs", "500M", "", ExitCode::Success, 0},
      {"too little space: the notice and a refusal", "2G", "", ExitCode::Refused, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimInstallMachine m;
    // 900 shifted left by 20 is 943,718,400 bytes, which the notice reports as "900MB".
    m.machine.freeDiskBytes = 900ull << 20;
    std::vector<std::string> lines{"<PROGRAMINFO>",    "NAME:Acme Tool",          "VERSION:2.0",
                                   "TYPE:APPLICATION", "INITIALFOLDER:Acme",      "</PROGRAMINFO>",
                                   "<PREREQUISITES>",  std::string("HD:") + c.hd, "</PREREQUISITES>"};
    // The install section comes after the prerequisites, so a refusal on HD: happens before any
    // copy line.
    lines.insert(lines.end(), {"<INSTALL>", "tool.exe <TO> <PROGRAMFOLDER>\\tool.exe", "</INSTALL>"});
    m.putDefinition(lines);
    m.put({"C:\\Setup\\tool.exe", "MZ tool", {}});
    const std::string before = m.snapshot();
    const auto r = m.install({}, c.switches);
    EXPECT_EQ(r.code, c.code);
    ASSERT_EQ(r.notices.size(), c.notices);
    if (c.notices) {
      EXPECT_EQ(r.notices[0].text,
                "Error: The drive you selected does not have enough disk space to install this program. This program "
                "requires 2GB of space.  The drive you selected has 900MB of space. Please select a different drive.");
    }
    // A successful install leaves its files behind, so only the refusal is compared with the
    // machine as it was before.
    if (c.code == ExitCode::Success) continue;
    EXPECT_EQ(testing::snapshotDifference(before, m.snapshotWithoutKeptFiles()), "");
  }
}

}  // namespace
}  // namespace shelvix::setup
